// "korvel_travenor": one log stream, its destination connector and whether it is active. The
// platform activates and deactivates asynchronously; the operations poll the stream's status.
#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/log/log.h"
#include "base/time/time.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/travenor/connectors.h"
#include "pkg/providers/travenor/provider.h"
#include "pkg/tools/tools.h"
#include "sdk/customdiff/customdiff.h"

namespace providers::travenor {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

constexpr std::string_view statusActivating = "ACTIVATING";
constexpr std::string_view statusActivated = "ACTIVATED";
constexpr std::string_view statusDeactivating = "DEACTIVATING";
constexpr std::string_view statusDeactivated = "DEACTIVATED";
constexpr std::string_view statusInactive = "INACTIVE";

constexpr std::string_view defaultFilePrefix = "vj";
constexpr std::string_view defaultFileSuffix = "trv";

// A status the delete does not know how to leave: the stream stays, in state and on the
// platform, rather than being forgotten without a delete request.
constexpr const char* deleteUnknownStatus = "cannot delete stream #%d in activation status %q";

korvel::Wait& streamStatusWait() {
  static korvel::Wait& wait =
      korvel::RegisterWait("travenor.stream_status", base::time::Second * 600);
  return wait;
}

constexpr korvel::LogPlacement streamLogPlacement = korvel::LogPlacement::WithContextLog;

// strconv.ParseInt's failure texts.
base::Result<int64_t> parseStreamID(const std::string& id) {
  int64_t n = 0;
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
  if (ec == std::errc::result_out_of_range) {
    return {0, base::Errorf("strconv.ParseInt: parsing %q: value out of range", id)};
  }
  if (id.empty() || ec != std::errc() || end != id.data() + id.size()) {
    return {0, base::Errorf("strconv.ParseInt: parsing %q: invalid syntax", id)};
  }
  return {n, nullptr};
}

std::string cutPrefix(std::string s, std::string_view prefix) {
  if (s.starts_with(prefix)) s.erase(0, prefix.size());
  return s;
}

base::Result<trv::DetailedStreamVersion> waitForStreamStatusChange(
    const base::Context& ctx, trv::TRV& client, int64_t streamID,
    std::vector<std::string_view> statuses) {
  const std::set<std::string_view> wanted(statuses.begin(), statuses.end());
  return korvel::Poll<trv::DetailedStreamVersion>(
      ctx, streamStatusWait(), [&]() { return client.GetStream(ctx, {.StreamID = streamID}); },
      [&](const trv::DetailedStreamVersion& s) { return wanted.contains(s.ActivationStatus); },
      [](const base::error& cause) {
        return base::Errorf("change status context terminated: %w", cause);
      });
}

// The configuration that create and update send. Update sends no group, and a changed contract
// as configured; an unchanged one as the platform holds it, since the state may hold the
// configured text of it.
base::Result<trv::StreamConfiguration> streamConfiguration(ResourceData* d, bool create,
                                                           const std::string& heldContract = {}) {
  trv::StreamConfiguration c;
  auto [configSet, cerr] = tf::GetSetValue("config", d);
  if (cerr) return {{}, cerr};
  auto [config, gerr] = GetConfig(configSet);
  if (gerr) return {{}, gerr};
  c.Config = std::move(config);
  auto [contract, kerr] = tf::GetStringValue("contract_id", d);
  if (kerr) return {{}, kerr};
  if (create) {
    c.ContractID = cutPrefix(std::move(contract), "ctr_");
  } else {
    c.ContractID = d->HasChange("contract_id") ? std::move(contract) : heldContract;
  }
  auto [fields, ferr] = tf::GetListValue("dataset_fields_ids", d);
  if (ferr) return {{}, ferr};
  c.DatasetFieldIDs = tf::ConvertListOfIntToInt64(fields);
  auto [emails, eerr] = tf::GetListValue("email_ids", d);
  if (eerr && !base::Is(eerr, tf::ErrValueMissing)) return {{}, eerr};
  for (const auto& e : emails) {
    if (!c.EmailIDs.empty()) c.EmailIDs += ",";
    if (const std::string* s = e.AsString()) c.EmailIDs += *s;
  }
  if (create) {
    auto [group, rerr] = tf::GetStringValue("group_id", d);
    if (rerr) return {{}, rerr};
    auto [groupID, perr] = tools::GetIntID(group, "grp_");
    if (perr) return {{}, perr};
    c.GroupID = groupID;
  }
  auto [properties, lerr] = tf::GetListValue("property_ids", d);
  if (lerr) return {{}, lerr};
  auto [propertyIDs, pierr] = GetPropertiesList(properties);
  if (pierr) return {{}, pierr};
  c.PropertyIDs = std::move(propertyIDs);
  for (auto [key, target] :
       {std::pair{"stream_name", &c.StreamName}, std::pair{"stream_type", &c.StreamType},
        std::pair{"template_name", &c.TemplateName}}) {
    auto [v, err] = tf::GetStringValue(key, d);
    if (err) return {{}, err};
    *target = std::move(v);
  }
  auto [connectors, oerr] = GetConnectors(d, connectorBlockNames);
  if (oerr) return {{}, oerr};
  c.Connectors = std::move(connectors);
  return {std::move(c), nullptr};
}

// The property rule that turns logging on for the stream, laid out as the platform's rule
// editor shows it.
std::string voboJSON(int64_t streamID) {
  return base::Sprintf(
      "\n{\n    \"name\": \"Travenor Rule\",\n    \"children\": [],\n    \"behaviors\": [\n"
      "        {\n            \"name\": \"travenor\",\n            \"options\": {\n"
      "                \"streamType\": \"LOG\",\n                \"logEnabled\": true,\n"
      "                \"logStreamName\": %d,\n                \"samplingPercentage\": 100\n"
      "            }\n        }\n    ],\n    \"criteria\": [],\n"
      "    \"criteriaMustSatisfy\": \"all\"\n}\n",
      streamID);
}

Diagnostics resourceTravenorRead(const base::Context& ctx, ResourceData* d, const std::any& m);

Diagnostics resourceTravenorCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "Travenor", "resourceTravenorCreate", streamLogPlacement);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating stream");
  auto [active, aerr] = tf::GetBoolValue("active", d);
  if (aerr) return sdk::diag::FromErr(aerr);
  auto [config, err] = streamConfiguration(d, true);
  if (err) return sdk::diag::FromErr(err);
  config.ActivateNow = active;
  auto [made, cerr] = op.API().CreateStream(op.Ctx(), {std::move(config)});
  if (cerr) return sdk::diag::FromErr(cerr);
  const int64_t streamID = made.StreamVersionKey.StreamID;
  d->SetId(std::to_string(streamID));
  if (active) {
    auto [_, werr] = waitForStreamStatusChange(op.Ctx(), op.API(), streamID, {statusActivated});
    if (werr) return sdk::diag::FromErr(werr);
  }
  return resourceTravenorRead(ctx, d, m);
}

