// The WAF mode of a security policy: how its rule set is upgraded. Destroying the resource
// leaves the mode as it is.
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

constexpr std::string_view kWord = "wafMode";

Diagnostics resourceWAFModeRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceWAFModeRead", Entry::InSpaced);
  if (!op) return op.Diagnostics();

  auto [at, err] = policyOfID(ctx, d->Id(), kConfigPolicyForm, VersionLookup::Latest(), m);
  if (err) return sdk::diag::FromErr(err);
  auto [mode, get_err] = op.API().GetWAFMode(
      ctx, {{.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID}});
  if (get_err) return callFailed(op, "'getWAFMode'", get_err);

  if (auto set_err = korvel::SetValuesPlain(d, {{"config_id", at.configID},
                                                {"security_policy_id", at.policyID},
                                                {"mode", mode.Mode},
                                                {"current_ruleset", mode.Current},
                                                {"eval_status", mode.Eval},
                                                {"eval_ruleset", mode.Evaluating},
                                                {"eval_expiration_date", mode.Expires}})) {
    return sdk::diag::FromErr(set_err);
  }
  return storeOutputText(d, "wafModesDS", mode);
}

Diagnostics resourceWAFModeCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceWAFModeCreate", Entry::InSpaced);
  if (!op) return op.Diagnostics();

  auto [config_id, config_err] = configIDOf(d);
  if (config_err) return sdk::diag::FromErr(config_err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, kWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  std::string policy, mode;
  if (auto err = korvel::GetValues(d, {{"security_policy_id", policy}, {"mode", mode}})) {
    return sdk::diag::FromErr(err);
  }

  if (auto err = op.API()
                     .UpdateWAFMode(ctx, {{.ConfigID = config_id,
                                           .Version = version,
                                           .PolicyID = policy,
                                           .Mode = mode}})
                     .err) {
    return callFailed(op, "'createWAFMode'", err);
  }
  d->SetId(policyResourceID(config_id, policy));
  return resourceWAFModeRead(ctx, d, m);
}

Diagnostics resourceWAFModeUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceWAFModeUpdate", Entry::InSpaced);
  if (!op) return op.Diagnostics();

  auto [at, err] =
      policyOfID(ctx, d->Id(), kConfigPolicyForm, VersionLookup::Modifiable(kWord), m);
  if (err) return sdk::diag::FromErr(err);
  std::string mode;
  if (auto get_err = korvel::GetValues(d, {korvel::Optional("mode", mode)})) {
    return sdk::diag::FromErr(get_err);
  }

  if (auto put_err = op.API()
                         .UpdateWAFMode(ctx, {{.ConfigID = at.configID,
                                               .Version = at.version,
                                               .PolicyID = at.policyID,
                                               .Mode = mode}})
                         .err) {
    return callFailed(op, "'updateWAFMode'", put_err);
  }
  return resourceWAFModeRead(ctx, d, m);
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceWAFMode() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  r->Schema["mode"] = oneOfText(
      "How Tamsel Rule Set rules should be upgraded (TRS, AAG, QMV_MANUAL or QMV_AUTO)",
      {"AAG", "TRS", "QMV_AUTO", "QMV_MANUAL"}, /*required=*/true);
  r->Schema["current_ruleset"] =
      computedText("Versioning information for the current Tamsel Rule Set");
  r->Schema["eval_status"] = computedText("Whether an evaluation is currently in progress");
  r->Schema["eval_ruleset"] = computedText(
      "Versioning information for the Tamsel Rule Set being evaluated, if applicable");
  r->Schema["eval_expiration_date"] =
      computedText("Date on which the evaluation period ends, if applicable");
  r->Schema["output_text"] = computedText("Text representation");
  r->CreateContext = resourceWAFModeCreate;
  r->ReadContext = resourceWAFModeRead;
  r->UpdateContext = resourceWAFModeUpdate;
  // The policy keeps its mode.
  r->DeleteContext = [](const base::Context&, ResourceData*, const std::any&) -> Diagnostics {
    return {};
  };
  importsByIdentifier(*r, recomputedWhenChanged({"mode"}, {"current_ruleset", "eval_status",
                                                            "eval_ruleset", "eval_expiration_date",
                                                            "output_text"}));
  return r;
}

}  // namespace providers::appsec
