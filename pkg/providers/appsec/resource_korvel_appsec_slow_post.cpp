// The slow-POST settings of a security policy: the action and the two thresholds. Delete leaves
// them as they are and switches the policy's slow-POST protection off.
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/standing_settings.h"
#include "sdk/validation/validation.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Shared by Create, Update and Delete, so that all three ask for a modifiable version under the
// same word.
constexpr char kSlowPostWord[] = "slowpostSettings";

// Declared ahead of its definition because Create, which comes first, ends by calling it.
Diagnostics resourceSlowPostProtectionSettingRead(const base::Context& ctx, ResourceData* d,
                                                  const std::any& m);

// Writes the action and the thresholds as configured (an unset threshold is 0); the action is
// read as required on create and as optional on update.
Diagnostics writeSlowPost(const Operation& op, const SettingScope& s, int64_t version,
                          ResourceData* d, bool action_required) {
  // The locals start out empty and zero, so a value that is not configured is sent as such and not
  // left out of the request.
  std::string action;
  int64_t rate = 0, period = 0, timeout = 0;
  // Only the action changes between the two modes. The three thresholds are optional in both, so
  // leaving one out never fails a create by itself.
  if (auto err = korvel::GetValues(
          d, {action_required ? korvel::AttributeTarget("slow_rate_action", action)
                              : korvel::Optional("slow_rate_action", action),
              korvel::Optional("slow_rate_threshold_rate", rate),
              korvel::Optional("slow_rate_threshold_period", period),
              korvel::Optional("duration_threshold_timeout", timeout)})) {
    return sdk::diag::FromErr(err);
  }
  // One call replaces the action and both thresholds together. With a rate of 10, a period of 30
  // and no timeout, it sends Rate 10, Period 30 and Timeout 0.
  auto err = op.API()
                 .UpdateSlowPostProtectionSetting(
                     op.Ctx(), {.ConfigID = s.configID,
                                .Version = version,
                                .PolicyID = s.policyID,
                                .Action = action,
                                .SlowRateThreshold = {.Rate = rate, .Period = period},
                                .DurationThreshold = {.Timeout = timeout}})
                 .err;
  if (err) return callFailed(op, "'updateSlowPostProtectionSetting'", err);
  // Empty diagnostics mean success, and both callers go on to the read only in that case.
  return {};
}