Diagnostics resourceTravenorRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "Travenor", "resourceTravenorRead", streamLogPlacement);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading a stream");
  auto [streamID, perr] = parseStreamID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  auto [s, err] = op.API().GetStream(op.Ctx(), {.StreamID = streamID});
  if (err) return sdk::diag::FromErr(err);

  std::vector<std::string> emails;
  for (size_t start = 0; !s.EmailIDs.empty();) {
    size_t comma = s.EmailIDs.find(',', start);
    emails.push_back(s.EmailIDs.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::map<std::string, Any> attrs = {
      {"active", Any(s.ActivationStatus == statusActivated)},
      {"contract_id", Any(s.ContractID)},
      {"created_by", Any(s.CreatedBy)},
      {"created_date", Any(s.CreatedDate)},
      {"dataset_fields_ids", Any(DataSetFieldsToList(s.Datasets))},
      {"email_ids", Any(emails)},
      {"group_id", Any(std::to_string(s.GroupID))},
      {"group_name", Any(s.GroupName)},
      {"modified_by", Any(s.ModifiedBy)},
      {"modified_date", Any(s.ModifiedDate)},
      {"vobo_json", Any(voboJSON(s.StreamID))},
      {"product_id", Any(s.ProductID)},
      {"product_name", Any(s.ProductName)},
      {"property_ids", Any(PropertyToList(s.Properties))},
      {"stream_name", Any(s.StreamName)},
      {"stream_type", Any(s.StreamType)},
      {"stream_version_id", Any(s.StreamVersionID)},
      {"template_name", Any(s.TemplateName)},
  };
  auto [block, berr] = ConnectorToMap(s.Connectors, d);
  if (berr) return sdk::diag::FromErr(berr);
  if (!block.block.empty()) {
    attrs[block.block] = Any(AnyList{Any(std::move(block.attrs))});
    for (std::string_view name : connectorsWithDefaultFileNames) {
      if (name != block.block) continue;
      s.Config.UploadFilePrefix = defaultFilePrefix;
      s.Config.UploadFileSuffix = defaultFileSuffix;
    }
  }
  attrs["config"] = Any(AnyList{Any(AnyMap{
      {"delimiter", Any(s.Config.Delimiter.value_or(""))},
      {"format", Any(s.Config.Format)},
      {"frequency", Any(AnyList{Any(AnyMap{{"time_in_sec", Any(s.Config.Frequency.TimeInSec)}})})},
      {"upload_file_prefix", Any(s.Config.UploadFilePrefix)},
      {"upload_file_suffix", Any(s.Config.UploadFileSuffix)},
  })});
  if (auto serr = tf::SetAttrs(d, attrs)) return sdk::diag::FromErr(serr);
  return {};
}

// The attributes a new version saves: every one the configuration sets but `active`.
constexpr std::string_view detailAttributes[] = {"config",      "contract_id", "dataset_fields_ids",
                                                 "email_ids",   "group_id",    "property_ids",
                                                 "stream_name", "stream_type", "template_name"};

// Whether an attribute other than `active` has a change.
template <class Data>
bool detailsChanged(Data* d) {
  for (std::string_view key : detailAttributes) {
    if (d->HasChange(key)) return true;
  }
  for (std::string_view key : connectorBlockNames) {
    if (d->HasChange(key)) return true;
  }
  return false;
}

base::error updateStream(const base::Context& ctx, trv::TRV& client, const korvel::Logger& log,
                         int64_t streamID, const std::string& heldContract, ResourceData* d) {
  if (!detailsChanged(d)) {
    log.Debugf("skipping updating stream #%d details", streamID);
    return nullptr;
  }
  auto [config, err] = streamConfiguration(d, false, heldContract);
  if (err) return err;
  config.ActivateNow = false;
  auto [_, uerr] =
      client.UpdateStream(ctx, {.StreamID = streamID, .StreamConfiguration = std::move(config)});
  log.Debugf("updating stream #%d details", streamID);
  return uerr;
}

base::error activateStream(const base::Context& ctx, trv::TRV& client, const korvel::Logger& log,
                           int64_t streamID) {
  log.Debug("activating stream");
  if (auto [_, err] = client.ActivateStream(ctx, {.StreamID = streamID}); err) return err;
  log.Debugf("waiting for the stream #%d to be activated", streamID);
  return waitForStreamStatusChange(ctx, client, streamID, {statusActivated}).err;
}

base::error deactivateStream(const base::Context& ctx, trv::TRV& client, const korvel::Logger& log,
                             int64_t streamID) {
  log.Debug("deactivating stream");
  if (auto [_, err] = client.DeactivateStream(ctx, {.StreamID = streamID}); err) return err;
  log.Debugf("waiting for the stream #%d to be deactivated", streamID);
  return waitForStreamStatusChange(ctx, client, streamID, {statusDeactivated}).err;
}

Diagnostics resourceTravenorUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "Travenor", "resourceTravenorUpdate", streamLogPlacement);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating stream");
  auto parsed = parseStreamID(d->Id());
  if (parsed.err) return sdk::diag::FromErr(parsed.err);
  const int64_t streamID = parsed.value;
  auto [now, werr] = waitForStreamStatusChange(
      op.Ctx(), op.API(), streamID, {statusDeactivated, statusActivated, statusInactive});
  if (werr) return sdk::diag::FromErr(werr);
  const bool isActive = now.ActivationStatus == statusActivated;
  bool wanted = false;
  if (d->HasChange("active")) {
    const Any planned = d->GetChange("active").second;
    wanted = planned.AsBool() && *planned.AsBool();
  } else {
    auto [v, err] = tf::GetBoolValue("active", d);
    if (err) return sdk::diag::FromErr(err);
    wanted = v;
  }
  const auto& log = op.Log();
  auto awaitActivated = [&]() -> base::error {
    log.Debugf("waiting for stream #%d activation", streamID);
    return waitForStreamStatusChange(op.Ctx(), op.API(), streamID, {statusActivated}).err;
  };
  base::error err;
  if (!isActive) {
    err = updateStream(op.Ctx(), op.API(), log, streamID, now.ContractID, d);
    if (!err && wanted) err = activateStream(op.Ctx(), op.API(), log, streamID);
    if (!err && wanted) err = awaitActivated();
  } else if (wanted) {
    err = updateStream(op.Ctx(), op.API(), log, streamID, now.ContractID, d);
    if (!err) err = awaitActivated();
  } else {
    err = deactivateStream(op.Ctx(), op.API(), log, streamID);
    if (!err) {
      log.Debugf("waiting for stream #%d deactivation", streamID);
      err = waitForStreamStatusChange(op.Ctx(), op.API(), streamID, {statusDeactivated}).err;
    }
    if (!err) err = updateStream(op.Ctx(), op.API(), log, streamID, now.ContractID, d);
  }
  if (err) return sdk::diag::FromErr(err);
  return resourceTravenorRead(ctx, d, m);
}

