// A request to upgrade a security policy's rules to the newest ones the platform offers, with
// the policy's mode and rule-set version after it. Destroying the resource undoes nothing.
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

constexpr std::string_view kWord = "trsRuleUgrade";
constexpr std::string_view kForm = "configID:policyID";

Diagnostics resourceRuleUpgradeRead(const base::Context& ctx, ResourceData* d,
                                    const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceRuleUpgradeRead", Entry::InSpaced);
  if (!op) return op.Diagnostics();

  auto [at, err] = policyOfID(ctx, d->Id(), kForm, VersionLookup::Latest(), m);
  if (err) return sdk::diag::FromErr(err);
  auto [mode, get_err] = op.API().GetWAFMode(
      ctx, {{.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID}});
  if (get_err) return callFailed(op, "'getWAFMode'", get_err);

  if (auto set_err = korvel::SetValuesPlain(d, {{"config_id", at.configID},
                                                {"security_policy_id", at.policyID},
                                                {"mode", mode.Mode},
                                                {"current_ruleset", mode.Current},
                                                {"eval_status", mode.Eval}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

// Asks for the upgrade; "mode" is sent only with an upgrade type.
base::error upgrade(const Operation& op, const PolicyAt& at, const std::string& upgradeMode) {
  return op.API()
      .UpdateRuleUpgrade(op.Ctx(), {.ConfigID = at.configID,
                                    .Version = at.version,
                                    .PolicyID = at.policyID,
                                    .Upgrade = true,
                                    .Mode = upgradeMode})
      .err;
}

Diagnostics resourceRuleUpgradeCreate(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceRuleUpgradeCreate", Entry::InSpaced);
  if (!op) return op.Diagnostics();

  auto [config_id, config_err] = configIDOf(d);
  if (config_err) return sdk::diag::FromErr(config_err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, kWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  std::string policy, upgrade_mode;
  if (auto err = korvel::GetValues(d, {{"security_policy_id", policy},
                                       korvel::Optional("upgrade_mode", upgrade_mode)})) {
    return sdk::diag::FromErr(err);
  }

  if (auto err = upgrade(op, {config_id, version, policy}, upgrade_mode)) {
    return callFailed(op, "'createRuleUpgrade'", err);
  }
  d->SetId(policyResourceID(config_id, policy));
  return resourceRuleUpgradeRead(ctx, d, m);
}

Diagnostics resourceRuleUpgradeUpdate(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceRuleUpgradeUpdate", Entry::InSpaced);
  if (!op) return op.Diagnostics();

  auto [at, err] = policyOfID(ctx, d->Id(), kForm, VersionLookup::Modifiable(kWord), m);
  if (err) return sdk::diag::FromErr(err);
  std::string upgrade_mode;
  if (auto get_err = korvel::GetValues(d, {korvel::Optional("upgrade_mode", upgrade_mode)})) {
    return sdk::diag::FromErr(get_err);
  }

  if (auto put_err = upgrade(op, at, upgrade_mode)) {
    return callFailed(op, "'updateRuleUpgrade'", put_err);
  }
  return resourceRuleUpgradeRead(ctx, d, m);
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceRuleUpgrade() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  r->Schema["upgrade_mode"] = oneOfText(
      "Modifies the upgrade type for organizations running the QMV beta (QMV_AUTO or "
      "QMV_MANUAL)",
      {"QMV_MANUAL", "QMV_AUTO"}, /*required=*/false);
  r->Schema["mode"] = computedText("Upgrade mode (TRS, AAG, QMV_MANUAL or QMV_AUTO)");
  r->Schema["current_ruleset"] = computedText("Versioning information for the current TRS rule set");
  r->Schema["eval_status"] = computedText("Whether an evaluation is currently in progress");
  r->CreateContext = resourceRuleUpgradeCreate;
  r->ReadContext = resourceRuleUpgradeRead;
  r->UpdateContext = resourceRuleUpgradeUpdate;
  // The upgrade stays.
  r->DeleteContext = [](const base::Context&, ResourceData*, const std::any&) -> Diagnostics {
    return {};
  };
  // Every apply asks for the upgrade again, which may move the rule set and the mode.
  importsByIdentifier(
      *r, recomputedWhenChanged({"upgrade_mode"}, {"mode", "current_ruleset", "eval_status"}));
  return r;
}

}  // namespace providers::appsec
