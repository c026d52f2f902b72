// The custom rule actions of a security policy as a table.
#include "base/fmt/fmt.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

// Resolves the policy, its version and an optional rule filter in one step through policyQuery,
// then fetches the custom rule actions and stores them. The id is the configuration's number,
// whichever policy or rule was asked for.
sdk::diag::Diagnostics dataSourceCustomRuleActionsRead(const base::Context& ctx,
                                                       sdk::schema::ResourceData* d,
                                                       const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceCustomRuleActionsRead");
  if (!op) return op.Diagnostics();
  // The filter is looked up by this attribute name, so it must match the key declared in the
  // schema below.
  auto [q, q_err] = policyQuery(ctx, d, m, "custom_rule_id");
  if (q_err) return sdk::diag::FromErr(q_err);
  auto [resp, err] = op.API().GetCustomRuleActions(
      ctx,
      {.ConfigID = q.configID, .Version = q.version, .PolicyID = q.policyID, .RuleID = q.filter});
  if (err) return callFailed(op, "'getCustomRuleActions'", err);
  return finishDataSource(d, "customRuleAction", resp, false, base::Sprintf("%d", q.configID));
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceCustomRuleActions() {
  auto r = std::make_shared<sdk::schema::Resource>();
  addPolicyAttributes(*r);
  r->Schema["custom_rule_id"] = optionalSchema(
      sdk::schema::TypeInt, "Unique identifier of the custom rule for which to return information");
  // False here as in the read's finishDataSource call, so the declared outputs agree with the
  // stored ones.
  addDataSourceOutputs(*r, false);
  r->ReadContext = dataSourceCustomRuleActionsRead;
  return r;
}

}  // namespace providers::appsec