Diagnostics resourceTravenorDelete(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "Travenor", "resourceTravenorDelete", streamLogPlacement);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting stream");
  auto [streamID, perr] = parseStreamID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  auto [s, err] = op.API().GetStream(op.Ctx(), {.StreamID = streamID});
  if (err) return sdk::diag::FromErr(err);
  std::string status = s.ActivationStatus;
  if (status != statusActivating && status != statusActivated && status != statusDeactivating &&
      status != statusDeactivated && status != statusInactive) {
    return sdk::diag::FromErr(
        base::Errorf(base::RuntimeFormat(deleteUnknownStatus), streamID, status));
  }
  if (status == statusActivating) {
    auto [_, werr] = waitForStreamStatusChange(op.Ctx(), op.API(), streamID, {statusActivated});
    if (werr) return sdk::diag::FromErr(werr);
    status = statusActivated;
  }
  if (status == statusActivated) {
    auto [_, derr] = op.API().DeactivateStream(op.Ctx(), {.StreamID = streamID});
    if (derr) return sdk::diag::FromErr(derr);
    status = statusDeactivating;
  }
  if (status == statusDeactivating) {
    auto [_, werr] = waitForStreamStatusChange(op.Ctx(), op.API(), streamID, {statusDeactivated});
    if (werr) return sdk::diag::FromErr(werr);
  }
  auto [_, derr] = op.API().DeleteStream(op.Ctx(), {.StreamID = streamID});
  if (derr) return sdk::diag::FromErr(derr);
  d->SetId("");
  return {};
}

