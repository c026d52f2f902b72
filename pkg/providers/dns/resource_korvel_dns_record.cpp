// The resource korvel_dns_record: one record set (name and type) of a zone. Writes hold the lock
// of their record type from before the write to the end of the read-back; `record_sha` keeps
// the hash of the record data last written or read.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/dns/record.h"

namespace providers::dns {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;

// Names one record set. `host` is filled from the attribute `name`.
struct identity {
  std::string zone, host, recordType;
};

// The common start: zone, name and record type; a missing one is the empty text unless
// `required`.
base::Result<identity> readIdentity(ResourceData* d, bool required) {
  identity id;
  // Runs parallel to `keys`: the same index must name the same part in both arrays, or a value
  // lands in the wrong field.
  std::string* into[] = {&id.zone, &id.host, &id.recordType};
  const char* keys[] = {"zone", "name", "recordtype"};
  for (int i = 0; i < 3; ++i) {
    auto [v, err] = tf::GetStringValue(keys[i], d);
    // Only a missing value can be passed over; an error of another kind, such as a wrong type,
    // ends the read in both modes.
    if (err && (required || !base::Is(err, tf::ErrValueMissing))) return {{}, err};
    *into[i] = std::move(v);
  }
  return {std::move(id), nullptr};
}

// The lock of the record type, held until the end of the scope; no lock for a text that is no
// record type (the schema refuses those).
std::unique_lock<std::mutex> lockType(const std::string& recordType) {
  // An empty unique_lock owns no mutex and releases nothing. The caller must keep the result in a
  // named variable, since a temporary would unlock at the end of its statement.
  std::mutex* m = recordTypeLock(recordType);
  return m ? std::unique_lock<std::mutex>(*m) : std::unique_lock<std::mutex>();
}

bool isNotFound(const base::error& err) {
  return api::IsStatus(err, 404);
}

base::log::Fields identityFields(const identity& id) {
  return {{"zone", id.zone}, {"host", id.host}, {"recordtype", id.recordType}};
}

// Carries the hash, so the identifier changes with the record data. The parts can hold '-'
// themselves, so this form cannot be split back into them; its mark is that it has no '#'.
std::string legacyID(const identity& id, const std::string& hash) {
  return base::Sprintf("%s-%s-%s-%s", id.zone, id.host, id.recordType, hash);
}
// Gives for example "ex.com#n.ex.com#A". It does not depend on the record data, and
// resourceDNSRecordImport splits the same form.
std::string currentID(const identity& id) {
  return base::Sprintf("%s#%s#%s", id.zone, id.host, id.recordType);
}

// Rule of create and update: a legacy identifier already in place stays legacy.
void setWriteID(ResourceData* d, const identity& id, const std::string& hash) {
  // A create starts with an empty identifier and gets the '#' form. One without '#' is built again
  // with the new hash, so it changes when the data does.
  const std::string current = d->Id();
  d->SetId(current.empty() || current.find('#') != std::string::npos ? currentID(id)
                                                                     : legacyID(id, hash));
}

// Wraps whichever alternative the value holds, so a number stays a number and a list stays a list
// when it is set.
Any anyOf(const api::AttrValue& v) {
  return std::visit([](const auto& x) { return Any(x); }, v);
}

// A missing `target` gives an empty list, which is normal for types that keep their data in other
// attributes. One element that is no text fails the whole list.
base::Result<std::vector<std::string>> targetTexts(ResourceData* d) {
  auto [list, err] = tf::GetListValue("target", d);
  if (err && !base::Is(err, tf::ErrValueMissing)) return {{}, err};
  std::vector<std::string> out;
  for (const auto& e : list) {
    if (!e.AsString()) return {{}, base::New("record is of invalid type; should be 'string'")};
    out.push_back(*e.AsString());
  }
  return {std::move(out), nullptr};
}

// True when the serial did not go back and no other SOA field changed; the read then stores the
// hash of the platform's data. From 5 to 6 the other fields decide, from 7 to 6 the answer is
// false at once. A serial of another type is logged and counts as 0.
bool validateSOARecord(ResourceData* d, const korvel::Logger& log) {
  auto [prior, planned] = d->GetChange("serial");
  int64_t o = 0, n = 0;
  if (planned.AsInt()) {
    n = *planned.AsInt();
  } else {
    log.Warn("new serial is of invalid type; should be 'int'");
  }
  if (prior.AsInt()) {
    o = *prior.AsInt();
  } else {
    log.Warn("old serial is of invalid type; should be 'int'");
  }
  if (o > n) return false;
  return !d->HasChanges(
      {"name_server", "email_address", "refresh", "retry", "expiry", "nxdomain_ttl"});
}

// Ends the read of an MX set whose platform data is neither what was last stored nor otherwise
// explained.
Diagnostics diverged(const identity& id) {
  return sdk::diag::Errorf(
      "Recordset [%s %s]: Remote has diverged from TF Config. Manual intervention required.",
      id.host, id.recordType);
}

// An update writes: the hash of what it writes and an SOA's next serial are known after it,
// and so is the identifier where it holds the hash (the legacy form) or where the read-back
// of changed MX targets gives it that form. A plan that changes nothing keeps them all.
base::error planRecordWrite(sdk::schema::ResourceDiff& d, const std::vector<std::string>& keys) {
  // `keys` are the configurable attributes of the schema, as collected in resourceDNSv2Record.
  const bool writes = tf::UpdateMayChange(d, keys);
  const Any type = d.Get("recordtype");
  const std::string recordType = type.AsString() ? *type.AsString() : "";
  if (writes) {
    if (auto err = d.SetNewComputed("record_sha")) return err;
    if (recordType == "SOA") {
      if (auto err = d.SetNewComputed("serial")) return err;
    }
  }
  // An empty identifier has no '#' either and counts as legacy here, whereas setWriteID gives it
  // the '#' form.
  const bool legacy = d.Id().find('#') == std::string::npos;
  if (writes && (legacy || (recordType == "MX" && tf::MayChange(d, "target")))) {
    return d.SetNewComputed("id");
  }
  return nullptr;
}

// MX data as its fields: the platform may keep the data it was sent with other blanks or tabs
// between them, which is the same data.
std::vector<std::string> mxFields(const std::vector<std::string>& data) {
  // "10", two blanks and "mx.ex.com." become "10 mx.ex.com.". The order of the records is kept, so
  // two lists with the same records in another order compare as different.
  std::vector<std::string> out;
  out.reserve(data.size());
  for (const auto& text : data) {
    std::string joined;
    for (auto field : platformFields(text)) {
      if (!joined.empty()) joined += ' ';
      joined += field;
    }
    out.push_back(std::move(joined));
  }
  return out;
}

// A CERT type the platform writes by its number where the state spells it as the mnemonic of
// that number, or the other way round, is the same type: the state's spelling is kept.
void keepCertTypeSpelling(ResourceData* d, api::AttrMap& platform) {
  // Works by erasing: the read sets what is left in `platform`, so an erased key leaves the
  // attribute as the state has it. Without it a state with only the mnemonic would also gain the
  // number, and validateRecord refuses a CERT with both set.
  auto [mnemonic, merr] = tf::GetStringValue("type_mnemonic", d);
  auto [value, verr] = tf::GetIntValue("type_value", d);
  // Empty when there is no mnemonic or it has no known number; the platform's number is then kept.
  const std::optional<int64_t> number = merr ? std::nullopt : certTypeMnemonic(mnemonic);
  auto it = platform.find("type_value");
  if (it != platform.end() && base::Is(verr, tf::ErrValueMissing) && number &&
      it->second == api::AttrValue(*number)) {
    platform.erase(it);
  }
  it = platform.find("type_mnemonic");
  const auto* written = it == platform.end() ? nullptr : std::get_if<std::string>(&it->second);
  // The other direction: the state has only the number and the platform sends a mnemonic. One
  // without a known number gives an empty optional, which equals no number, so it stays in the
  // map.
  if (written && base::Is(merr, tf::ErrValueMissing) && !verr &&
      certTypeMnemonic(*written) == value) {
    platform.erase(it);
  }
}

// Create and update end with this call while they still hold the lock of the record type. It must
// therefore not take that lock itself: std::mutex is not recursive, and the thread would wait for
// itself.
Diagnostics resourceDNSRecordRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceDNSRecordRead");
  if (!op) return op.Diagnostics();
  op.Log().Info("Record Read");
  auto [id, ierr] = readIdentity(d, false);
  if (ierr) return sdk::diag::FromErr(ierr);
  auto log = op.Log().WithFields(identityFields(id));
  log.Info("Record Read");
  // Builds the record data that the attributes in `d` stand for, so that the platform's answer has
  // something to be compared with.
  auto [local, berr] = bindRecord(op.Ctx(), op.Meta(), d, op.Log(), Targets::Stored);
  if (berr) return failure("Recordset bind failure", berr);
  auto [localJSON, jerr] = base::json::Marshal(local.Target);
  // The JSON serves the log only, so a failure here does not stop the read.
  if (jerr) op.Log().Errorf("Read Target Marshal Failure: %s", jerr->Text());
  log.Debugf("READ record JSON from bind records: %s ", localJSON);
  const std::string localHash = recordHash(local.Target);
  std::string joined;
  for (const auto& t : local.Target) joined += (joined.empty() ? "" : " ") + t;
  op.Log().Debugf("READ SHA sum for Existing SHA test %s %s", joined, localHash);
  // Only the SOA and KORVELTLC steps further down replace this with the hash of the platform's
  // data. Every other type that gets to the end stores the hash of the data its own attributes
  // give.
  std::string hash = localHash;

