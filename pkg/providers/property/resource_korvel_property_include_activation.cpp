/*
 * Keeps one version of an include active on one network by sending activation and deactivation
 * requests and waiting for how they end. Create and update share one upsert: it waits until
 * nothing is pending on the network, sends nothing when the wanted version is already active, and
 * sets the identifier only after success. Both then finish with the read, which fills the state
 * from the latest active record. Delete takes the same steps with a deactivation. The colon-joined
 * identifier is what carries the key from one call to the next, so its writer and its parser must
 * agree on the order of the parts.
 */
#include "pkg/providers/property/resource_korvel_property_include_activation.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/session.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/property/compliance_record.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/resource_korvel_property_include.h"
#include "pkg/providers/property/vobo_errors.h"
#include "sdk/validation/validation.h"

namespace providers::property {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

constexpr char includePrefix[] = "inc_";

// Passed to Errorf as the format itself, so a percent sign added to this text would be read as a
// format verb.
constexpr char attributesNeedVersionChange[] =
    "attributes such as 'note', 'notify_emails', 'auto_acknowledge_rule_warnings', "
    "'compliance_record' cannot be updated after resource creation without 'version' attribute "
    "modification";

// An empty string counts as blank too, because the search then finds no character at all.
bool blank(const std::string& s) {
  return s.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
}

// Joins the parts in the order the parser expects, such as "ctr_1:grp_2:inc_3:STAGING". The
// version is left out, so moving to another version keeps the identifier.
std::string resourceID(const propertyIncludeActivationData& data) {
  return base::Sprintf("%s:%s:%s:%s", data.contractID, data.groupID, data.includeID, data.network);
}

}  // namespace

base::time::Duration readTimeoutFromEnvOrDefault(const char* name,
                                                 base::time::Duration default_timeout) {
  auto log = korvel::Log("readTimeoutFromEnvOrDefault");
  base::time::Duration timeout = default_timeout;
  const char* raw = std::getenv(name);
  // getenv gives null for an unset variable, and a std::string must not be built from null. Unset
  // and empty then take the same path and keep the default silently.
  std::string value = raw ? raw : "";
  if (!value.empty()) {
    long long minutes = 0;
    const char* first = value.data();
    const char* last = value.data() + value.size();
    // from_chars takes a minus sign but no plus sign, so "+5" is read from the "5". A lone "+" is
    // left in place and fails as invalid syntax.
    if (*first == '+' && value.size() > 1) ++first;
    auto [end, ec] = std::from_chars(first, last, minutes);
    // from_chars stops without an error at the first character it cannot use: "4.5" yields 4 and
    // "7m" yields 7. Only the comparison of end with last catches these.
    if (ec != std::errc() || end != last) {
      std::string reason =
          ec == std::errc::result_out_of_range ? "value out of range" : "invalid syntax";
      log.Errorf("Provided timeout value %q is not a valid number: %s", value,
                 base::Sprintf("strconv.Atoi: parsing %q: %s", value, reason));
    } else if (minutes <= 0 || minutes > 1000000000LL) {
      // A time-out that has already passed would end every operation before its first request.
      log.Warnf("Provided timeout value %q is not a positive number of minutes", value);
    } else {
      timeout = base::time::Minute * minutes;
    }
  }
  // Reached on every path, so the log shows the time-out in force even after a refused setting.
  log.Infof("using activation timeout value of %d minutes",
            timeout.Nanoseconds() / base::time::Minute.Nanoseconds());
  return timeout;
}

