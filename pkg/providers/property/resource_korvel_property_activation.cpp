/*
 * Puts a property version in force on a network through the platform's API and keeps the resource
 * data in step with the answers. Create, Update and Delete settle property, network and version in
 * turn, look for an activation that already serves, send a request only when none does, and poll
 * the result. Create and Update check the rule tree before the lookup and end in storeActivated;
 * Delete ends in waitForDeactivation, which clears the identifier. Read sends no request and
 * follows what the platform reports as active. At plan time planNewActivation marks the values
 * that a new request would replace.
 */
#include "pkg/providers/property/resource_korvel_property_activation.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/session.h"
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/property/activation.h"
#include "pkg/providers/property/compliance_record.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/rule_errors.h"
#include "pkg/providers/property/vobo_errors.h"
#include "sdk/schema/resource_diff.h"

namespace providers::property {

// The loop in waitForDeactivation counts no attempts, so for an activation that reaches no final
// status the end of the context is what stops the wait.
const base::time::Duration propertyActivationTimeout = base::time::Minute * 90;

namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// The fields of one rule problem. The block is built on the first call and then shared by
// rule_errors and rule_warnings, which is why it is handed out as const: a change through one list
// would show in the other.
std::shared_ptr<const sdk::schema::Resource> ruleProblemBlock() {
  static const std::shared_ptr<const sdk::schema::Resource> block = [] {
    auto r = std::make_shared<sdk::schema::Resource>();
    for (const char* key :
         {"type", "title", "detail", "instance", "behavior_name", "error_location"}) {
      r->Schema[key] = Schema{.Type = sdk::schema::TypeString, .Optional = true};
    }
    r->Schema["status_code"] = Schema{.Type = sdk::schema::TypeInt, .Optional = true};
    return std::shared_ptr<const sdk::schema::Resource>(std::move(r));
  }();
  return block;
}

// Filled by the provider, never written in a configuration: an attribute, so that a plan may
// leave it unknown until the platform has answered.
Schema ruleProblemsSchema(std::string deprecated = {}) {
  return Schema{
      .Type = sdk::schema::TypeList,
      .ConfigMode = sdk::schema::SchemaConfigModeAttr,
      .Optional = true,
      .Computed = true,
      .Elem = sdk::schema::Elem(ruleProblemBlock()),
      .Deprecated = std::move(deprecated),
  };
}

// Read stores the canonical name: "staging" against a stored "STAGING" names the same network.
bool suppressSameNetwork(const std::string&, const std::string& old_value,
                         const std::string& new_value, ResourceData*) {
  // Both names have to resolve before they are compared. If either fails, the difference stays in
  // the plan, so two unknown names are not taken for the same network.
  auto [old_network, old_err] = NetworkAlias(old_value);
  auto [new_network, new_err] = NetworkAlias(new_value);
  return !old_err && !new_err && old_network == new_network;
}

// A configuration has to set exactly one of property and property_id. Both are also computed, so
// the one left out may still receive a value, as property_id does from storePropertyID. The texts
// errors, warnings and status are copies of one computed-only entry and cannot be configured.
std::map<std::string, Schema> buildSchema() {
  Schema computedText{.Type = sdk::schema::TypeString, .Computed = true};
  return {
      {"property", Schema{.Type = sdk::schema::TypeString,
                          .Optional = true,
                          .Computed = true,
                          .StateFunc = addPrefixToState(std::string(PropertyPrefix)),
                          .Deprecated = korvel::DeprecatedSettingNotice("property")}},
      {"property_id", Schema{.Type = sdk::schema::TypeString,
                             .Optional = true,
                             .Computed = true,
                             .StateFunc = addPrefixToState(std::string(PropertyPrefix)),
                             .ExactlyOneOf = {"property_id", "property"}}},
      {"activation_id",
       Schema{.Type = sdk::schema::TypeString, .Optional = true, .Computed = true}},
      {"errors", computedText},
      {"warnings", computedText},
      {"rule_errors", ruleProblemsSchema()},
      {"rule_warnings", ruleProblemsSchema("Rule warnings will not be set in state anymore")},
      {"auto_acknowledge_rule_warnings",
       Schema{.Type = sdk::schema::TypeBool,
              .Optional = true,
              .Default = Any(true),
              .Description = "automatically acknowledge all rule warnings for activation to "
                             "continue. default is true"}},
      {"version",
       Schema{.Type = sdk::schema::TypeInt, .Required = true, .ValidateDiagFunc = tf::IsNotBlank}},
      {"network", Schema{.Type = sdk::schema::TypeString,
                         .Optional = true,
                         .DiffSuppressFunc = suppressSameNetwork,
                         .Default = Any(std::string(vobo::ActivationNetworkStaging))}},
      {"contact", Schema{.Type = sdk::schema::TypeSet,
                         .Required = true,
                         .Elem = sdk::schema::Elem(sdk::schema::TypeString)}},
      {"status", computedText},
      {"note", Schema{.Type = sdk::schema::TypeString,
                      .Optional = true,
                      .Description = "assigns a log message to the activation request"}},
      {"compliance_record", complianceRecordSchema()},
  };
}

// Records the resolved identifier under property_id even when the configuration gave property. All
// four operations call it right after resolvePropertyID, before any request that uses the
// identifier.
base::error storePropertyID(ResourceData* d, const std::string& id) {
  return korvel::SetValues(d, {{"property_id", id}});
}

// Reads the validated rule tree of the version; rule errors or a failed read stop the
// activation with the resource data in partial mode.
Diagnostics checkRules(const Operation& op, ResourceData* d, const std::string& property_id,
                       int64_t version) {
  // With ValidateRules set the answer carries the problems of the rules, which
  // checkRuleTreeErrorsAndWarnings then turns into diagnostics.
  auto [rules, err] = op.API().GetRuleTree(
      op.Ctx(), vobo::GetRuleTreeRequest{
                    .PropertyID = property_id, .PropertyVersion = version, .ValidateRules = true});
  if (err) {
    // Partial mode keeps the planned values from being saved as if they had been applied when the
    // operation returns its error.
    d->Partial(true);
    return sdk::diag::FromErr(err);
  }
  auto diags = checkRuleTreeErrorsAndWarnings(rules, d, op.Log());
  // Only diagnostics at error level stop the activation; a list that holds nothing but warnings
  // lets the callers go on.
  if (diags.HasError()) d->Partial(true);
  return diags;
}

// The compliance record block, empty when absent.
base::Result<sdk::schema::AnyList> complianceRecordList(ResourceData* d) {
  // The block is optional, so ErrValueMissing is passed over; any other error in reading it goes
  // back to the caller before a request is made.
  auto [list, err] = tf::GetListValue("compliance_record", d);
  if (err && !base::Is(err, tf::ErrValueMissing)) return {{}, err};
  return {std::move(list), nullptr};
}

// Treats the optional note as complianceRecordList treats its block: a missing value is no error,
// while every other read error is returned.
base::Result<std::string> noteOf(ResourceData* d) {
  auto [note, err] = tf::GetStringValue("note", d);
  if (err && !base::Is(err, tf::ErrValueMissing)) return {{}, err};
  return {std::move(note), nullptr};
}

// Sends an activation or deactivation request; the failure of the request itself is wrapped
// with failed_text.
base::Result<vobo::CreateActivationResponse> sendActivation(
    const Operation& op, ResourceData* d, const std::string& property_id,
    const std::string& network, int64_t version, const vobo::ActivationType& type, bool acknowledge,
    const sdk::schema::AnyList& compliance, base::ErrorFormat<base::error> failed_text) {
  // Contact and note come from the resource data here, so activations and deactivations carry them
  // alike. An error in reading them returns as it is, without failed_text, and nothing has been
  // sent by then.
  auto [contact, contact_err] = tf::GetSetValue("contact", d);
  if (contact_err) return {{}, contact_err};
  auto [note, note_err] = noteOf(d);
  if (note_err) return {{}, note_err};

  vobo::CreateActivationRequest req{
      .PropertyID = property_id,
      .Activation =
          vobo::Activation{
              .ActivationType = type,
              .AcknowledgeAllWarnings = acknowledge,
              .PropertyVersion = version,
              .Network = vobo::ActivationNetwork(network),
              .Note = note,
              .NotifyEmails = tf::SetToStringSlice(contact),
          },
  };
  // The helper takes the whole request over and gives it back completed. The result has to be
  // assigned to req again, because req has been moved from, and this must come before the request
  // is sent.
  req = addPropertyComplianceRecord(compliance, std::move(req));
  auto [resp, err] = op.API().CreateActivation(op.Ctx(), req);
  // The %w in failed_text keeps the cause inside the new error: "create activation failed: %w"
  // gives that text followed by the text of the cause.
  if (err) return {{}, base::Errorf(failed_text, err)};
  return {std::move(resp), nullptr};
}

// Reads the activation just requested and stores the answer's errors and warnings.
base::Result<vobo::Activation> readRequested(const Operation& op, ResourceData* d,
                                             const std::string& property_id,
                                             const std::string& activation_id) {
  auto [resp, err] = op.API().GetActivation(
      op.Ctx(),
      vobo::GetActivationRequest{.PropertyID = property_id, .ActivationID = activation_id});
  if (err) return {{}, err};
  if (auto store_err = setErrorsAndWarnings(d, flattenErrorArray(resp.Errors),
                                            flattenErrorArray(resp.Warnings))) {
    return {{}, store_err};
  }
  // Only the activation goes on to the caller; the errors and warnings of the answer are kept in
  // the resource data alone. If storing them fails, the activation is not returned either,
  // although the request stands on the platform.
  return {std::move(resp.Activation), nullptr};
}

// Requests an activation of the version and reads it back.
base::Result<vobo::Activation> activate(const Operation& op, ResourceData* d,
                                        const std::string& property_id, const std::string& network,
                                        int64_t version, bool acknowledge,
                                        const sdk::schema::AnyList& compliance) {
  // Of the answer to the request only the identifier is used. The status that the polling starts
  // from comes with the read that follows.
  auto [created, err] =
      sendActivation(op, d, property_id, network, version, vobo::ActivationTypeActivate,
                     acknowledge, compliance, "create activation failed: %w");
  if (err) return {{}, err};
  return readRequested(op, d, property_id, created.ActivationID);
}

// Stores what a finished activation create or update leaves and sets the identifier.
Diagnostics storeActivated(const Operation& op, ResourceData* d, const vobo::Activation& activation,
                           const std::string& property_id, const std::string& network,
                           int64_t version) {
  // The version stored is the one that was asked for, while Read stores the one the platform
  // reports.
  if (auto err = rdSetAttrs(op.Ctx(), d,
                            {{"status", Any(activation.Status.value)},
                             {"activation_id", Any(activation.ActivationID)},
                             {"version", Any(version)}})) {
    return sdk::diag::FromErr(err);
  }
  // Set last, so a failed write above does not give the resource its identifier here. Property
  // "P1" on "STAGING" becomes "P1:STAGING"; Read builds the same form, and the two must stay
  // alike.
  d->SetId(property_id + ":" + network);
  return {};
}

// The deactivation's own wait: like pollActivation, with its own texts, no warnings, and the
// errors and warnings texts refreshed every cycle.
Diagnostics waitForDeactivation(const Operation& op, ResourceData* d, vobo::Activation activation,
                                const std::string& property_id) {
  // The status is tested before the first sleep, so a deactivation that has already finished
  // returns without a wait or another read. One that is still pending sleeps a cycle, is read
  // again and is tested again; any status not named below keeps the loop going.
  while (true) {
    // For a deactivation, active means that the deactivation itself has taken effect. Clearing the
    // identifier is what removes the resource from the state.
    if (activation.Status == vobo::ActivationStatusActive) {
      d->SetId("");
      return {};
    }
    // Aborted and failed leave the identifier as it is, so the resource stays in the state and can
    // be deleted again.
    if (activation.Status == vobo::ActivationStatusAborted) {
      return sdk::diag::Errorf("deactivation request aborted");
    }
    if (activation.Status == vobo::ActivationStatusFailed) {
      return sdk::diag::Errorf("deactivation request failed in downstream system");
    }
    if (auto err = base::SleepContext(op.Ctx(), activationPollCycle())) {
      return sdk::diag::FromErr(base::Errorf("activation context terminated: %w", err));
    }
    auto [next, err] = readRequested(op, d, property_id, activation.ActivationID);
    if (err) {
      // A read can fail just because the context ended while it was running. Asking the context
      // first gives that case the same message as an interrupted sleep, and other failures are
      // returned unchanged.
      if (auto ctx_err = op.Ctx().Err()) {
        return sdk::diag::FromErr(base::Errorf("activation context terminated: %w", ctx_err));
      }
      return sdk::diag::FromErr(err);
    }
    // The whole record is replaced, so the next test sees the new status and the next read uses
    // the identifier from this answer.
    activation = std::move(next);
  }
}

}  // namespace