  log.Info("READ Searching for zone records");
  auto [record, gerr] = op.API().GetRecord(op.Ctx(), id.zone, id.host, id.recordType);
  if (gerr) {
    if (isNotFound(gerr)) {
      op.Log().Errorf("READ Record Not Found: %s", gerr->Text());
      // The identifier is cleared and an error is returned as well, so a read of a record set that
      // is gone does not pass quietly.
      d->SetId("");
      return sdk::diag::Errorf("Record not found");
    }
    op.Log().Errorf("RECORD READ. error looking up %s records for %q: %s", id.recordType, id.host,
                    gerr->Text());
    return failure("Recordset read failure", gerr);
  }
  op.Log().Debugf("RECORD READ [%v] [%s] [%s] [%s] ", record, id.zone, id.host, id.recordType);
  auto [readJSON, rerr] = base::json::Marshal(record.Target);
  if (rerr) return failure("Target marshal failure", rerr);
  op.Log().Debugf("READ record data read JSON %s", readJSON);
  // The TTL is the record set's, whatever its type: a change made outside Terraform is planned
  // back.
  if (auto err = d->Set("ttl", Any(record.TTL))) return storeFailure(err);

  // Two views of the same data: the map has it by attribute name, to be set on `d`, while the list
  // below serves the check for empty data and the hash.
  api::AttrMap platform = api::ParseRData(id.recordType, record.Target);
  std::vector<std::string> platformList = api::ProcessRdata(record.Target, id.recordType);
  // MX is only compared here. This branch sets no `target`, so a difference ends in an error or
  // leaves the configured targets in place.
  if (id.recordType == "MX") {
    const std::string platformHash = recordHash(record.Target);
    auto [stored, serr] = tf::GetStringValue("record_sha", d);
    // A missing hash gives the empty text and is no error; the comparisons below then have nothing
    // stored to hold against the platform.
    if (serr && !base::Is(serr, tf::ErrValueMissing)) return sdk::diag::FromErr(serr);
    // What the state holds, as the platform holds it: its hash, or the records the state's
    // attributes give (whose hash it is) with other blanks between their fields.
    const bool held = stored == platformHash ||
                      (stored == localHash && mxFields(local.Target) == mxFields(record.Target));
    if (d->HasChange("target")) {
      op.Log().Debug("MX READ. TARGET HAS CHANGED");
      if (held) {
        op.Log().Debug("MX READ. Remote static");
        // Does not drop the record: the end of this function sets an identifier again. As the
        // cleared one has no '#', it comes out in the legacy form with the hash, even if it was in
        // the '#' form before.
        d->SetId("");
      } else if (!stored.empty()) {
        return diverged(id);
      } else {
        op.Log().Debug("MX READ. record_sha ull. Refresh");
      }
    } else {
      op.Log().Debug("MX READ. TARGET HAS NOT CHANGED");
      if (!stored.empty() && !held) {
        auto [targets, terr] = tf::GetListValue("target", d);
        if (terr && !base::Is(terr, tf::ErrValueMissing)) return sdk::diag::FromErr(terr);
        // The one difference let through: a single target whose data, built from the attributes,
        // has the platform's hash although the stored hash is another. With two targets the same
        // finding counts as diverged.
        if (!(targets.size() == 1 && localHash == platformHash)) {
          return diverged(id);
        }
      }
    }
  } else if (id.recordType == "TXT" || id.recordType == "SPF") {
    for (const auto& [key, value] : platform) {
      const auto* texts = std::get_if<std::vector<std::string>>(&value);
      // Each value of these types must be a list of texts, since each text goes through
      // txtRecordTarget before it is set.
      if (!texts) return sdk::diag::Errorf("Invalid type conversion");
      std::vector<std::string> targets;
      for (const auto& t : *texts) targets.push_back(txtRecordTarget(t));
      if (auto err = d->Set(key, Any(targets))) return storeFailure(err);
    }
  } else if (id.recordType == "AAAA") {
    std::vector<std::string> sorted = record.Target;
    std::sort(sorted.begin(), sorted.end());
    // Leaves early with `record_sha` and the identifier as they were. The TTL has already been set
    // above; moved below this line, a TTL changed on the platform would go unseen whenever the
    // addresses match.
    if (recordHash(sorted) == localHash) return {};
    if (auto err = d->Set("target", Any(sorted))) return storeFailure(err);
    // Keeps the list in step with what was just set as `target`.
    platformList = std::move(sorted);
  } else {
    // Must run before the loop, which sets every entry that is still in the map.
    if (id.recordType == "CERT") keepCertTypeSpelling(d, platform);
    for (const auto& [key, value] : platform) {
      if (auto err = d->Set(key, anyOf(value))) return storeFailure(err);
    }
  }
  // A record set without data is an error, so no hash of an empty list gets into the state.
  if (platformList.empty()) {
    return sdk::diag::Errorf(
        "[ERROR] [Korvel DNSv2] READ -  Invalid RData Returned for Recordset %s %s %s", id.zone,
        id.host, id.recordType);
  }
  // Sorted so that the hashes taken from this list do not depend on the order in which the
  // platform returns the records.
  std::sort(platformList.begin(), platformList.end());
  if (id.recordType == "SOA") {
    op.Log().Debug("READ SOA RECORD");
    auto serial = platform.find("serial");
    if (serial == platform.end() || !std::holds_alternative<int64_t>(serial->second)) {
      return sdk::diag::Errorf("'serial' is of invalid type; should be 'int'");
    }
    op.Log().Debug("READ SOA RECORD CHANGE: SOA OK");
    // If the serial went back or another field changed, `hash` stays that of the state's own data.
    if (validateSOARecord(d, op.Log())) {
      hash = recordHash(platformList);
      op.Log().Debug("READ SOA RECORD CHANGE: SOA OK");
    }
  }
  // validateRecord refuses to write this type, so the platform's data is the only source for its
  // hash.
  if (id.recordType == "KORVELTLC") hash = recordHash(platformList);
  if (auto err = d->Set("record_sha", Any(hash))) return storeFailure(err);
  const std::string current = d->Id();
  // Differs from setWriteID for an empty identifier, which becomes the legacy form here.
  d->SetId(current.find('#') != std::string::npos ? currentID(id) : legacyID(id, hash));
  return {};
}

