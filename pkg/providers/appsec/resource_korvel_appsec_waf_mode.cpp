// The WAF mode of a security policy: how its rule set is upgraded. Destroying the resource
// leaves the mode as it is.
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

// Serves create and update alike. With `update` false a missing mode is an input error and nothing
// is sent; with `update` true it is read as empty text and sent.
PolicySettingType::Outcome writeMode(const Operation& op, const PolicyAt& at, ResourceData* d,
                                     bool update) {
  std::string mode;
  if (auto err = korvel::GetValues(d, {korvel::AttributeTarget("mode", mode, update)})) {
    return {.input = err};
  }
  // Only the mode is written. The ruleset and evaluation values are set by the service and come
  // back through readMode.
  return {.call = op.API()
                      .UpdateWAFMode(op.Ctx(), {{.ConfigID = at.configID,
                                                 .Version = at.version,
                                                 .PolicyID = at.policyID,
                                                 .Mode = mode}})
                      .err};
}

// One answer fills the mode, the four values derived from it and the rendered text. SetValuesPlain
// and storeOutputText report separately, so a failure in the second comes after the attributes
// have been set.
Diagnostics readMode(const Operation& op, const PolicyAt& at, ResourceData* d) {
  auto [mode, err] = op.API().GetWAFMode(
      op.Ctx(), {{.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID}});
  if (err) return callFailed(op, "'getWAFMode'", err);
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

// Gives the shared operations their names, words and functions. Create, read and update use the
// InSpaced entry style and delete uses None, so all four are spelled out here rather than left to
// defaults.
constexpr PolicySettingType kWAFMode{
    .word = "wafMode",
    .createName = "resourceWAFModeCreate",
    .readName = "resourceWAFModeRead",
    .updateName = "resourceWAFModeUpdate",
    .deleteName = "resourceWAFModeDelete",
    .createEntry = Entry::InSpaced,
    .readEntry = Entry::InSpaced,
    .updateEntry = Entry::InSpaced,
    .deleteEntry = Entry::None,
    .createCall = "'createWAFMode'",
    .updateCall = "'updateWAFMode'",
    .write = writeMode,
    .read = readMode,
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceWAFMode() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  // The accepted values are these four exact words. AttributeTarget in writeMode expects this same
  // key.
  r->Schema["mode"] =
      oneOfText("How Tamsel Rule Set rules should be upgraded (TRS, AAG, QMV_MANUAL or QMV_AUTO)",
                {"AAG", "TRS", "QMV_AUTO", "QMV_MANUAL"}, /*required=*/true);
  r->Schema["current_ruleset"] =
      computedText("Versioning information for the current Tamsel Rule Set");
  r->Schema["eval_status"] = computedText("Whether an evaluation is currently in progress");
  r->Schema["eval_ruleset"] =
      computedText("Versioning information for the Tamsel Rule Set being evaluated, if applicable");
  r->Schema["eval_expiration_date"] =
      computedText("Date on which the evaluation period ends, if applicable");
  r->Schema["output_text"] = computedText("Text representation");
  // Names mode as the trigger and the five computed attributes as what follows from it. Going from
  // AAG to TRS can alter each of them, so a plan must not promise their old values. A new computed
  // attribute that depends on the mode belongs in this list too.
  policySettingOperations(
      *r, kWAFMode,
      recomputedWhenChanged({"mode"}, {"current_ruleset", "eval_status", "eval_ruleset",
                                       "eval_expiration_date", "output_text"}));
  return r;
}

}  // namespace providers::appsec