std::shared_ptr<sdk::schema::Resource> resourcePropertyIncludeActivation() {
  auto r = std::make_shared<sdk::schema::Resource>();
  auto& s = r->Schema;
  s["include_id"] = prefixedID(includePrefix, "The unique identifier of the include", true);
  s["contract_id"] =
      prefixedID(ContractPrefix, "The contract under which the include is activated", true);
  s["group_id"] = prefixedID(GroupPrefix, "The group under which the include is activated", true);
  // Has no ForceNew, unlike the network: a new version goes through the update, which activates it
  // without replacing the resource.
  s["version"] = Schema{.Type = sdk::schema::TypeInt,
                        .Required = true,
                        .Description = "The version of the include to activate on the network"};
  // The network is part of the identifier, so changing it replaces the resource. The final false
  // keeps the check case-sensitive.
  s["network"] =
      Schema{.Type = sdk::schema::TypeString,
             .Required = true,
             .ForceNew = true,
             .Description = "The network for which the activation will be performed",
             .ValidateDiagFunc = sdk::validation::ToDiagFunc(sdk::validation::StringInSlice(
                 {std::string(vobo::ActivationNetworkStaging.value),
                  std::string(vobo::ActivationNetworkProduction.value)},
                 false))};
  s["notify_emails"] =
      Schema{.Type = sdk::schema::TypeSet,
             .Required = true,
             .Description = "The list of email addresses to notify about an activation status",
             .Elem = sdk::schema::Elem(sdk::schema::TypeString),
             .MinItems = 1};
  // The empty default equals what the read stores for a blank note, so leaving the note out shows
  // no difference.
  s["note"] =
      Schema{.Type = sdk::schema::TypeString,
             .Optional = true,
             .Default = Any(std::string()),
             .Description = "The note to assign to a log message of the activation request"};
  s["auto_acknowledge_rule_warnings"] = Schema{
      .Type = sdk::schema::TypeBool,
      .Optional = true,
      .Default = Any(false),
      .Description = "Automatically acknowledge all rule warnings for activation and continue"};
  // Filled in by the read alone, and an empty string when the response carries no validations.
  s["validations"] = Schema{.Type = sdk::schema::TypeString,
                            .Computed = true,
                            .Description = "The validation information in JSON format"};
  s["compliance_record"] = complianceRecordSchema();

  r->CreateContext = resourcePropertyIncludeActivationCreate;
  r->ReadContext = resourcePropertyIncludeActivationRead;
  r->UpdateContext = resourcePropertyIncludeActivationUpdate;
  r->DeleteContext = resourcePropertyIncludeActivationDelete;
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = resourcePropertyIncludeActivationImport};
  // Only Default is set, so no operation has a time-out of its own. The variable is read at
  // declaration, and changing it later does not affect a resource already built.
  r->Timeouts = sdk::schema::ResourceTimeout{
      .Default = readTimeoutFromEnvOrDefault(includeActivationTimeoutEnv,
                                             includeActivationDefaultTimeout)};
  return r;
}

// Collects what the requests are built from. The version, the note and the compliance record may
// be missing; an error on any other attribute ends the call.
base::Result<propertyIncludeActivationData> populateFromResource(ResourceData* d) {
  propertyIncludeActivationData data;
  for (auto [key, prefix, out] :
       {std::tuple{"include_id", std::string_view(includePrefix), &data.includeID},
        std::tuple{"contract_id", ContractPrefix, &data.contractID},
        std::tuple{"group_id", GroupPrefix, &data.groupID}}) {
    // Values with and without the prefix lead to the same key: "1" becomes "inc_1", and "inc_1"
    // stays as it is.
    auto [value, err] = tf::GetStringValue(key, d);
    if (err) return {{}, err};
    *out = value.starts_with(prefix) ? value : std::string(prefix) + value;
  }
  auto [network, nerr] = tf::GetStringValue("network", d);
  if (nerr) return {{}, nerr};
  data.network = std::move(network);

  auto [version, verr] = tf::GetIntValue("version", d);
  if (verr && !base::Is(verr, tf::ErrValueMissing)) return {{}, verr};
  data.version = static_cast<int64_t>(version);

  auto [emails, eerr] = tf::GetSetValue("notify_emails", d);
  if (eerr) return {{}, eerr};
  data.notifyEmails = tf::SetToStringSlice(emails);

  auto [note, note_err] = tf::GetStringValue("note", d);
  if (note_err && !base::Is(note_err, tf::ErrValueMissing)) return {{}, note_err};
  data.note = std::move(note);

  auto [ack, ack_err] = tf::GetBoolValue("auto_acknowledge_rule_warnings", d);
  if (ack_err) return {{}, ack_err};
  data.autoAcknowledgeWarnings = ack;

  // A missing record is accepted here whatever the network. On production the API itself refuses a
  // request that needs one.
  auto [record, rerr] = tf::GetListValue("compliance_record", d);
  if (rerr && !base::Is(rerr, tf::ErrValueMissing)) return {{}, rerr};
  data.complianceRecord = std::move(record);
  return {std::move(data), nullptr};
}