const std::map<std::string, Schema>& resourcePropertyActivationSchema() {
  static const std::map<std::string, Schema> schema = buildSchema();
  return schema;
}

// An update may request a new activation: another version or network, or a version the platform
// shows deactivated, which only the apply finds out. What a new activation brings back is known
// only after the apply; a plan that changes nothing stays one.
base::error planNewActivation(const base::Context&, sdk::schema::ResourceDiff* d, const std::any&) {
  // The attributes whose change alone can lead to a new request. A new attribute that a
  // configuration may set has to be added here too, or a change to it alone would leave the old
  // computed values in the plan as if they were certain.
  static const std::vector<std::string> settable{
      "property", "property_id", "version",           "network",
      "contact",  "note",        "compliance_record", "auto_acknowledge_rule_warnings"};
  if (!tf::UpdateMayChange(*d, settable)) return nullptr;
  sdk::values::Value config = d->GetRawConfig();
  for (const char* key : {"activation_id", "errors", "warnings"}) {
    // A value written in the configuration is kept, since marking it unknown would contradict it;
    // of these three only activation_id can be configured. The checks on the whole configuration
    // come first, so GetAttr is not called on an unknown or null one, and in that case the key is
    // marked.
    if (config.IsKnown() && !config.IsNull() && !config.GetAttr(key).IsNull()) continue;
    if (auto err = d->SetNewComputed(key)) return err;
  }
  // A finished activation is active: only another stored status changes.
  const Any status = d->Get("status");
  const std::string* s = status.AsString();
  // A null pointer means that the stored status is not a text. It counts as not active, so the
  // status is marked as unknown.
  if (!s || *s != vobo::ActivationStatusActive.value) {
    if (auto err = d->SetNewComputed("status")) return err;
  }
  // The identifier names the property and the network.
  if (tf::MayChange(*d, "property") || tf::MayChange(*d, "property_id") ||
      tf::MayChange(*d, "network")) {
    // A change of version alone, say from 3 to 4, does not get here: "P1:STAGING" stays the
    // identifier and is still known in the plan.
    return d->SetNewComputed("id");
  }
  return nullptr;
}

