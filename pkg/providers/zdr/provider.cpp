/*
 * Describes the product to the provider framework through a table of settings, types and client
 * factory, and holds the helpers its resources share. After a change, a resource hands the
 * response status to awaitChange, which reports a refusal at once and otherwise, if the
 * configuration asks for it, polls the domain's status through waitForCompletion. Calls to the
 * platform here go through the client that the sub-provider gives for the operation's meta. The
 * remaining helpers split ids, keep list order steady across reads, check default datacenters and
 * guard 32-bit fields.
 */
#include "pkg/providers/zdr/provider.h"

#include <limits>
#include <map>
#include <span>
#include <utility>

#include "apiclient/pkg/session/dump.h"
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/provider.h"
#include "pkg/providers/registry/registry.h"

namespace providers::zdr {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;

// Declares the two older ways of giving credentials; getConfigZDRV1Service later maps the same two
// names.
korvel::SchemaMap legacySettings() {
  korvel::SchemaMap s;
  s[std::string(SettingZDRSection)] = korvel::LegacySectionSetting(SettingZDRSection);
  s[std::string(SettingZDR)] = korvel::LegacyCredentialsSetting(SettingZDR, 1);
  return s;
}

// Every type of the product; all are served.
struct TypeEntry {
  // A type's name beside the function that builds its schema. Plain function pointers let the
  // tables be constexpr, so nothing is built until a function is called.
  std::string_view name;
  std::shared_ptr<sdk::schema::Resource> (*make)();
};
constexpr TypeEntry kResources[] = {
    {"korvel_zdr_asmap", resourceZDRv1ASmap},
    {"korvel_zdr_cidrmap", resourceZDRv1Cidrmap},
    {"korvel_zdr_datacenter", resourceZDRv1Datacenter},
    {"korvel_zdr_domain", resourceZDRv1Domain},
    {"korvel_zdr_geomap", resourceZDRv1Geomap},
    {"korvel_zdr_property", resourceZDRv1Property},
    {"korvel_zdr_resource", resourceZDRv1Resource},
};
constexpr TypeEntry kDataSources[] = {
    {"korvel_zdr_default_datacenter", dataSourceZDRDefaultDatacenter},
};

// Passed to the base class as a function, so the table is put together on demand and not during
// static initialisation.
korvel::ProductTable productTable() {
  return {
      .name = SubproviderName,
      .version = SubproviderVersion,
      .settings = legacySettings,
      .resources = korvel::ServedEntries<TypeEntry>(kResources),
      .dataSources = korvel::ServedEntries<TypeEntry>(kDataSources),
      .clients =
          {
              korvel::ClientFactory::Of<gtm::ZDR>(
                  [](const korvel::OperationMeta& meta) { return gtm::Client(meta.Session()); }),
          },
      .configure = korvel::LegacyConfigure<getConfigZDRV1Service>,
  };
}

// Main links the package whole; registration stores the function only.
const registry::Registrar registrar(korvel::RegisteredSubprovider<provider>);

const base::error errUnknownPropagation =
    base::New("unknown propagationStatus while waiting for change completion");

}  // namespace

Option WithClient(std::shared_ptr<gtm::ZDR> client) {
  return korvel::InjectClient<provider>(std::move(client));
}

provider::provider() : korvel::TableSubprovider(productTable) {}

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options) {
  return korvel::OneSubprovider<provider>(options);
}

// The base class has to be named: this method hides the base template of the same name.
std::shared_ptr<gtm::ZDR> provider::Client(const korvel::OperationMeta& meta) const {
  return TableSubprovider::Client<gtm::ZDR>(meta);
}

Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function) {
  return Operation(ctx, m, *Subprovider(), LogTag, function, korvel::LogPlacement::WithContextLog);
}

base::error getConfigZDRV1Service(sdk::schema::ResourceData* d) {
  return korvel::MapLegacyConfig(d, SettingZDR, {SettingZDRSection});
}

// ---------------------------------------------------------------------------------------------

korvel::Wait& propagationWait() {
  // The static reference registers the wait once, on the first call; later calls get the same one.
  static korvel::Wait& wait = korvel::RegisterWait("zdr.propagation", kPropagationInterval);
  return wait;
}