// Validation comes before the lock and before any call to the platform. The lock is a local
// variable, so it outlives the read-back in the last return statement. A record set that already
// exists is taken over by an update instead of being refused.
Diagnostics resourceDNSRecordCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceDNSRecordCreate");
  if (!op) return op.Diagnostics();
  op.Log().Info("Record Create.");
  auto readID = readIdentity(d, false);
  if (readID.err) return sdk::diag::FromErr(readID.err);
  const identity& id = readID.value;
  op.Log().Infof("Record Create. zone: %s, host: %s, recordtype: %s", id.zone, id.host,
                 id.recordType);
  if (auto err = validateRecord(d)) {
    return failure(base::Sprintf("DNS record validation failure for recordset %s", id.host), err);
  }
  auto lock = lockType(id.recordType);
  if (id.recordType == "SOA") {
    op.Log().Debug("Attempting to create a SOA record");
    auto [soa, serr] = op.API().GetRecord(op.Ctx(), id.zone, id.host, "SOA");
    std::optional<int64_t> serial;
    if (!serr) {
      auto [configured, cerr] = tf::GetIntValue("serial", d);
      if (cerr && !base::Is(cerr, tf::ErrValueMissing)) return sdk::diag::FromErr(cerr);
      // Counts from the configured serial, not from the one found: 10 gives 11, and none gives 1.
      // If the platform refuses it as too low, executeRecordFunction raises the platform's own
      // serial instead.
      serial = (cerr ? 0 : configured) + 1;
    } else if (isNotFound(serr)) {
      op.Log().Debug("SOA Record not found. Initialize serial");
      serial = 1;
    }
    // Still empty when the lookup failed for a reason other than 404. Nothing is set then, and the
    // second lookup below returns the error if it persists.
    if (serial) {
      // Has to come before bindRecord, which builds the body from `d`.
      if (auto err = d->Set("serial", Any(*serial))) return storeFailure(err);
    }
  }
  auto bound = bindRecord(op.Ctx(), op.Meta(), d, op.Log());
  if (bound.err) return failure("Record bind failure", bound.err);
  auto& body = bound.value;
  op.Log().WithField("bind-object", body.String()).Debug("Record Create");
  const std::string hash = recordHash(body.Target);
  op.Log().Debugf("SHA sum for recordcreate [%s]", hash);
  op.Log().Debugf("Searching for records [%s]", id.zone);
  auto [found, gerr] = op.API().GetRecord(op.Ctx(), id.zone, id.host, id.recordType);
  // A 404 is the normal case of a create; any other error means that it is unknown whether the
  // record set exists, so nothing is written.
  if (gerr && !isNotFound(gerr)) {
    return failure(base::Sprintf("failed looking up %s records for %s", id.recordType, id.host),
                   gerr);
  }
  // Both calls carry the label "CREATE", so an update of an existing record set gets the same
  // retries as a create.
  auto write = [&](std::string_view name) {
    return executeRecordFunction(op.Ctx(), op.Meta(), "CREATE", d, name, body, id.zone, id.host,
                                 id.recordType, op.Log(), false);
  };
  if (gerr) {
    op.Log().Debug("Creating new record");
    if (auto err = write("Create")) return failure("Recordset create failure", err);
  } else {
    auto existing = api::ProcessRdata(found.Target, id.recordType);
    op.Log().Debug("Updating record");
    // A record set that exists but has no data is written with "Create", like one that does not
    // exist.
    if (!existing.empty()) {
      if (auto err = write("Update")) return failure("Recordset create failure", err);
    } else {
      op.Log().Debug("Saving record");
      if (auto err = write("Create")) return failure("Recordset save failure", err);
    }
  }
  // Set before the read-back, which for MX compares the stored hash with the platform's data and
  // would otherwise work with an old one or none.
  if (auto err = d->Set("record_sha", Any(hash))) return storeFailure(err);
  setWriteID(d, id, hash);
  return resourceDNSRecordRead(ctx, d, m);
}

