// The resource korvel_dns_zone: one PRIMARY, SECONDARY or ALIAS zone, created when the platform
// has none of its name, kept up to date, read back (the SOA and NS record sets of a PRIMARY
// zone repaired) and imported by name. Zones are never deleted through it, nor renamed.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/strcase/strcase.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/dns/provider.h"
#include "sdk/schema/resource_diff.h"

namespace providers::dns {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// The pauses of a PRIMARY zone's create before its change list is saved and submitted.
korvel::Wait& zoneSaveWait() {
  return korvel::RegisterWait("dns.zone_changelist_save", base::time::Second * 2);
}
korvel::Wait& zoneSubmitWait() {
  return korvel::RegisterWait("dns.zone_changelist_submit", base::time::Second * 1);
}

// Tells an attribute that is simply not set from a real failure to read it. Callers go on with the
// first and return the second.
bool missing(const base::error& err) {
  return base::Is(err, tf::ErrValueMissing);
}

// Reads an optional text attribute: a missing value comes back without an error, so callers can
// test it with `empty()`, while every other error is passed on.
base::Result<std::string> zoneText(std::string_view key, ResourceData* d) {
  auto [v, err] = tf::GetStringValue(key, d);
  if (err && !missing(err)) return {{}, err};
  return {std::move(v), nullptr};
}

// Removes the prefix once and only at the very start: "ctr_C-1" becomes "C-1", and "C-ctr_1" stays
// as it is.
std::string trimPrefix(std::string s, std::string_view prefix) {
  if (s.rfind(prefix, 0) == 0) s.erase(0, prefix.size());
  return s;
}

// Two spellings of one zone name: DNS names compare without regard to letter case (ASCII
// only), and a final dot only makes the name absolute.
bool sameZoneName(std::string_view a, std::string_view b) {
  // Drops at most one final dot, so "Ex.com." and "ex.com" come out equal, while "ex.com.." keeps
  // a dot and stays different from "ex.com".
  auto bare = [](std::string_view s) {
    if (!s.empty() && s.back() == '.') s.remove_suffix(1);
    return s;
  };
  return base::strcase::EqualFoldASCII(bare(a), bare(b));
}

// The update reads and writes the zone of the configured name, so another name would change
// another zone (or none) and leave this one unmanaged; and since zones are never deleted here,
// no replacement can take its place either. A name still unknown passes: the plan Terraform
// makes at apply judges it once known.
base::error refuseZoneRename(const base::Context&, sdk::schema::ResourceDiff* d, const std::any&) {
  // An empty identifier means the zone is still to be created, so there is no earlier name to hold
  // the new one against.
  if (d->Id().empty() || !d->NewValueKnown("zone")) return nullptr;
  auto [prior, planned] = d->GetChange("zone");
  const std::string* from = prior.AsString();
  const std::string* to = planned.AsString();
  // Only two known, differing names are refused. From "ex.com", a plan for "EX.com." passes and
  // one for "ex.org" ends in the error below, before anything is sent.
  if (!from || from->empty() || !to || sameZoneName(*from, *to)) return nullptr;
  return base::Errorf(
      "zone cannot be changed from %q to %q: a zone cannot be renamed; write a new "
      "korvel_dns_zone resource for the other zone, or import it",
      *from, *to);
}

// Builds the identifier anew from the zone's version while keeping the separator the current one
// uses. Create stores the `#` form, so later reads keep it. The colon form that import stores has
// no `#`, so the next read turns "v1:ex.com:ex.com" into "v1-ex.com-ex.com".
std::string zoneID(const std::string& current, const api::ZoneResponse& zone,
                   const std::string& name) {
  const char* form = current.find('#') != std::string::npos ? "%s#%s#%s" : "%s-%s-%s";
  return base::Sprintf(base::RuntimeFormat(form), zone.VersionId, zone.Zone, name);
}

// Checks which attributes go together for the zone's type. Create and update call it before their
// first request, so a bad combination never reaches the platform. The first rule broken is the one
// reported.
base::error checkDNSv2Zone(ResourceData* d) {
  auto [zone, zerr] = zoneText("zone", d);
  if (zerr) return zerr;
  auto [type, terr] = zoneText("type", d);
  if (terr) return terr;
  auto [masters, merr] = tf::GetSetValue("masters", d);
  if (merr && !missing(merr)) return merr;
  auto [target, gerr] = zoneText("target", d);
  if (gerr) return gerr;
  auto [tsig, kerr] = tf::GetListValue("tsig_key", d);
  if (kerr && !missing(kerr)) return kerr;
  auto [signed_, serr] = tf::GetBoolValue("sign_and_serve", d);
  if (serr) return serr;
  // The comparisons below are on the upper-cased type, so "secondary" in a configuration is held
  // to the same rules as "SECONDARY".
  const std::string t = base::strcase::ToUpper(type);
  const bool hasMasters = masters.Len() > 0;
  // Masters belong to SECONDARY zones alone and are required there. An empty set counts as none,
  // so `masters = []` fails for a SECONDARY zone and passes for a PRIMARY one.
  if (t == "SECONDARY" && !hasMasters) {
    return base::Errorf("masters list must be populated in  Secondary zone %s configuration", zone);
  }
  if (t != "SECONDARY" && hasMasters) {
    return base::Errorf("masters list can not be populated  in %s zone %s configuration", t, zone);
  }
  // The same pairing for ALIAS zones: they need a target, and the other types must not have one.
  if (t == "ALIAS" && target.empty()) {
    return base::Errorf("target must be populated in Alias zone %s configuration", zone);
  }
  if (t != "ALIAS" && !target.empty()) {
    return base::Errorf("target can not be populated in %s zone %s configuration", t, zone);
  }
  if (t == "ALIAS" && signed_) {
    return base::Errorf("sign_and_serve is not valid in %s zone %s configuration", t, zone);
  }
  // Unlike masters, the key is optional for a SECONDARY zone: this refuses it elsewhere, and
  // nothing above demands it.
  if (t != "SECONDARY" && !tsig.empty()) {
    return base::Errorf("tsig_key can not be populated in %s zone %s configuration", t, zone);
  }
  return nullptr;
}

// Lays the configuration over `zone`. Create passes an object with only name and type set, update
// one already filled with what the platform holds, so whatever is left untouched here goes back to
// the platform unchanged.
base::error populateDNSv2ZoneObject(ResourceData* d, api::ZoneCreate& zone,
                                    const korvel::Logger& log) {
  auto [masters, merr] = tf::GetSetValue("masters", d);
  if (merr && !missing(merr)) return merr;
  // The configured set replaces the list rather than adding to it. Without the clear, an update
  // would send the platform's masters as well, and a master taken out of the configuration would
  // stay.
  zone.Masters.clear();
  for (const Any& m : masters.List()) {
    if (!m.AsString()) return base::New("'master' is of invalid type; should be 'string'");
    zone.Masters.push_back(*m.AsString());
  }
  // Pairs each attribute with the member it fills, so one loop applies the same rule to all of
  // them. A further plain text attribute needs only a row here, besides its schema and state
  // entries.
  struct {
    const char* key;
    std::string api::ZoneCreate::*field;
  } texts[] = {{"comment", &api::ZoneCreate::Comment},
               {"sign_and_serve_algorithm", &api::ZoneCreate::SignAndServeAlgorithm},
               {"target", &api::ZoneCreate::Target},
               {"end_customer_id", &api::ZoneCreate::EndCustomerID}};
  for (const auto& t : texts) {
    auto [v, err] = tf::GetStringValue(t.key, d);
    if (err && !missing(err)) return err;
    // A configured value is taken. A missing one overwrites the field only if the attribute
    // changed, as when `end_customer_id` was just removed from the configuration. Missing and
    // unchanged, it leaves the platform's value that update copied in.
    if (!err || d->HasChange(t.key)) zone.*t.field = std::move(v);
  }
  auto [signed_, serr] = tf::GetBoolValue("sign_and_serve", d);
  if (serr) return serr;
  zone.SignAndServe = signed_;
  auto [keys, kerr] = tf::GetListValue("tsig_key", d);
  if (kerr && !missing(kerr)) return kerr;
  // Without a block the key is dropped, including one that update copied from the platform, so
  // removing `tsig_key` from the configuration removes it from the zone sent.
  if (keys.empty()) {
    zone.TsigKey.reset();
    return nullptr;
  }
  // The schema allows one block at most, so the first entry is the whole setting.
  const AnyMap* block = keys.front().AsMap();
  if (!block) {
    return base::New("'tsig_key' entry is of invalid type; should be 'map[string]interface {}'");
  }
  // Gives an empty string for a field that is absent or not a string, so building the key below
  // cannot dereference a null pointer.
  auto field = [&](const char* key) {
    auto it = block->find(key);
    return it != block->end() && it->second.AsString() ? *it->second.AsString() : std::string();
  };
  zone.TsigKey = api::TSIGKey{field("name"), field("algorithm"), field("secret")};
  log.Debugf("Generated TsigKey [%v]",
             base::Sprintf("{%s %s}", zone.TsigKey->Name, zone.TsigKey->Algorithm));
  return nullptr;
}

// Copies the platform's answer into the state. Zone, type and group are not written here: after a
// create or update they stay as configured, and import sets them itself before calling this.
base::error populateDNSv2ZoneState(ResourceData* d, const api::ZoneResponse& zone) {
  // The list is written even when it stays empty, so a key that is gone from the platform also
  // leaves the state.
  AnyList keys;
  if (zone.TsigKey) {
    keys.push_back(Any(AnyMap{{"name", Any(zone.TsigKey->Name)},
                              {"algorithm", Any(zone.TsigKey->Algorithm)},
                              {"secret", Any(zone.TsigKey->Secret)}}));
  }
  return korvel::SetValues(d,
                           {{"contract", Any(zone.ContractID)},
                            {"masters", Any(zone.Masters)},
                            {"comment", Any(zone.Comment)},
                            {"sign_and_serve", Any(zone.SignAndServe)},
                            {"sign_and_serve_algorithm", Any(zone.SignAndServeAlgorithm)},
                            {"target", Any(zone.Target)},
                            {"end_customer_id", Any(zone.EndCustomerID)},
                            {"tsig_key", Any(std::move(keys))},
                            {"activation_state", Any(zone.ActivationState)},
                            {"alias_count", Any(zone.AliasCount)},
                            {"version_id", Any(zone.VersionId)}},
                           korvel::SetFailure::Plain);
}

// Makes the first SOA record of a zone. For "ex.com" with "a1.ns.example." as first server the
// data is "a1.ns.example. hostmaster.ex.com. 1 14400 7200 604800 1200": server, contact, serial,
// refresh, retry, expiry and negative-caching time. `servers` must not be empty, since `front()`
// of an empty vector is undefined; the caller checks that.
api::Recordset createSOARecord(const std::string& zone, const std::vector<std::string>& servers) {
  return {zone,
          "SOA",
          86400,
          {base::Sprintf("%s %s 1 14400 7200 604800 1200", servers.front(),
                         "hostmaster." + zone + ".")}};
}

// Makes sure a PRIMARY zone has its SOA and NS record sets, and writes both when fewer than two
// are found. Read and import call it, so either of them can change the platform. Both fetch the
// zone again afterwards.
base::error checkZoneSOAandNSRecords(const base::Context& ctx, api::DNS& client,
                                     const api::ZoneResponse& zone, const korvel::Logger& log) {
  log.Debugf("Checking SOA and NS records exist for zone %s", zone.Zone);
  // A zone stays NEW until a change list of it is submitted, also once the records exist (an
  // import of a zone whose create failed writes them), so a NEW zone is asked too; only when
  // the platform cannot tell does a NEW zone count as having none.
  auto [found, ferr] = client.GetRecordsets(ctx, zone.Zone, {{.Types = "SOA,NS"}});
  if (ferr && zone.ActivationState != "NEW") return ferr;
  // Two sets are taken as one SOA and one NS. An answer with one set, or a failed lookup on a NEW
  // zone, goes on to create the pair.
  if (!ferr && found.Recordsets.size() >= 2) return nullptr;
  log.Warn("SOA and NS records don't exist. Creating ...");
  auto [servers, err] = client.GetNameServerRecordList(ctx, zone.ContractID);
  if (err) return err;
  // This check must stay ahead of `createSOARecord`, which takes the first server without looking.
  if (servers.empty()) {
    return base::Errorf("No authoritative nameservers exist for zone %s contract ID", zone.Zone);
  }
  // The SOA names only the first server, while the NS set lists them all. Both go in one request.
  api::Recordsets sets{{createSOARecord(zone.Zone, servers), {zone.Zone, "NS", 86400, servers}}};
  return client.CreateRecordsets(ctx, sets, zone.Zone, {true});
}

// Refreshes the state from the platform. Create and update also end here, so the computed
// attributes and the final identifier are set in one place. It needs `zone` and `type` in the data
// already, which is why import stores both.
Diagnostics resourceDNSv2ZoneRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceDNSZoneRead");
  if (!op) return op.Diagnostics();
  auto [name, err] = tf::GetStringValue("zone", d);
  if (err) return sdk::diag::FromErr(err);
  op.Log().WithField("zone", name).Info("Zone Read");
  if (auto [masters, merr] = tf::GetSetValue("masters", d); merr && !missing(merr)) {
    return sdk::diag::FromErr(merr);
  }
  op.Log().Debugf("Searching for zone [%s]", name);
  auto [zone, gerr] = op.API().GetZone(op.Ctx(), name);
  if (gerr) {
    if (api::IsStatus(gerr, 404)) {
      d->SetId("");
      return sdk::diag::FromErr(gerr);
    }
    return failure("Zone read failure", gerr);
  }
  auto [type, terr] = tf::GetStringValue("type", d);
  if (terr) return sdk::diag::FromErr(terr);
  // Letter case is ignored because the state holds the type upper-cased and the platform may
  // answer "primary". A real change of type stops here, before any of the platform's values reach
  // the state.
  if (base::strcase::ToUpper(zone.Type) != base::strcase::ToUpper(type)) {
    return sdk::diag::Errorf("zone type has changed from %s to %s", type, zone.Type);
  }
  if (base::strcase::ToUpper(zone.Type) == "PRIMARY") {
    if (auto cerr = checkZoneSOAandNSRecords(op.Ctx(), op.API(), zone, op.Log())) {
      return failure("Zone is in an indeterminate state", cerr);
    }
    // The check may just have written record sets, so the zone is fetched again and the state
    // takes its version and activation state from after that write.
    auto [again, aerr] = op.API().GetZone(op.Ctx(), name);
    if (aerr) return failure("Zone read failure", aerr);
    zone = std::move(again);
  }
  if (auto serr = populateDNSv2ZoneState(d, zone)) return sdk::diag::FromErr(serr);
  op.Log().Debugf("READ content: %v", zone);
  // Set last, from the zone as finally fetched: the identifier contains the version, which may
  // differ from the stored one.
  d->SetId(zoneID(d->Id(), zone, name));
  return {};
}