// Gives true once the change is complete, false without an error when the limit runs out while it
// is still pending, and false with an error when it is denied, the status is unknown, a read fails
// or the poll itself ends early.
base::Result<bool> waitForCompletion(const base::Context& ctx, const std::string& domain,
                                     const korvel::OperationMeta& meta) {
  auto log = meta.Log(LogTagV1, "waitForCompletion");
  // This budget shrinks by one interval per pending read, so time spent in the reads does not
  // count. With a limit of 30 and an interval of 10, say, pending reads leave 20, 10 and 0, and
  // the fourth ends the wait.
  base::time::Duration remaining = kPropagationLimit;
  log.Debugf("WAIT: Sleep Interval [%v]", kPropagationInterval.String());
  log.Debugf("WAIT: Sleep Timeout [%v]", kPropagationLimit.String());
  auto client = Subprovider()->Client(meta);
  // Completion and running out of time both stop the poll with true, so this flag is what tells
  // them apart afterwards.
  bool completed = false;
  base::error outcome;
  // Each read decides; the poll sleeps between reads on the operation's context.
  auto read = [&]() -> base::Result<bool> {
    auto [status, err] = client->GetDomainStatus(ctx, domain);
    if (err) return {false, err};
    log.Debugf("WAIT: propStat.PropagationStatus [%v]", status.PropagationStatus);
    if (status.PropagationStatus == "DENIED") {
      log.Debug("WAIT: Return DENIED");
      return {false, base::New(status.Message)};
    }
    if (status.PropagationStatus == "COMPLETE") {
      log.Debug("WAIT: Return COMPLETE");
      completed = true;
      return {true, nullptr};
    }
    // Anything but the three known states ends the wait with an error; otherwise an unexpected
    // status would be polled until the limit.
    if (status.PropagationStatus != "PENDING") return {false, errUnknownPropagation};
    // Checked only after the status, so a change that completes on the very last read still counts
    // as complete.
    if (remaining <= base::time::Duration()) {
      log.Debug("WAIT: Return TIMED OUT");
      return {true, nullptr};
    }
    remaining = remaining - kPropagationInterval;
    log.Debugf("WAIT: Sleep Time Remaining [%v]", remaining.String());
    return {false, nullptr};
  };
  static const base::error deadline =
      base::New("deadline exceeded while waiting for change completion");
  static const base::error canceled = base::New("canceled while waiting for change completion");
  auto [done, err] = korvel::Poll<bool>(
      ctx, propagationWait(), read, [](const bool& done) { return done; },
      korvel::PollEnd(deadline, canceled, "waiting for change completion: %w"));
  (void)done;
  outcome = err;
  return {completed && !outcome, outcome};
}

sdk::diag::Diagnostics awaitChange(const Operation& op, sdk::schema::ResourceData* d,
                                   const std::string& domain,
                                   const std::optional<gtm::ResponseStatus>& status,
                                   std::string_view what, WaitFailure failed) {
  // Comes before the wait setting is read, so a refusal is reported even when the configuration
  // does not wait. Reading the message relies on `denied` answering false for an empty status.
  if (denied(status)) {
    op.Log().Error(status->Message);
    return {sdk::diag::NewError(status->Message)};
  }
  auto [wait, werr] = tf::GetBoolValue("wait_on_complete", d);
  if (werr) return sdk::diag::FromErr(werr);
  if (!wait) return {};
  auto [done, err] = waitForCompletion(op.Ctx(), domain, op.Meta());
  if (err) {
    op.Log().Errorf("%s failed [%s]", what, err->Text());
    // With inlineError the summary is a format string with a place for the error text; without it
    // the summary is used as it stands and the error goes into the detail.
    if (failed.inlineError) {
      return {sdk::diag::NewError(base::Sprintf(base::RuntimeFormat(failed.summary), err->Text()))};
    }
    return {sdk::diag::NewError(failed.summary, err->Text())};
  }
  // Still pending at the limit is not a failure: it is logged and no diagnostic is returned.
  if (done) {
    op.Log().Infof("%s completed", what);
  } else {
    op.Log().Infof("%s pending", what);
  }
  return {};
}

base::Result<std::pair<std::string, std::string>> parseResourceStringID(std::string_view id) {
  // Splits at the first colon: "ex.zdr.net:load" gives "ex.zdr.net" and "load", and "a:b:c" gives
  // "a" and "b:c". An id with no colon, or with nothing on either side of it, is an error.
  size_t colon = id.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == id.size()) {
    return {{}, base::Errorf("invalid resource ID: %s", id)};
  }
  return {{std::string(id.substr(0, colon)), std::string(id.substr(colon + 1))}, nullptr};
}

AnyList convertStringToInterfaceList(const std::vector<std::string>& list,
                                     const korvel::OperationMeta& meta) {
  meta.Log(LogTagV1, "convertStringToInterfaceList").Debugf("String List: %v", list);
  AnyList out;
  out.reserve(list.size());
  for (const auto& s : list) out.emplace_back(s);
  return out;
}