std::shared_ptr<sdk::schema::Resource> resourcePropertyActivation() {
  auto r = std::make_shared<sdk::schema::Resource>();
  // Assigned from a const reference, so the resource gets its own copy of the map and a change to
  // it does not reach the shared schema.
  r->Schema = resourcePropertyActivationSchema();
  r->CreateContext = resourcePropertyActivationCreate;
  r->ReadContext = resourcePropertyActivationRead;
  r->UpdateContext = resourcePropertyActivationUpdate;
  r->DeleteContext = resourcePropertyActivationDelete;
  r->Timeouts = sdk::schema::ResourceTimeout{.Default = propertyActivationTimeout};
  r->CustomizeDiff = planNewActivation;
  return r;
}

// An activation that already exists for the version and network is waited for instead of being
// requested twice, so a create that is run again can join the one in progress. The attributes of
// the result and the identifier are written only after the polling has ended without diagnostics.
Diagnostics resourcePropertyActivationCreate(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePropertyActivationCreate",
                           korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();
  op.Log().Debug("resourcePropertyActivationCreate call");
  // For the log only: nothing below uses the time left, and a context without a deadline skips the
  // line.
  if (auto deadline = op.Ctx().Deadline()) {
    base::time::Duration left(*deadline - base::Clock::now());
    op.Log().Debugf("activation create with deadline in %s", left.String());
  }

  auto [property_id, id_err] = resolvePropertyID(d);
  if (id_err) return sdk::diag::FromErr(id_err);
  if (auto err = storePropertyID(d, property_id)) return sdk::diag::FromErr(err);
  auto [network, network_err] = networkAlias(d);
  if (network_err) return sdk::diag::FromErr(network_err);
  // Needs the property and the canonical network name, so both have to be settled first.
  auto [version, version_err] = resolveVersion(op.Ctx(), d, op.API(), property_id, network);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [acknowledge, ack_err] = tf::GetBoolValue("auto_acknowledge_rule_warnings", d);
  if (ack_err) return sdk::diag::FromErr(ack_err);

  // Runs before the lookup, so rule errors stop the create even when an existing activation could
  // have been used.
  if (auto diags = checkRules(op, d, property_id, version); diags.HasError()) return diags;

  auto [compliance, compliance_err] = complianceRecordList(d);
  if (compliance_err) return sdk::diag::FromErr(compliance_err);

  // Deactivations are asked for as well, so that one can be the result. If found is a
  // deactivation, the version is no longer in force and a new activation is requested, just as
  // when nothing is found.
  auto [found, lookup_err] =
      lookupActivation(op.Ctx(), op.API(), property_id, version, network,
                       {vobo::ActivationTypeActivate, vobo::ActivationTypeDeactivate});
  if (lookup_err) return sdk::diag::FromErr(lookup_err);

  vobo::Activation activation;
  if (found && found->ActivationType == vobo::ActivationTypeActivate) {
    activation = *found;
  } else {
    auto [requested, err] = activate(op, d, property_id, network, version, acknowledge, compliance);
    if (err) return sdk::diag::FromErr(err);
    activation = std::move(requested);
  }

  auto polled = pollActivation(op.Ctx(), op.API(), std::move(activation), property_id);
  // Tested for being empty, not for errors: a diagnostic of any level returns here, before
  // storeActivated.
  if (!polled.diags.empty()) return polled.diags;
  return storeActivated(op, d, polled.activation, property_id, network, version);
}