// Whether the configured file names are known: one taken from another resource is checked at
// the plan made when it is.
bool fileNamesKnown(const sdk::values::Value& config) {
  const sdk::values::Value* block = config.FindAttr("config");
  if (!block) return true;
  if (!block->IsKnown()) return false;
  for (const auto& element : block->Elements()) {
    if (!element.IsKnown()) return false;
    for (const char* key : {"upload_file_prefix", "upload_file_suffix"}) {
      const sdk::values::Value* v = element.FindAttr(key);
      if (v && !v->IsKnown()) return false;
    }
  }
  return true;
}

// Destinations that take only the default file names refuse others at plan time.
base::error validateConfig(const base::Context&, sdk::schema::ResourceDiff* d, const std::any&) {
  if (!fileNamesKnown(d->GetRawConfig())) return nullptr;
  std::string_view chosen;
  for (std::string_view name : connectorsWithDefaultFileNames) {
    const Any v = d->Get(name);
    const sdk::schema::Set* set = v.AsSet();
    if (set && set->Len() > 0) {
      chosen = name;
      break;
    }
  }
  if (chosen.empty()) return nullptr;
  const Any config = d->Get("config");
  const sdk::schema::Set* set = config.AsSet();
  if (!set || set->Len() == 0) return nullptr;
  const auto items = set->List();
  const AnyMap* c = items.front().AsMap();
  if (!c) return nullptr;
  auto text = [c](const char* key) {
    auto it = c->find(key);
    const std::string* s = it == c->end() ? nullptr : it->second.AsString();
    return s ? *s : std::string();
  };
  const std::string prefix = text("upload_file_prefix");
  const std::string suffix = text("upload_file_suffix");
  if (prefix == defaultFilePrefix && suffix == defaultFileSuffix) return nullptr;
  return base::Errorf("upload_file_prefix (%s) / upload_file_suffix (%s) cannot be used with %s",
                      prefix, suffix, chosen);
}

// Whether an attribute other than `active` may change: it changes, or it is configured with a
// value not known yet, which reads as its zero value.
bool detailsMayChange(sdk::schema::ResourceDiff& d) {
  auto may = [&d](std::string_view key) { return tf::MayChange(d, key); };
  return std::ranges::any_of(detailAttributes, may) ||
         std::ranges::any_of(connectorBlockNames, may);
}

