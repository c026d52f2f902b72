// An evaluation of a newer rule set beside a security policy's rules in force: the resource
// sends the configured evaluation operation and reports what the platform then says; which
// operation is allowed when is the platform's rule. Destroying it stops the evaluation.
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

constexpr std::string_view kWord = "ruleevaluation";

Diagnostics resourceEvalRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceEvalRead", Entry::InSpaced);
  if (!op) return op.Diagnostics();

  auto [at, err] = policyOfID(ctx, d->Id(), kConfigPolicyForm, VersionLookup::Latest(), m);
  if (err) return sdk::diag::FromErr(err);
  auto [eval, get_err] = op.API().GetEval(
      ctx, {{{.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID}}});
  if (get_err) return callFailed(op, "'getEval'", get_err);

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

// The body carries the operation alone; the mode stays in the request record.
base::error sendOperation(const Operation& op, const PolicyAt& at, const std::string& operation,
                          const std::string& mode) {
  return op.API()
      .UpdateEval(op.Ctx(), {{.ConfigID = at.configID,
                              .Version = at.version,
                              .PolicyID = at.policyID,
                              .Mode = mode,
                              .Eval = operation}})
      .err;
}

Diagnostics resourceEvalCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceEvalCreate", Entry::InSpaced);
  if (!op) return op.Diagnostics();

  auto [config_id, config_err] = configIDOf(d);
  if (config_err) return sdk::diag::FromErr(config_err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, kWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  std::string policy, operation, mode;
  if (auto err = korvel::GetValues(d, {{"security_policy_id", policy},
                                       {"eval_operation", operation},
                                       korvel::Optional("eval_mode", mode)})) {
    return sdk::diag::FromErr(err);
  }

  if (auto err = sendOperation(op, {config_id, version, policy}, operation, mode)) {
    return callFailed(op, "'createEval'", err);
  }
  d->SetId(policyResourceID(config_id, policy));
  return resourceEvalRead(ctx, d, m);
}

Diagnostics resourceEvalUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceEvalUpdate", Entry::InSpaced);
  if (!op) return op.Diagnostics();

  auto [at, err] =
      policyOfID(ctx, d->Id(), kConfigPolicyForm, VersionLookup::Modifiable(kWord), m);
  if (err) return sdk::diag::FromErr(err);
  std::string operation, mode;
  if (auto get_err = korvel::GetValues(d, {korvel::Optional("eval_operation", operation),
                                           korvel::Optional("eval_mode", mode)})) {
    return sdk::diag::FromErr(get_err);
  }

  if (auto put_err = sendOperation(op, at, operation, mode)) {
    return callFailed(op, "'updateEval'", put_err);
  }
  return resourceEvalRead(ctx, d, m);
}

Diagnostics resourceEvalDelete(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceEvalDelete", Entry::InSpaced);
  if (!op) return op.Diagnostics();

  auto [at, err] =
      policyOfID(ctx, d->Id(), kConfigPolicyForm, VersionLookup::Modifiable(kWord), m);
  if (err) return sdk::diag::FromErr(err);
  if (auto stop_err = op.API()
                          .RemoveEval(ctx, {{{.ConfigID = at.configID,
                                              .Version = at.version,
                                              .PolicyID = at.policyID,
                                              .Eval = "STOP"}}})
                          .err) {
    return callFailed(op, "'removeEval'", stop_err);
  }
  return {};
}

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
  r->Schema["current_ruleset"] = computedText(
      "Versioning information for the Tamsel Rule Set currently in use in production");
  r->Schema["evaluating_ruleset"] =
      computedText("Versioning information for the Tamsel Rule Set being evaluated");
  r->Schema["eval_status"] = computedText("Whether an evaluation is currently in progress");
  r->Schema["expiration_date"] = computedText("Date when the evaluation period ends");
  r->CreateContext = resourceEvalCreate;
  r->ReadContext = resourceEvalRead;
  r->UpdateContext = resourceEvalUpdate;
  r->DeleteContext = resourceEvalDelete;
  importsByIdentifier(*r, recomputedWhenChanged({"eval_operation", "eval_mode"},
                                                 {"current_ruleset", "evaluating_ruleset",
                                                  "eval_status", "expiration_date"}));
  return r;
}

}  // namespace providers::appsec