// Takes the state from the platform and not from the last apply. The activations of the property
// are fetched in one request, and findLatestActive then picks the one for this network.
Diagnostics resourcePropertyActivationRead(const base::Context& ctx, ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePropertyActivationRead",
                           korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();
  op.Log().Debug("resourcePropertyActivationRead call");

  auto [property_id, id_err] = resolvePropertyID(d);
  if (id_err) return sdk::diag::FromErr(id_err);
  if (auto err = storePropertyID(d, property_id)) return sdk::diag::FromErr(err);
  auto [network, network_err] = networkAlias(d);
  if (network_err) return sdk::diag::FromErr(network_err);

  auto [resp, err] =
      op.API().GetActivations(op.Ctx(), vobo::GetActivationsRequest{.PropertyID = property_id});
  if (err)
    return sdk::diag::FromErr(base::Errorf("failed to get activations for property: %w", err));
  if (auto store_err = setErrorsAndWarnings(d, flattenErrorArray(resp.Errors),
                                            flattenErrorArray(resp.Warnings))) {
    return sdk::diag::FromErr(store_err);
  }

  auto [activation, find_err] = findLatestActive(resp.Activations.Items, network);
  if (find_err) {
    // No active version on the network is an expected outcome, for instance after a deactivation
    // made elsewhere. The resource leaves the state without an error, and the next plan can create
    // it again. Other errors are reported and leave the identifier in place.
    if (base::Is(find_err, ErrActivationNotFound)) {
      d->SetId("");
      return {};
    }
    return sdk::diag::Errorf("unexpected error searching for latest activation: %s", find_err);
  }

  // The version comes from the activation found, so a difference shows in the next plan: with 3
  // configured and 5 active, the state gets 5 and the plan shows a change from 5 to 3.
  if (auto set_err = tf::SetAttrs(d, {{"status", Any(activation.Status.value)},
                                      {"version", Any(activation.PropertyVersion)},
                                      {"network", Any(network)},
                                      {"activation_id", Any(activation.ActivationID)}})) {
    return sdk::diag::FromErr(set_err);
  }
  d->SetId(activation.PropertyID + ":" + network);
  return {};
}

