// An evaluation of a newer rule set beside a security policy's rules in force: the resource
// sends the configured evaluation operation and reports what the platform then says; which
// operation is allowed when is the platform's rule. Destroying it stops the evaluation.
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

// The body carries the operation alone; the mode stays in the request record.
PolicySettingType::Outcome writeOperation(const Operation& op, const PolicyAt& at, ResourceData* d,
                                          bool update) {
  std::string operation, mode;
  if (auto err = korvel::GetValues(d, {korvel::AttributeTarget("eval_operation", operation, update),
                                       korvel::Optional("eval_mode", mode)})) {
    return {.input = err};
  }
  return {.call = op.API()
                      .UpdateEval(op.Ctx(), {{.ConfigID = at.configID,
                                              .Version = at.version,
                                              .PolicyID = at.policyID,
                                              .Mode = mode,
                                              .Eval = operation}})
                      .err};
}

Diagnostics readEval(const Operation& op, const PolicyAt& at, ResourceData* d) {
  auto [eval, err] = op.API().GetEval(
      op.Ctx(), {{{.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID}}});
  if (err) return callFailed(op, "'getEval'", err);
  if (auto set_err = korvel::SetValuesPlain(d, {{"config_id", at.configID},
                                                {"security_policy_id", at.policyID},
                                                {"current_ruleset", eval.Current},
                                                {"eval_status", eval.Eval},
                                                {"evaluating_ruleset", eval.Evaluating},
                                                {"expiration_date", eval.Expires}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

base::error stopEval(const Operation& op, const PolicyAt& at) {
  return op.API()
      .RemoveEval(op.Ctx(), {{{.ConfigID = at.configID,
                               .Version = at.version,
                               .PolicyID = at.policyID,
                               .Eval = "STOP"}}})
      .err;
}

constexpr PolicySettingType kEval{
    .word = "ruleevaluation",
    .createName = "resourceEvalCreate",
    .readName = "resourceEvalRead",
    .updateName = "resourceEvalUpdate",
    .deleteName = "resourceEvalDelete",
    .createEntry = Entry::InSpaced,
    .readEntry = Entry::InSpaced,
    .updateEntry = Entry::InSpaced,
    .deleteEntry = Entry::InSpaced,
    .createCall = "'createEval'",
    .updateCall = "'updateEval'",
    .deleteCall = "'removeEval'",
    .write = writeOperation,
    .read = readEval,
    .reset = stopEval,
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceEval() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  r->Schema["eval_operation"] =
      oneOfText("Evaluation mode operation (START, STOP, RESTART, UPDATE or COMPLETE)",
                {"START", "STOP", "RESTART", "UPDATE", "COMPLETE"}, /*required=*/true);
  r->Schema["eval_mode"] = oneOfText("Evaluation mode (QMV_AUTO or QMV_MANUAL)",
                                     {"QMV_MANUAL", "QMV_AUTO"}, /*required=*/false);
  r->Schema["current_ruleset"] =
      computedText("Versioning information for the Tamsel Rule Set currently in use in production");
  r->Schema["evaluating_ruleset"] =
      computedText("Versioning information for the Tamsel Rule Set being evaluated");
  r->Schema["eval_status"] = computedText("Whether an evaluation is currently in progress");
  r->Schema["expiration_date"] = computedText("Date when the evaluation period ends");
  policySettingOperations(*r, kEval,
                          recomputedWhenChanged({"eval_operation", "eval_mode"},
                                                {"current_ruleset", "evaluating_ruleset",
                                                 "eval_status", "expiration_date"}));
  return r;
}

}  // namespace providers::appsec