// Creates the zone only if the platform answers 404 for its name, then for a PRIMARY zone saves
// and submits a change list, and ends in a read. The order matters: the identifier is stored only
// after all these steps have succeeded.
Diagnostics resourceDNSv2ZoneCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceDNSZoneCreate");
  if (!op) return op.Diagnostics();
  if (auto err = checkDNSv2Zone(d)) return sdk::diag::FromErr(err);
  auto [name, err] = tf::GetStringValue("zone", d);
  if (err) return sdk::diag::FromErr(err);
  op.Log().WithField("zone", name).Info("Zone Create");
  auto [type, terr] = tf::GetStringValue("type", d);
  if (terr) return sdk::diag::FromErr(terr);
  if (auto [masters, merr] = tf::GetSetValue("masters", d); merr && !missing(merr)) {
    return sdk::diag::FromErr(merr);
  }
  auto [contract, cerr] = tf::GetStringValue("contract", d);
  if (cerr) return sdk::diag::FromErr(cerr);
  // The schema leaves the group optional, which suits imported zones, but a create needs it: a
  // missing one is returned as an error here, before any request.
  auto [group, grerr] = tf::GetStringValue("group", d);
  if (grerr) return sdk::diag::FromErr(grerr);
  // The request carries bare identifiers, so "ctr_C-1" and "C-1" in a configuration create the
  // zone under the same contract.
  contract = trimPrefix(contract, "ctr_");
  group = trimPrefix(group, "grp_");
  api::ZoneCreate zone{.Zone = name, .Type = type};
  if (auto perr = populateDNSv2ZoneObject(d, zone, op.Log())) return sdk::diag::FromErr(perr);

  op.Log().Debugf("Searching for zone [%s]", name);
  auto [existing, xerr] = op.API().GetZone(op.Ctx(), name);
  // Success is the bad case here: a zone of this name exists, and it is left alone for the user to
  // import rather than taken over.
  if (!xerr) {
    op.Log().Errorf("Zone creation error. Zone %s exists", name);
    return {sdk::diag::NewError("Zone exists. Please import.",
                                base::Sprintf("Zone create failure. Zone %s exists", name))};
  }
  // Only a 404 shows that the name is free. After any other failure the zone might exist, so
  // nothing is created.
  if (!api::IsStatus(xerr, 404)) {
    op.Log().Errorf("Create[ERROR] %s", xerr);
    return failure("Create API falure", xerr);
  }
  op.Log().Debugf("Creating new zone: %v", zone);
  if (auto zerr = op.API().CreateZone(op.Ctx(), zone, {contract, group}, {true})) {
    return failure("Zone create failure", zerr);
  }
  if (base::strcase::ToUpper(type) == "PRIMARY") {
    (void)base::SleepContext(op.Ctx(), zoneSaveWait().Cycle());
    // The zone already exists by now but no identifier is stored yet. If saving or submitting
    // fails, the next create finds the zone and asks for an import.
    if (auto serr = op.API().SaveChangelist(op.Ctx(), zone)) {
      return failure("Zone create failure", serr);
    }
    (void)base::SleepContext(op.Ctx(), zoneSubmitWait().Cycle());
    if (auto serr = op.API().SubmitChangelist(op.Ctx(), zone)) {
      return failure("Zone create failure", serr);
    }
  }
  auto [created, rerr] = op.API().GetZone(op.Ctx(), name);
  if (rerr) return failure("Zone read after create failure", rerr);
  // Storing the `#` form here decides the form of all later identifiers, since `zoneID` follows
  // the one it finds.
  d->SetId(base::Sprintf("%s#%s#%s", created.VersionId, created.Zone, name));
  return resourceDNSv2ZoneRead(ctx, d, m);
}