// Either requests a new activation or keeps the one found. Every input is read before the rule
// check, so a value that cannot be read ends the update before anything is sent.
Diagnostics resourcePropertyActivationUpdate(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePropertyActivationUpdate",
                           korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();
  op.Log().Debug("resourcePropertyActivationUpdate call");

  auto [property_id, id_err] = resolvePropertyID(d);
  if (id_err) return sdk::diag::FromErr(id_err);
  if (auto err = storePropertyID(d, property_id)) return sdk::diag::FromErr(err);
  auto [network, network_err] = networkAlias(d);
  if (network_err) return sdk::diag::FromErr(network_err);
  auto [version, version_err] = resolveVersion(op.Ctx(), d, op.API(), property_id, network);
  if (version_err) return sdk::diag::FromErr(version_err);

  auto [compliance, compliance_err] = complianceRecordList(d);
  if (compliance_err) return sdk::diag::FromErr(compliance_err);
  auto [acknowledge, ack_err] = tf::GetBoolValue("auto_acknowledge_rule_warnings", d);
  if (ack_err) return sdk::diag::FromErr(ack_err);
  auto [note, note_err] = noteOf(d);
  if (note_err) return sdk::diag::FromErr(note_err);

  if (auto diags = checkRules(op, d, property_id, version); diags.HasError()) return diags;

  // Only activations are asked for here, so the result does not tell whether the version was
  // deactivated later. The status of the version, read next, answers that.
  auto [found, lookup_err] = lookupActivation(op.Ctx(), op.API(), property_id, version, network,
                                              {vobo::ActivationTypeActivate});
  if (lookup_err) return sdk::diag::FromErr(lookup_err);
  auto [status, status_err] =
      resolveVersionStatus(op.Ctx(), op.API(), property_id, version, network);
  if (status_err) return sdk::diag::FromErr(status_err);

  vobo::Activation activation;
  // Three cases: nothing found means a new request; an activation found for a version since
  // deactivated also means a new request; an activation found for a version with any other status
  // is kept.
  if (!found || status == vobo::VersionStatusDeactivated) {
    auto [requested, err] = activate(op, d, property_id, network, version, acknowledge, compliance);
    if (err) return sdk::diag::FromErr(err);
    activation = std::move(requested);
  } else {
    // The activation stays: what only a new request could carry cannot change.
    for (const char* key : {"note", "compliance_record"}) {
      // Contact and auto_acknowledge_rule_warnings also travel only with a request, but a change
      // to them is accepted here and is used by the next one.
      if (!d->HasChange(key)) continue;
      auto [old_value, new_value] = d->GetChange(key);
      // The old value goes back before the error is returned, so the resource data holds what the
      // activation was made with and not the refused value.
      if (auto err = d->Set(key, old_value)) return sdk::diag::FromErr(err);
      return sdk::diag::Errorf("cannot update activation attribute %s after creation", key);
    }
    activation = *found;
  }

  // An activation that was kept is polled as well, so the update does not report success for one
  // that is still in progress.
  auto polled = pollActivation(op.Ctx(), op.API(), std::move(activation), property_id);
  if (!polled.diags.empty()) return polled.diags;
  return storeActivated(op, d, polled.activation, property_id, network, version);
}