// Checks the plan, takes the lock, raises an SOA's serial, builds the body and writes it only if
// the platform still holds data for the record set. The same lock covers the lookups, the write
// and the read-back.
Diagnostics resourceDNSRecordUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceDNSRecordUpdate");
  if (!op) return op.Diagnostics();
  auto [id, ierr] = readIdentity(d, false);
  if (ierr) return sdk::diag::FromErr(ierr);
  // The texts are used for the log only, but a target that is no text ends the update here, before
  // anything is written.
  auto [records, terr] = targetTexts(d);
  if (terr) return sdk::diag::FromErr(terr);
  if (!records.empty()) {
    op.Log().WithField("records", base::Sprintf("%v", records)).Debug("Update Records");
  }
  op.Log().WithFields(identityFields(id)).Info("record Update");
  // Record data the plan leaves as it was goes back as the platform holds it: rebuilt from the
  // attributes it would be respelt, or cut where one set of attributes cannot hold it (SRV
  // records of different numbers). The SOA's serial must move forward, and MX is merged. Targets
  // the plan keeps as the prior state holds them are read as the platform's data, which an
  // import put there.
  const bool dataAsHeld = id.recordType != "SOA" && id.recordType != "MX" &&
                          !d->HasChanges(recordDataAttributes(id.recordType));
  if (auto err = validateRecord(d, dataAsHeld, Targets::Planned)) {
    return failure(base::Sprintf("DNS record validation failure for %s", id.host), err);
  }
  // Taken before the SOA is looked up: without it two updates in this process could both read
  // serial 41 and both send 42.
  auto lock = lockType(id.recordType);
  if (id.recordType == "SOA") {
    auto [soa, serr] = op.API().GetRecord(op.Ctx(), id.zone, id.host, id.recordType);
    if (serr) {
      // Unlike create, an update does not start a new serial at 1: an SOA that is not there is an
      // error.
      if (isNotFound(serr)) {
        op.Log().Errorf("UPDATE Record Read. error looking up %s records for %q: %s", id.recordType,
                        id.host, serr->Text());
        return failure("Update Recordset read failure", serr);
      }
      op.Log().Errorf("UPDATE Read [ERROR] %s", serr->Text());
      return sdk::diag::FromErr(serr);
    }
    auto parsed = api::ParseRData(id.recordType, soa.Target);
    auto serial = parsed.find("serial");
    if (serial == parsed.end() || !std::holds_alternative<int64_t>(serial->second)) {
      return sdk::diag::FromErr(base::Errorf("%w: serial", tf::ErrValueType));
    }
    // Raised from the platform's serial, whatever the plan holds, and set before bindRecord so
    // that the body carries it.
    if (auto err = d->Set("serial", Any(std::get<int64_t>(serial->second) + 1))) {
      return storeFailure(err);
    }
  }
  auto [body, berr] = bindRecord(op.Ctx(), op.Meta(), d, op.Log(), Targets::Planned);
  if (berr) return failure("Recordset update bind failure", berr);
  std::string hash = recordHash(body.Target);
  op.Log().Debugf("UPDATE SHA sum for recordupdate [%s]", hash);
  op.Log().Debugf("UPDATE Searching for records [%s]", id.zone);
  auto [found, gerr] = op.API().GetRecord(op.Ctx(), id.zone, id.host, id.recordType);
  if (gerr && !isNotFound(gerr)) {
    return failure(base::Sprintf("Error looking up recordset %s", id.host), gerr);
  }
  std::vector<std::string> platform;
  if (!gerr) platform = api::ProcessRdata(found.Target, id.recordType);
  op.Log()
      .WithField("length", static_cast<int64_t>(platform.size()))
      .Debug("UPDATE Searching for records");
  // Reached on a 404 and on a record set without data. Nothing is written; the read then reports
  // what it finds, and for a 404 it clears the identifier.
  if (platform.empty()) return resourceDNSRecordRead(ctx, d, m);
  if (dataAsHeld) {
    // Only the data is replaced; name, type and TTL stay as planned, so a change of the TTL alone
    // sends the records back untouched. The hash is taken again because it must describe what is
    // sent.
    body.Target = found.Target;
    hash = recordHash(body.Target);
  }
  op.Log().Debugf("UPDATE SHA sum from recordread [%s]", recordHash(platform));
  op.Log().Debug("UPDATE Updating record");
  if (auto err = executeRecordFunction(op.Ctx(), op.Meta(), "UPDATE", d, "Update", body, id.zone,
                                       id.host, id.recordType, op.Log(), false)) {
    return sdk::diag::FromErr(err);
  }
  if (auto err = d->Set("record_sha", Any(hash))) return storeFailure(err);
  setWriteID(d, id, hash);
  return resourceDNSRecordRead(ctx, d, m);
}