// Reads the zone, lays the configuration over it and writes the result back whole. A zone that
// cannot be read is therefore not updated.
Diagnostics resourceDNSv2ZoneUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceDNSZoneUpdate");
  if (!op) return op.Diagnostics();
  std::string values[4];
  const char* keys[] = {"zone", "contract", "group", "type"};
  if (auto err = checkDNSv2Zone(d)) return sdk::diag::FromErr(err);
  for (int i = 0; i < 4; ++i) {
    // An imported zone may have no group, which an update does not send anyway.
    auto [v, err] = i == 2 ? zoneText(keys[i], d) : tf::GetStringValue(keys[i], d);
    if (err) return sdk::diag::FromErr(err);
    values[i] = std::move(v);
    if (i == 0) op.Log().WithField("zone", values[0]).Info("Zone Update");
  }
  // The names bind by position, so their order must match `keys` above, and the `i == 2` test in
  // the loop must keep pointing at the group.
  const auto& [name, contract, group, type] = values;
  op.Log().Debugf("Searching for zone [%s]", name);
  auto [read, gerr] = op.API().GetZone(op.Ctx(), name);
  if (gerr) {
    op.Log().Debugf("Zone Update read faiiled: %s", gerr);
    return sdk::diag::FromErr(base::Errorf("Update zone %s read failed: %w", name, gerr));
  }
  // Starts from the platform's values, so an attribute the configuration does not set is sent back
  // as it was instead of being blanked.
  api::ZoneCreate zone{.Zone = name,
                       .Type = type,
                       .Masters = read.Masters,
                       .Comment = read.Comment,
                       .SignAndServe = read.SignAndServe,
                       .SignAndServeAlgorithm = read.SignAndServeAlgorithm,
                       .TsigKey = read.TsigKey,
                       .Target = read.Target,
                       .EndCustomerID = read.EndCustomerID,
                       .ContractID = read.ContractID};
  if (auto perr = populateDNSv2ZoneObject(d, zone, op.Log())) return sdk::diag::FromErr(perr);
  op.Log().Debugf("Saving zone %v", zone);
  if (auto uerr = op.API().UpdateZone(op.Ctx(), zone, {contract, group})) {
    return failure("Zone update failure", uerr);
  }
  // This still carries the version from before the write. The read that follows replaces it with
  // the current one.
  d->SetId(zoneID(d->Id(), read, name));
  return resourceDNSv2ZoneRead(ctx, d, m);
}