// Collects the scope in two steps, with the request for a modifiable version between them, then
// writes, sets the ID and reads back. The scope's own version field is not filled in here; the
// version travels as a separate argument.
Diagnostics resourceSlowPostProtectionSettingCreate(const base::Context& ctx, ResourceData* d,
                                                    const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSlowPostProtectionSettingCreate", Entry::In);
  if (!op) return op.Diagnostics();
  SettingScope scope;
  if (auto err = korvel::GetValues(d, {{"config_id", scope.configID}})) {
    return sdk::diag::FromErr(err);
  }
  auto [version, version_err] = getModifiableConfigVersion(ctx, scope.configID, kSlowPostWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  // Read only after the version has been obtained, so a bad policy ID is reported once a
  // modifiable version has already been asked for.
  if (auto err = korvel::GetValues(d, {{"security_policy_id", scope.policyID}})) {
    return sdk::diag::FromErr(err);
  }
  if (auto diags = writeSlowPost(op, scope, version, d, true); !diags.empty()) return diags;
  // Configuration 7 with policy "abcd_12" becomes "7:abcd_12". The ID is set only after a
  // successful write, and before the read, which finds the configuration and the policy through
  // it.
  d->SetId(base::Sprintf("%d:%s", scope.configID, scope.policyID));
  return resourceSlowPostProtectionSettingRead(ctx, d, m);
}

// Gets the configuration, the policy and the version from existingPolicyVersion instead of the
// attributes, so it works after an import as well. The action is stored every time, the thresholds
// only when the answer carries them.
Diagnostics resourceSlowPostProtectionSettingRead(const base::Context& ctx, ResourceData* d,
                                                  const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSlowPostProtectionSettingRead", Entry::In);
  if (!op) return op.Diagnostics();
  auto [scope, scope_err] = existingPolicyVersion(ctx, d, m, "");
  if (scope_err) return sdk::diag::FromErr(scope_err);
  const int64_t version = scope.version;
  auto [got, err] = op.API().GetSlowPostProtectionSettings(
      ctx, {.ConfigID = scope.configID, .Version = version, .PolicyID = scope.policyID});
  if (err) return callFailed(op, "'getSlowPostProtectionSettings'", err);
  // The two IDs are written back along with the action, because an import starts with nothing but
  // the resource ID.
  if (auto set_err = korvel::SetValues(d, {{"config_id", scope.configID},
                                           {"security_policy_id", scope.policyID},
                                           {"slow_rate_action", got.Action}})) {
    return sdk::diag::FromErr(set_err);
  }
  // An absent threshold leaves what the state holds.
  if (got.SlowRateThreshold) {
    if (auto set_err =
            korvel::SetValues(d, {{"slow_rate_threshold_rate", got.SlowRateThreshold->Rate},
                                  {"slow_rate_threshold_period", got.SlowRateThreshold->Period}})) {
      return sdk::diag::FromErr(set_err);
    }
  }
  // Checked apart from the rate threshold, because either can be absent without the other. Both
  // are reached through a pointer-like value that must not be dereferenced before this test.
  if (got.DurationThreshold) {
    if (auto set_err = korvel::SetValues(
            d, {{"duration_threshold_timeout", got.DurationThreshold->Timeout}})) {
      return sdk::diag::FromErr(set_err);
    }
  }
  return {};
}

// Differs from Create in that the scope and the version come together from existingPolicyVersion,
// and in that no ID is set, as the resource already has one.
Diagnostics resourceSlowPostProtectionSettingUpdate(const base::Context& ctx, ResourceData* d,
                                                    const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSlowPostProtectionSettingUpdate", Entry::In);
  if (!op) return op.Diagnostics();
  auto [scope, scope_err] = existingPolicyVersion(ctx, d, m, kSlowPostWord);
  if (scope_err) return sdk::diag::FromErr(scope_err);
  const int64_t version = scope.version;
  // Passing false makes the action optional: a missing one is sent as empty text rather than
  // reported as an error.
  if (auto diags = writeSlowPost(op, scope, version, d, false); !diags.empty()) return diags;
  return resourceSlowPostProtectionSettingRead(ctx, d, m);
}

// Hands the work to switchProtectionOff, which gets pointers to the request's flag and to the API
// method that sends it. Both have to belong to the same protection.
// UpdateSlowPostProtectionSetting, the call that writes the action and the thresholds, is not used
// here.
Diagnostics resourceSlowPostProtectionSettingDelete(const base::Context& ctx, ResourceData* d,
                                                    const std::any& m) {
  return switchProtectionOff(ctx, d, m, "resourceSlowPostProtectionSettingDelete", kSlowPostWord,
                             &::appsec::UpdateSlowPostProtectionRequest::ApplySlowPostControls,
                             &::appsec::APPSEC::UpdateSlowPostProtection,
                             "UpdateSlowPostProtection");
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceSlowPostProtectionSetting() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  // Required in the schema, and limited to alert or abort, so other text is turned down before
  // writeSlowPost sees it.
  r->Schema["slow_rate_action"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "Action to be taken when slow POST protection is triggered",
      .ValidateFunc = sdk::validation::StringInSlice({"alert", "abort"}, false),
  };
  // The default of 0 equals the value writeSlowPost sends for an unset threshold, so leaving the
  // attribute out and writing 0 come to the same thing. The same holds for the period and the
  // timeout below.
  r->Schema["slow_rate_threshold_rate"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Optional = true,
      .Default = 0,
      .Description =
          "Average rate (in bytes per second over the specified time period) allowed "
          "before the specified action is triggered",
  };
  r->Schema["slow_rate_threshold_period"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Optional = true,
      .Default = 0,
      .Description =
          "Amount of time (in seconds) that the server should allow a request before "
          "marking the request as being too slow",
  };
  r->Schema["duration_threshold_timeout"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Optional = true,
      .Default = 0,
      .Description =
          "Maximum amount of time (in seconds) within which the first 8KB of the POST "
          "body must be received to avoid triggering the specified action",
  };
  r->CreateContext = resourceSlowPostProtectionSettingCreate;
  r->ReadContext = resourceSlowPostProtectionSettingRead;
  r->UpdateContext = resourceSlowPostProtectionSettingUpdate;
  r->DeleteContext = resourceSlowPostProtectionSettingDelete;
  r->CustomizeDiff = VerifyIDUnchanged;
  // The import ID is taken as it stands, so it needs the form Create builds, the configuration ID,
  // a colon and the policy ID.
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::appsec