base::Result<propertyIncludeActivationID> parsePropertyIncludeActivationResourceID(
    std::string_view id) {
  // Only the number of parts is checked: ":::" passes with four empty parts, while three or five
  // parts are an error that quotes the identifier.
  auto [parts, err] = korvel::SplitImportID(
      id, ':', 4, base::Sprintf("invalid include activation identifier: %s", std::string(id)));
  if (err) return {{}, err};
  // Filled by position, so the struct's fields must stay in the order contract, group, include,
  // network.
  return {{parts[0], parts[1], parts[2], parts[3]}, nullptr};
}

base::error resourcePropertyIncludeActivationUpsert(const base::Context& ctx, ResourceData* d,
                                                    vobo::VOBO& client) {
  auto log = korvel::Log("resourcePropertyIncludeActivationUpsert");
  auto [data, err] = populateFromResource(d);
  if (err) return err;

  log.Debug("waiting for pending activations");
  // Must come before the check below: an activation still under way could change which version is
  // active after the check had looked.
  if (auto wait_err = waitUntilNoPendingActivationInNetwork(ctx, client, data)) return wait_err;

  log.Debug("checking if include version is already active");
  auto [active, active_err] =
      isLatestActiveExpectedWithActivationType(ctx, client, data, vobo::ActivationTypeActivate);
  // Having no activation yet is normal for a first create, so this one error does not end the
  // call.
  if (active_err && !base::Is(active_err, ErrNoLatestIncludeActivation)) return active_err;
  if (active) {
    log.Debug("include version already active");
    // Nothing is sent, but the identifier is still needed: the read that follows parses it, and an
    // empty one would be refused.
    d->SetId(resourceID(data));
    return nullptr;
  }

  log.Debug("creating new activation");
  auto [activation_id, create_err] = createNewActivation(ctx, client, data);
  if (create_err) return create_err;
  log.Debug("waiting for pending activations");
  // Listed is not yet active: the request can still end as FAILED or ABORTED, which comes back
  // here as an error.
  if (auto wait_err = waitForActivationOutcome(ctx, client, data.includeID, activation_id)) {
    return wait_err;
  }
  // Set only after the wait succeeded, so a failed create leaves no resource in the state.
  d->SetId(resourceID(data));
  return nullptr;
}

Diagnostics resourcePropertyIncludeActivationCreate(const base::Context& ctx, ResourceData* d,
                                                    const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePropertyIncludeActivationCreate",
                           korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Create property include activation");
  if (auto err = resourcePropertyIncludeActivationUpsert(op.Ctx(), d, op.API())) {
    return sdk::diag::FromErr(err);
  }
  // Gets the caller's ctx and m, not those of op, because the read begins an operation of its own.
  return resourcePropertyIncludeActivationRead(ctx, d, m);
}