// The identifier given to an import is the plain zone name, such as "ex.com", and is used directly
// for the lookup.
base::Result<sdk::schema::ResourceDataList> resourceDNSv2ZoneImport(std::shared_ptr<ResourceData> d,
                                                                    const std::any& m) {
  // The importer is called without a context, so the operation starts from the background one.
  auto op = beginOperation(base::Background(), m, "resourceDNSZoneImport");
  if (!op) return {{}, op.Err()};
  const std::string name = d->Id();
  op.Log().WithField("zone", name).Info("Zone Import");
  op.Log().Debugf("Searching for zone [%s]", name);
  auto [zone, err] = op.API().GetZone(op.Ctx(), name);
  if (err) return {{}, err};
  // An imported PRIMARY zone gets the same repair as in a read, before its values are stored. If
  // that fails, so does the import.
  if (base::strcase::ToUpper(zone.Type) == "PRIMARY") {
    if (auto cerr = checkZoneSOAandNSRecords(op.Ctx(), op.API(), zone, op.Log())) {
      return {{}, cerr};
    }
    auto [again, aerr] = op.API().GetZone(op.Ctx(), name);
    if (aerr) return {{}, aerr};
    zone = std::move(again);
  }
  // The state holds the type upper-cased, as the attribute's state function stores it; the
  // platform answers a zone's type as it was created. The platform does not report the group:
  // the state holds it empty, which the group's suppressor takes for any configured one.
  if (auto serr = korvel::SetValues(d.get(),
                                    {{"zone", Any(zone.Zone)},
                                     {"type", Any(base::strcase::ToUpper(zone.Type))},
                                     {"group", Any(std::string())}},
                                    korvel::SetFailure::Plain)) {
    return {{}, serr};
  }
  if (auto serr = populateDNSv2ZoneState(d.get(), zone)) return {{}, serr};
  d->SetId(base::Sprintf("%s:%s:%s", zone.VersionId, zone.Zone, name));
  return {{d}, nullptr};
}

