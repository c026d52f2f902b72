// A request to upgrade a security policy's rules to the newest ones the platform offers, with
// the policy's mode and rule-set version after it. Destroying the resource undoes nothing.
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

// "mode" is sent only with an upgrade type.
PolicySettingType::Outcome writeUpgrade(const Operation& op, const PolicyAt& at, ResourceData* d,
                                        bool) {
  // The attribute may be left out of the configuration; the string then stays empty and goes into
  // Mode that way.
  std::string upgrade_mode;
  if (auto err = korvel::GetValues(d, {korvel::Optional("upgrade_mode", upgrade_mode)})) {
    // .input carries a failure to read the configuration and .call a failure of the request, so
    // the caller can tell the two apart.
    return {.input = err};
  }
  // Upgrade is true on every call, whether it comes from a create or an update. The unnamed bool
  // parameter has no influence on the request.
  return {.call = op.API()
                      .UpdateRuleUpgrade(op.Ctx(), {.ConfigID = at.configID,
                                                    .Version = at.version,
                                                    .PolicyID = at.policyID,
                                                    .Upgrade = true,
                                                    .Mode = upgrade_mode})
                      .err};
}

Diagnostics readUpgrade(const Operation& op, const PolicyAt& at, ResourceData* d) {
  // The inner braces fill a nested part of the request that holds the three identifiers.
  auto [mode, err] = op.API().GetWAFMode(
      op.Ctx(), {{.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID}});
  if (err) return callFailed(op, "'getWAFMode'", err);
  // upgrade_mode is not set here, so the state keeps the configured value while mode shows what
  // the platform reports.
  if (auto set_err = korvel::SetValuesPlain(d, {{"config_id", at.configID},
                                                {"security_policy_id", at.policyID},
                                                {"mode", mode.Mode},
                                                {"current_ruleset", mode.Current},
                                                {"eval_status", mode.Eval}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

// One write function serves both create and update; createCall and updateCall keep their failures
// apart. The table names a delete for the log but has no call for it, as a destroy sends nothing.
constexpr PolicySettingType kRuleUpgrade{
    .word = "trsRuleUgrade",
    .form = "configID:policyID",
    .createName = "resourceRuleUpgradeCreate",
    .readName = "resourceRuleUpgradeRead",
    .updateName = "resourceRuleUpgradeUpdate",
    .deleteName = "resourceRuleUpgradeDelete",
    .createEntry = Entry::InSpaced,
    .readEntry = Entry::InSpaced,
    .updateEntry = Entry::InSpaced,
    .deleteEntry = Entry::None,
    .createCall = "'createRuleUpgrade'",
    .updateCall = "'updateRuleUpgrade'",
    .write = writeUpgrade,
    .read = readUpgrade,
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceRuleUpgrade() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  // This is what the user asks for, limited to two values. The computed mode below is what is in
  // force and may also be TRS or AAG, so the two need separate attributes.
  r->Schema["upgrade_mode"] = oneOfText(
      "Modifies the upgrade type for organizations running the QMV beta (QMV_AUTO or "
      "QMV_MANUAL)",
      {"QMV_MANUAL", "QMV_AUTO"}, /*required=*/false);
  // The three computed attributes are filled by readUpgrade. Their names must match the ones it
  // sets and the list given to recomputedWhenChanged.
  r->Schema["mode"] = computedText("Upgrade mode (TRS, AAG, QMV_MANUAL or QMV_AUTO)");
  r->Schema["current_ruleset"] =
      computedText("Versioning information for the current TRS rule set");
  r->Schema["eval_status"] = computedText("Whether an evaluation is currently in progress");
  // Every apply asks for the upgrade again, which may move the rule set and the mode.
  policySettingOperations(
      *r, kRuleUpgrade,
      recomputedWhenChanged({"upgrade_mode"}, {"mode", "current_ruleset", "eval_status"}));
  return r;
}

}  // namespace providers::appsec