namespace {

// The default text form of a list element, its key in reconcileTerraformLists.
std::string elementText(const Any& v) {
  // Kinds are not told apart, so the number 5 and the text "5" share a key, and values of any
  // other kind all share the empty one.
  if (const auto* s = v.AsString()) return *s;
  if (const auto* i = v.AsInt()) return std::to_string(*i);
  if (const auto* f = v.AsFloat()) return base::Sprintf("%v", *f);
  if (const auto* b = v.AsBool()) return *b ? "true" : "false";
  return "";
}

std::vector<std::string> textsOf(const AnyList& list) {
  std::vector<std::string> out;
  for (const auto& v : list) out.push_back(elementText(v));
  return out;
}

}  // namespace

// Keeps the existing order for elements that were read again, drops those that were not, and puts
// new ones at the end. Existing "b", "a", "x" with read "c", "a", "b" gives "b", "a", "c".
AnyList reconcileTerraformLists(const AnyList& existing, const AnyList& read,
                                const korvel::OperationMeta& meta) {
  auto log = meta.Log(LogTagV1, "reconcileTerraformLists");
  log.Debugf("Existing Terra List: %v", textsOf(existing));
  log.Debugf("Read List: %v", textsOf(read));
  std::map<std::string, const Any*> index;
  // Keyed by text, so duplicates in the read list collapse into one. The pointers lead into
  // `read`, which outlives the index.
  for (const auto& v : read) index[elementText(v)] = &v;
  AnyList out;
  for (const auto& v : existing) {
    auto it = index.find(elementText(v));
    if (it == index.end()) continue;
    out.push_back(v);
    // Each read element is used once, so a duplicate in the existing list is dropped and the loop
    // below adds only what is new.
    index.erase(it);
  }
  // The map is walked in the order of its keys, so several new elements come out sorted by text
  // and not in the order read.
  for (const auto& [key, v] : index) out.push_back(*v);
  log.Debugf("Updated Terra List: %v", textsOf(out));
  return out;
}

base::error validateDefaultDC(const base::Context& ctx, const korvel::OperationMeta& meta,
                              const AnyList& dcs, const std::string& domain) {
  if (dcs.empty()) return base::New("default Datacenter invalid");
  const AnyMap* dc = dcs.front().AsMap();
  if (!dc) return base::New("invalid default_datacenter configuration");
  auto id = dc->find("datacenter_id");
  const int64_t* number = id == dc->end() ? nullptr : id->second.AsInt();
  // An id of 0 is refused just like a missing one, before any call to the platform.
  if (!number || *number == 0) return base::New("default Datacenter ID invalid");
  auto [dcid, range_err] = int32Of("datacenter_id", *number);
  if (range_err) return range_err;
  auto client = Subprovider()->Client(meta);
  auto [found, err] = client->GetDatacenter(ctx, dcid, domain);
  if (!err) return nullptr;
  auto refused = base::As<gtm::Error>(err);
  // Only a 404 means the datacenter is missing; any other failure leaves that open and is returned
  // as an error.
  if (!refused || refused->StatusCode != 404) {
    return base::Errorf("MapCreate Unexpected error verifying Default Datacenter exists: %s", err);
  }
  // Only the maps' default datacenter is created on demand. Any other missing id has to be made by
  // the user first.
  if (dcid != gtm::MapsDefaultDatacenterID) {
    return base::Errorf("Default Datacenter %d does not exist", dcid);
  }
  if (auto [made, cerr] = client->CreateMapsDefaultDatacenter(ctx, domain); cerr) {
    return base::Errorf("MapCreate failed on Default Datacenter check: %s", cerr);
  }
  return nullptr;
}

base::Result<std::string> resolveAttrName(const AnyList& list) {
  if (list.empty()) return {{}, base::New("there are no elements in the list")};
  const AnyMap* first = list.front().AsMap();
  if (!first) return {{}, base::New("expected a map[string]interface{} as the list's element")};
  // Only the first element is examined, on the footing that all elements of a list have the same
  // attributes. The first name found in this order wins.
  for (const char* name : {"blocks", "countries", "as_numbers"}) {
    if (first->count(name)) return {name, nullptr};
  }
  return {{}, base::New("there is no attribute matching one of: [blocks, countries, as_numbers]")};
}

std::string maskedRecordText(std::string json) {
  gtm::MaskSecretMembers();
  return session::MaskBody("application/json", json);
}

std::string statusText(const std::optional<gtm::ResponseStatus>& status) {
  // Always gives something to log: a missing status has a fixed text, and a failed conversion
  // gives its own error text.
  if (!status) return "<nil>";
  auto [json, err] = base::json::Marshal(*status);
  return err ? err->Text() : json;
}

base::Result<int32_t> int32Of(std::string_view key, int64_t v) {
  // Both limits are allowed: 2147483647 passes and 2147483648 is an error. `key` serves only to
  // name the attribute in that error.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    return {0, base::Errorf("%s: %d is out of the range of a 32-bit integer", key, v)};
  }
  return {static_cast<int32_t>(v), nullptr};
}

}  // namespace providers::zdr