// Sends no request in either case; it only decides whether Terraform may forget the zone.
Diagnostics resourceDNSv2ZoneDelete(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceDNSZoneDelete");
  if (!op) return op.Diagnostics();
  auto [name, err] = tf::GetStringValue("zone", d);
  if (err) return sdk::diag::FromErr(err);
  op.Log().WithField("zone", name).Info("Zone Delete");
  // Only the variable's presence counts, so even an empty value or "0" turns this on. Returning no
  // error lets Terraform drop the resource from its state while the zone stays on the platform.
  if (std::getenv("DNS_ZONE_SKIP_DELETE") != nullptr) {
    op.Log().Info("DNS Zone delete: intentially skipping");
    return {};
  }
  op.Log().Warn("DNS Zone deletion not allowed");
  return sdk::diag::Errorf("DNS zone deletion is not supported via this sub provider");
}

Diagnostics validateZoneType(const Any& v, const sdk::values::Path& path) {
  const std::string* s = v.AsString();
  // A value that is not a string becomes an empty one and is refused below. Any letter case
  // passes: "alias" is accepted here and stored as "ALIAS".
  std::string t = s ? base::strcase::ToUpper(*s) : "";
  if (t == "PRIMARY" || t == "SECONDARY" || t == "ALIAS") return {};
  return {sdk::diag::NewError("Type must be PRIMARY, SECONDARY, or ALIAS", "", path)};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceDNSv2Zone() {
  using sdk::schema::TypeBool;
  using sdk::schema::TypeInt;
  using sdk::schema::TypeList;
  using sdk::schema::TypeSet;
  using sdk::schema::TypeString;
  auto r = std::make_shared<sdk::schema::Resource>();
  auto& s = r->Schema;
  s["contract"] = Schema{
      .Type = TypeString, .Required = true, .DiffSuppressFunc = tf::FieldPrefixSuppress("ctr_")};
  // Another spelling of the stored name is the same zone: nothing to change.
  s["zone"] = Schema{.Type = TypeString,
                     .Required = true,
                     .DiffSuppressFunc = [](const std::string&, const std::string& old_value,
                                            const std::string& new_value, ResourceData*) {
                       // With no stored name the zone is new, and its name must show in the plan
                       // even if it is only ".", which would otherwise compare equal to an empty
                       // one.
                       return !old_value.empty() && sameZoneName(old_value, new_value);
                     }};
  s["type"] = Schema{.Type = TypeString,
                     .Required = true,
                     .ForceNew = true,
                     .StateFunc =
                         [](const Any& v) {
                           return v.AsString() ? base::strcase::ToUpper(*v.AsString()) : v.String();
                         },
                     .ValidateDiagFunc = validateZoneType};
  // As a set, the masters may be listed in any order, and repeated ones collapse into one, without
  // showing a difference.
  s["masters"] = Schema{.Type = TypeSet,
                        .Optional = true,
                        .Elem = sdk::schema::Elem(Schema{.Type = TypeString}),
                        .Set = sdk::schema::HashString};
  // Because of the default, leaving the comment out does not keep the platform's: an imported zone
  // with another comment is planned to change to this text.
  s["comment"] =
      Schema{.Type = TypeString, .Optional = true, .Default = Any("Managed by Terraform")};
  // The group counts only for the create (the platform neither reports it nor takes it in an
  // update), so the empty group of an imported zone shows no difference.
  s["group"] = Schema{.Type = TypeString,
                      .Optional = true,
                      .DiffSuppressFunc = [prefix = tf::FieldPrefixSuppress("grp_")](
                                              const std::string& k, const std::string& old_value,
                                              const std::string& new_value, ResourceData* d) {
                        // The identifier test keeps the rule to zones that exist. On a create the
                        // old group is empty too, and hiding the difference there would drop the
                        // configured group that the create needs.
                        return prefix(k, old_value, new_value, d) ||
                               (old_value.empty() && d != nullptr && !d->Id().empty());
                      }};
  s["sign_and_serve"] = Schema{.Type = TypeBool, .Optional = true};
  for (const char* key : {"sign_and_serve_algorithm", "end_customer_id", "target"}) {
    s[key] = Schema{.Type = TypeString, .Optional = true};
  }
  auto key = std::make_shared<sdk::schema::Resource>();
  key->Schema["name"] = Schema{.Type = TypeString, .Required = true};
  key->Schema["algorithm"] = Schema{.Type = TypeString, .Required = true};
  key->Schema["secret"] = Schema{.Type = TypeString, .Required = true, .Sensitive = true};
  // `populateDNSv2ZoneObject` relies on the limit of one, as it reads only the first entry.
  s["tsig_key"] =
      Schema{.Type = TypeList, .Optional = true, .Elem = sdk::schema::Elem(key), .MaxItems = 1};
  s["version_id"] = Schema{.Type = TypeString, .Computed = true};
  s["alias_count"] = Schema{.Type = TypeInt, .Computed = true};
  s["activation_state"] = Schema{.Type = TypeString, .Computed = true};
  r->CreateContext = resourceDNSv2ZoneCreate;
  r->ReadContext = resourceDNSv2ZoneRead;
  r->UpdateContext = resourceDNSv2ZoneUpdate;
  r->DeleteContext = resourceDNSv2ZoneDelete;
  // The keys are collected here, once, so this has to come after the last attribute is added to
  // the schema; one added below would not be among them.
  r->CustomizeDiff = [keys = tf::ConfigurableKeys(r->Schema)](const base::Context& ctx,
                                                              sdk::schema::ResourceDiff* d,
                                                              const std::any& m) {
    // The rename check goes first, so a refused plan ends with its error before any computed value
    // is marked as changing.
    if (auto err = refuseZoneRename(ctx, d, m)) return err;
    // Every update makes a new version of the zone, whose identifier holds it.
    return tf::PlanComputedOnUpdate(*d, keys, {"version_id", "id"});
  };
  r->Importer = sdk::schema::ResourceImporter{.State = resourceDNSv2ZoneImport};
  return r;
}

}  // namespace providers::dns