// Does not check the rule tree, so rule errors do not keep a version from being deactivated.
Diagnostics resourcePropertyActivationDelete(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePropertyActivationDelete",
                           korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();
  op.Log().Debug("resourcePropertyActivationDelete call");

  auto [network, network_err] = networkAlias(d);
  if (network_err) return sdk::diag::FromErr(network_err);
  auto [property_id, id_err] = resolvePropertyID(d);
  if (id_err) return sdk::diag::FromErr(id_err);
  if (auto err = storePropertyID(d, property_id)) return sdk::diag::FromErr(err);
  auto [version, version_err] = resolveVersion(op.Ctx(), d, op.API(), property_id, network);
  if (version_err) return sdk::diag::FromErr(version_err);

  auto [compliance, compliance_err] = complianceRecordList(d);
  if (compliance_err) return sdk::diag::FromErr(compliance_err);
  auto [acknowledge, ack_err] = tf::GetBoolValue("auto_acknowledge_rule_warnings", d);
  if (ack_err) return sdk::diag::FromErr(ack_err);

  // A deactivation that is found is taken over, so a delete repeated after an interruption waits
  // for the earlier request instead of sending a second one. If an activation or nothing is found,
  // a deactivation is requested.
  auto [found, lookup_err] =
      lookupActivation(op.Ctx(), op.API(), property_id, version, network,
                       {vobo::ActivationTypeDeactivate, vobo::ActivationTypeActivate});
  if (lookup_err) return sdk::diag::FromErr(lookup_err);

  vobo::Activation deactivation;
  if (found && found->ActivationType == vobo::ActivationTypeDeactivate) {
    deactivation = *found;
  } else {
    auto [created, err] =
        sendActivation(op, d, property_id, network, version, vobo::ActivationTypeDeactivate,
                       acknowledge, compliance, "create deactivation failed: %w");
    if (err) return sdk::diag::FromErr(err);
    // Set as soon as the request is accepted and before it is read back. If a later step fails,
    // the resource keeps the identifier of the deactivation in place of the property:network form,
    // until waitForDeactivation clears it.
    d->SetId(created.ActivationID);
    auto [resp, read_err] = op.API().GetActivation(
        op.Ctx(), vobo::GetActivationRequest{.PropertyID = property_id,
                                             .ActivationID = created.ActivationID});
    if (read_err) return sdk::diag::FromErr(read_err);
    deactivation = std::move(resp.Activation);
    // Stored here because readRequested, which the wait uses, writes only the errors and warnings.
    if (auto set_err = d->Set("activation_id", deactivation.ActivationID)) {
      // The %w keeps ErrValueSetFailed recognisable to base::Is, while the cause is added only as
      // text.
      return sdk::diag::FromErr(base::Errorf("%w: %s", tf::ErrValueSetFailed, set_err->Text()));
    }
    if (auto store_err = setErrorsAndWarnings(d, flattenErrorArray(resp.Errors),
                                              flattenErrorArray(resp.Warnings))) {
      return sdk::diag::FromErr(store_err);
    }
  }
  // Both paths meet here, and a deactivation found already finished clears the identifier at once.
  return waitForDeactivation(op, d, std::move(deactivation), property_id);
}

}  // namespace providers::property