Diagnostics resourcePropertyIncludeActivationRead(const base::Context& ctx, ResourceData* d,
                                                  const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePropertyIncludeActivationRead",
                           korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading property include activation");

  // The identifier is the only input, so the read also works straight after an import, before the
  // other attributes are known.
  auto [key, id_err] = parsePropertyIncludeActivationResourceID(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);

  // With no active record on the network this is an error, not a removal from the state.
  auto [resp, err] = getLatestActiveIncludeActivationResponseInNetwork(op.Ctx(), op.API(), key);
  if (err) return sdk::diag::FromErr(err);
  const vobo::IncludeActivation& a = resp.Activation;
  // The latest record in force is a deactivation, so no version is active. Clearing the identifier
  // drops the resource from the state, and the next plan creates it again.
  if (a.ActivationType == vobo::ActivationTypeDeactivate) {
    op.Log().Info("include is deactivated, needs recreation");
    d->SetId("");
    return {};
  }

  std::string validations;
  if (resp.Validations) {
    auto [text, verr] = base::json::Marshal(*resp.Validations);
    if (verr) return sdk::diag::FromErr(verr);
    validations = std::move(text);
  }
  sdk::schema::AnyList emails;
  for (const auto& e : a.NotifyEmails) emails.push_back(Any(e));
  // Values come from the response, so a version activated elsewhere shows up as a difference. The
  // acknowledgement flag and the compliance record are not written and keep their earlier values.
  if (auto set_err = tf::SetAttrs(d, {{"include_id", Any(a.IncludeID)},
                                      {"contract_id", Any(resp.ContractID)},
                                      {"group_id", Any(resp.GroupID)},
                                      {"version", Any(a.IncludeVersion)},
                                      {"network", Any(std::string(a.Network.value))},
                                      {"notify_emails", Any(std::move(emails))},
                                      {"note", Any(blank(a.Note) ? std::string() : a.Note)},
                                      {"validations", Any(validations)}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

Diagnostics resourcePropertyIncludeActivationUpdate(const base::Context& ctx, ResourceData* d,
                                                    const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePropertyIncludeActivationUpdate",
                           korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating property include activation");

  // These attributes travel only with an activation request, and the upsert sends none for a
  // version already active. Changing the note at version 2 is therefore refused, while the same
  // change together with version 3 goes through.
  if (d->HasChanges(
          {"note", "notify_emails", "auto_acknowledge_rule_warnings", "compliance_record"}) &&
      !d->HasChange("version")) {
    return sdk::diag::Errorf(attributesNeedVersionChange);
  }
  if (auto err = resourcePropertyIncludeActivationUpsert(op.Ctx(), d, op.API())) {
    return sdk::diag::FromErr(err);
  }
  return resourcePropertyIncludeActivationRead(ctx, d, m);
}

Diagnostics resourcePropertyIncludeActivationDelete(const base::Context& ctx, ResourceData* d,
                                                    const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePropertyIncludeActivationDelete",
                           korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deactivating property include");
  auto [data, err] = populateFromResource(d);
  if (err) return sdk::diag::FromErr(err);

  op.Log().Debug("waiting for pending (de)activations");
  if (auto wait_err = waitUntilNoPendingActivationInNetwork(op.Ctx(), op.API(), data)) {
    return sdk::diag::FromErr(wait_err);
  }
  // Unlike in the upsert, every error ends the call here. A repeated destroy finds the
  // deactivation of this version in force and sends nothing.
  auto [deactivated, check_err] = isLatestActiveExpectedWithActivationType(
      op.Ctx(), op.API(), data, vobo::ActivationTypeDeactivate);
  if (check_err) return sdk::diag::FromErr(check_err);
  if (deactivated) {
    op.Log().Debug("include version already deactivated");
    return {};
  }

  op.Log().Debug("creating new deactivation");
  // Deactivates the version held in the state, which is the one last activated or read.
  auto [deactivation_id, create_err] = createNewDeactivation(op.Ctx(), op.API(), data);
  if (create_err) return sdk::diag::FromErr(create_err);
  op.Log().Debug("waiting for pending deactivation");
  // The destroy succeeds only once the deactivation has taken effect; a failed one is returned as
  // an error.
  if (auto wait_err =
          waitForActivationOutcome(op.Ctx(), op.API(), data.includeID, deactivation_id)) {
    return sdk::diag::FromErr(wait_err);
  }
  return {};
}

base::Result<sdk::schema::ResourceDataList> resourcePropertyIncludeActivationImport(
    const base::Context& ctx, std::shared_ptr<ResourceData> d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePropertyIncludeActivationImport");
  if (!op) return {{}, op.Err()};
  op.Log().Debug("Importing property include activation");

  auto [key, err] = parsePropertyIncludeActivationResourceID(d->Id());
  if (err) return {{}, err};
  // Stores just the key; the version, note and addresses come from the read that follows. The flag
  // is set to its default here because the read never writes it.
  if (auto set_err = tf::SetAttrs(d.get(), {{"contract_id", Any(key.contractID)},
                                            {"group_id", Any(key.groupID)},
                                            {"include_id", Any(key.includeID)},
                                            {"network", Any(key.network)},
                                            {"auto_acknowledge_rule_warnings", Any(false)}})) {
    return {{}, set_err};
  }
  // Hands back the same object with its identifier unchanged, ready for the read to parse.
  return {{d}, nullptr};
}

}  // namespace providers::property