// A new version is numbered and stamped by the platform: planned unknown, so the read after
// the update agrees with the plan.
base::error recomputedOnNewVersion(const base::Context&, sdk::schema::ResourceDiff* d,
                                   const std::any&) {
  if (d->Id().empty() || !detailsMayChange(*d)) return nullptr;
  for (const char* key : {"stream_version_id", "modified_by", "modified_date"}) {
    if (auto err = d->SetNewComputed(key)) return err;
  }
  return nullptr;
}

// With a format other than "STRUCTURED" the order of the dataset fields does not matter.
bool isOrderDifferent(const std::string&, const std::string& oldValue, const std::string& newValue,
                      ResourceData* d) {
  auto log = korvel::Log("Travenor", "isOrderDifferent");
  constexpr const char* key = "dataset_fields_ids";
  const bool same = oldValue == newValue;
  auto [configSet, cerr] = tf::GetSetValue("config", d);
  if (cerr) {
    log.Warn("unable to get config for travenor");
    return same;
  }
  auto [config, gerr] = GetConfig(configSet);
  if (gerr) {
    log.Warn("unable to convert config to correct structure");
    return same;
  }
  if (!d->HasChange(key) || config.Format == "STRUCTURED") return same;
  auto [before, after] = d->GetChange(key);
  const AnyList* o = before.AsList();
  if (!o) {
    log.Warnf("%s in state is incorrect", key);
    return same;
  }
  const AnyList* n = after.AsList();
  if (!n) {
    log.Warnf("new %s is incorrect", key);
    return same;
  }
  if (o->size() != n->size()) return same;
  std::set<int64_t> ids;
  for (const auto& v : *o) {
    if (!v.AsInt()) {
      log.Warnf("incorrect type in state's %s", key);
      return same;
    }
    ids.insert(*v.AsInt());
  }
  for (const auto& v : *n) {
    if (!v.AsInt()) {
      log.Warnf("incorrect type in upcoming %s", key);
      return same;
    }
    if (!ids.erase(*v.AsInt())) return false;
  }
  return ids.empty();
}

std::string shownValue(const std::string& key, const Any& v) {
  const std::string* s = v.AsString();
  if (SensitiveConnectorAttribute(key)) return base::log::Mask(s ? *s : v.String());
  return v.String();
}