// Builds the body from the state and sends it under the type's lock. There is no read-back, and a
// 404 counts as done in executeRecordFunction.
Diagnostics resourceDNSRecordDelete(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceDNSRecordDelete");
  if (!op) return op.Diagnostics();
  // Zone, name and type are all required here, and the TTL below as well, so a delete never goes
  // out with an empty part.
  auto [id, ierr] = readIdentity(d, true);
  if (ierr) return sdk::diag::FromErr(ierr);
  auto [ttl, lerr] = tf::GetIntValue("ttl", d);
  if (lerr) return sdk::diag::FromErr(lerr);
  op.Log().Infof("Record Delete. zone: %s, host: %s, recordtype: %s", id.zone, id.host,
                 id.recordType);
  op.Log().Info("Record Delete.");
  auto lock = lockType(id.recordType);
  auto [texts, terr] = targetTexts(d);
  if (terr) return sdk::diag::FromErr(terr);
  // MX targets keep the order of the state; those of the other types are sorted.
  if (id.recordType != "MX") std::sort(texts.begin(), texts.end());
  op.Log().Debugf("Delete zone Record. Zone: %s, Host: %s, Recordtype:  %s", id.zone, id.host,
                  id.recordType);
  api::RecordBody body{
      .Name = id.host, .RecordType = id.recordType, .TTL = ttl, .Target = std::move(texts)};
  // The composed types keep their data in their own attributes, not in `target`: their body is
  // built as create builds it, else the client's check would refuse every delete.
  if (body.Target.empty() && id.recordType != "MX") {
    auto [built, berr] = bindRecord(op.Ctx(), op.Meta(), d, op.Log());
    if (berr) return sdk::diag::FromErr(berr);
    body.Target = std::move(built.Target);
  }
  if (auto err = executeRecordFunction(op.Ctx(), op.Meta(), "DELETE", d, "Delete", body, id.zone,
                                       id.host, id.recordType, op.Log(), false)) {
    return sdk::diag::FromErr(err);
  }
  // An empty identifier tells Terraform that the resource no longer exists.
  d->SetId("");
  return {};
}