// Suppresses the whole block's difference when the URL differs only by trailing "/" or "?"
// and nothing else of the block changed.
sdk::schema::SchemaDiffSuppressFunc urlSuppressor(std::string urlAttr) {
  return [urlAttr = std::move(urlAttr)](const std::string& k, const std::string&,
                                        const std::string&, ResourceData* d) {
    auto log = korvel::Log("Travenor", "urlSuppressor");
    if (d->Id().empty()) {
      log.Infof("%s creating resource", k);
      return false;
    }
    const std::string block = k.substr(0, k.find('.'));
    if (!d->HasChange(block)) {
      log.Infof("%s hasn't changed", block);
      return false;
    }
    auto [before, after] = d->GetChange(block);
    const sdk::schema::Set* o = before.AsSet();
    const sdk::schema::Set* n = after.AsSet();
    if (!o || !n || o->Len() != 1 || n->Len() != 1) return false;
    const auto oldItems = o->List();
    const auto newItems = n->List();
    const AnyMap* oldBlock = oldItems.front().AsMap();
    const AnyMap* newMap = newItems.front().AsMap();
    if (!oldBlock || !newMap) return false;
    AnyMap newBlock = *newMap;
    if (auto it = newBlock.find(urlAttr); it != newBlock.end() && it->second.AsString()) {
      std::string url = *it->second.AsString();
      while (!url.empty() && (url.back() == '/' || url.back() == '?')) url.pop_back();
      it->second = Any(url);
    }
    for (const auto& [key, oldValue] : *oldBlock) {
      if (key == "connector_id") continue;
      auto it = newBlock.find(key);
      if (it == newBlock.end()) {
        log.Debug("Change detected");
        return false;
      }
      log.Debugf("Comparing %s - [%v] and [%v]", key, shownValue(key, it->second),
                 shownValue(key, oldValue));
      if (!(it->second == oldValue)) {
        log.Debug("Change detected");
        return false;
      }
    }
    log.Debug("No change detected");
    return true;
  };
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceTravenor() {
  auto r = std::make_shared<sdk::schema::Resource>();
  auto& s = r->Schema;
  auto text = [](const char* description, bool required = true) {
    return Schema{.Type = sdk::schema::TypeString,
                  .Required = required,
                  .Computed = !required,
                  .Description = description};
  };
  s["active"] = Schema{.Type = sdk::schema::TypeBool,
                       .Required = true,
                       .Description = "Whether the stream should be active"};
  sdk::schema::Resource frequency;
  frequency.Schema["time_in_sec"] =
      Schema{.Type = sdk::schema::TypeInt,
             .Required = true,
             .Description =
                 "The number of seconds after which log lines are gathered into a file and "
                 "sent to the destination"};
  sdk::schema::Resource config;
  config.Schema["delimiter"] =
      Schema{.Type = sdk::schema::TypeString,
             .Optional = true,
             .Description = "The delimiter between dataset fields in log lines"};
  config.Schema["format"] = text("The format of the log lines");
  config.Schema["frequency"] =
      Schema{.Type = sdk::schema::TypeSet,
             .Required = true,
             .Description = "How often log lines are collected into files and sent",
             .Elem = sdk::schema::Elem(std::move(frequency)),
             .MaxItems = 1,
             .MinItems = 1};
  config.Schema["upload_file_prefix"] =
      Schema{.Type = sdk::schema::TypeString,
             .Optional = true,
             .Default = Any(std::string(defaultFilePrefix)),
             .Description = "The prefix of the log file names sent to the destination"};
  config.Schema["upload_file_suffix"] =
      Schema{.Type = sdk::schema::TypeString,
             .Optional = true,
             .Default = Any(std::string(defaultFileSuffix)),
             .Description = "The suffix of the log file names sent to the destination"};
  s["config"] = Schema{.Type = sdk::schema::TypeSet,
                       .Required = true,
                       .Description = "The log file settings of the stream",
                       .Elem = sdk::schema::Elem(std::move(config)),
                       .MaxItems = 1,
                       .MinItems = 1};
  s["contract_id"] = text("The contract that has access to the product");
  s["contract_id"].DiffSuppressFunc = tf::FieldPrefixSuppress("ctr_");
  s["created_by"] = text("The user who created the stream", false);
  s["created_date"] = text("When the stream was created", false);
  s["dataset_fields_ids"] =
      Schema{.Type = sdk::schema::TypeList,
             .Required = true,
             .DiffSuppressFunc = isOrderDifferent,
             .Description =
                 "The dataset fields of the template that the stream logs, in the "
                 "order of the fields in the log lines",
             .Elem = sdk::schema::Elem(sdk::schema::TypeInt)};
  s["email_ids"] = Schema{.Type = sdk::schema::TypeList,
                          .Optional = true,
                          .Description = "The addresses notified of activations and deactivations",
                          .Elem = sdk::schema::Elem(Schema{.Type = sdk::schema::TypeString,
                                                           .ValidateDiagFunc = tf::ValidateEmail})};
  s["group_id"] = text(
      "The group that has access to the product and for which the stream was "
      "created");
  s["group_id"].DiffSuppressFunc = tf::FieldPrefixSuppress("grp_");
  s["group_name"] = text("The name of the group", false);
  s["modified_by"] = text("The user who last modified the stream", false);
  s["modified_date"] = text("When the stream was last modified", false);
  s["vobo_json"] = text(
      "A rule in JSON for a property configuration that turns on the travenor behaviour for this "
      "stream",
      false);
  s["product_id"] = text("The product for which the stream was created", false);
  s["product_name"] = text("The name of the product", false);
  s["property_ids"] = Schema{
      .Type = sdk::schema::TypeList,
      .Required = true,
      .Description = "The properties that the stream monitors",
      .Elem = sdk::schema::Elem(Schema{.Type = sdk::schema::TypeString,
                                       .DiffSuppressFunc = tf::FieldPrefixSuppress("prp_")})};
  s["stream_name"] = text("The name of the stream");
  s["stream_type"] = text("The type of the stream");
  s["stream_version_id"] = Schema{.Type = sdk::schema::TypeInt,
                                  .Computed = true,
                                  .Description = "The configuration version of the stream"};
  s["template_name"] = text("The log template of the stream");
  AddConnectorBlocks(s, urlSuppressor("endpoint"));

  r->CreateContext = resourceTravenorCreate;
  r->ReadContext = resourceTravenorRead;
  r->UpdateContext = resourceTravenorUpdate;
  r->DeleteContext = resourceTravenorDelete;
  r->CustomizeDiff = sdk::customdiff::All({validateConfig, recomputedOnNewVersion});
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  r->Timeouts = sdk::schema::ResourceTimeout{.Default = base::time::Hour * 3};
  return r;
}

}  // namespace providers::travenor