// Splits the identifier into zone, name and type, looks the record set up and fills the state from
// the answer. It writes nothing to the platform and takes no lock.
base::Result<sdk::schema::ResourceDataList> resourceDNSRecordImport(std::shared_ptr<ResourceData> d,
                                                                    const std::any& m) {
  auto op = beginOperation(base::Background(), m, "resourceDNSRecordImport");
  if (!op) return {{}, op.Err()};
  const std::string importID = d->Id();
  std::vector<std::string> parts;
  // Cuts at every '#' and keeps empty parts: "ex.com#n.ex.com#A" gives three parts, and so does
  // "ex.com##A", with an empty host.
  for (size_t start = 0;;) {
    size_t at = importID.find('#', start);
    parts.push_back(importID.substr(start, at == std::string::npos ? at : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  // An identifier in the legacy form has no '#' and ends here as a single part.
  if (parts.size() != 3) {
    return {{d}, base::Errorf("invalid ID for Zone Import: %s", importID)};
  }
  identity id{parts[0], parts[1], parts[2]};
  op.Log().Info("Record Import.");
  op.Log().Debugf("Searching for zone Recordset. %s", parts);
  auto [record, gerr] = op.API().GetRecord(op.Ctx(), id.zone, id.host, id.recordType);
  if (gerr) {
    // Cleared for every lookup error, not only for a 404.
    d->SetId("");
    if (isNotFound(gerr)) {
      op.Log().Error("IMPORT Error. Record not found");
      return {{}, base::New("record not found")};
    }
    op.Log().Debugf("IMPORT Record read failed for record [%s] [%s] [%s] ", id.zone, id.host,
                    id.recordType);
    return {{d}, gerr};
  }
  // Name, type and TTL come from the platform's answer; the zone is the one from the identifier.
  if (auto err = korvel::SetValues(d.get(), {{"zone", Any(id.zone)},
                                             {"name", Any(record.Name)},
                                             {"recordtype", Any(record.RecordType)},
                                             {"ttl", Any(record.TTL)}})) {
    return {{}, err};
  }
  std::vector<std::string> platform = api::ProcessRdata(record.Target, id.recordType);
  // MX data goes into `target` as whole texts, without being split into attributes such as the
  // priority.
  if (record.RecordType == "MX") {
    if (auto err = d->Set("target", Any(platform))) return {{}, korvel::SetFailed(err)};
  } else {
    for (const auto& [key, value] : api::ParseRData(record.RecordType, record.Target)) {
      if (auto err = d->Set(key, anyOf(value))) return {{}, korvel::SetFailed(err)};
    }
  }
  if (platform.empty()) {
    // The platform has the record set without data: importing nothing would leave an empty
    // state behind, so the import fails with the text it logs.
    const std::string text =
        base::Sprintf("IMPORT Invalid Record. No target returned  [%s] [%s] [%s] ", id.zone,
                      id.host, id.recordType);
    op.Log().Error(text);
    d->SetId("");
    return {{}, base::New(text)};
  }
  // MX keeps the platform's order because the read compares `record_sha` with a hash over the data
  // in that order.
  if (id.recordType != "MX") std::sort(platform.begin(), platform.end());
  if (auto err = d->Set("record_sha", Any(recordHash(platform)))) {
    return {{}, korvel::SetFailed(err)};
  }
  // Imported records get the '#' form, and later writes keep it unless the read-back of changed MX
  // targets replaces it.
  d->SetId(currentID(id));
  return {{d}, nullptr};
}

}  // namespace

// Each call builds a new resource, which ties the schema, the plan step and the five operations
// together.
std::shared_ptr<sdk::schema::Resource> resourceDNSv2Record() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema = getResourceDNSRecordSchema();
  // The keys are collected once, from the finished schema, and held by value, since the function
  // is called long after this one has returned.
  r->CustomizeDiff = [keys = tf::ConfigurableKeys(r->Schema)](
                         const base::Context&, sdk::schema::ResourceDiff* d, const std::any&) {
    return planRecordWrite(*d, keys);
  };
  r->CreateContext = resourceDNSRecordCreate;
  r->ReadContext = resourceDNSRecordRead;
  r->UpdateContext = resourceDNSRecordUpdate;
  r->DeleteContext = resourceDNSRecordDelete;
  r->Importer = sdk::schema::ResourceImporter{.State = resourceDNSRecordImport};
  return r;
}

}  // namespace providers::dns
