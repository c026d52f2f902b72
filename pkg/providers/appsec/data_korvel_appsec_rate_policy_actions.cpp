// The rate policy actions of a security policy. The identifier is the last listed rate
// policy's id; an empty list leaves it to the framework.
#include "base/fmt/fmt.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

// Resolves the policy and the optional rate policy filter through policyQuery, requests the
// actions, and passes the response on to finishDataSource. Unlike the rate policies source, it
// takes its identifier from the response and not from the configuration.
sdk::diag::Diagnostics dataSourceRatePolicyActionsRead(const base::Context& ctx,
                                                       sdk::schema::ResourceData* d,
                                                       const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceRatePolicyActionsRead");
  if (!op) return op.Diagnostics();
  auto [q, q_err] = policyQuery(ctx, d, m, "rate_policy_id");
  if (q_err) return sdk::diag::FromErr(q_err);
  auto [resp, err] = op.API().GetRatePolicyActions(ctx, {.ConfigID = q.configID,
                                                         .Version = q.version,
                                                         .PolicyID = q.policyID,
                                                         .RatePolicyID = q.filter});
  if (err) return callFailed(op, "'getRatePolicyActions'", err);
  // Stays without a value unless the list has entries; the check is needed because back() on an
  // empty vector is undefined. Actions with IDs 11 and 12 give "12".
  std::optional<std::string> id;
  if (!resp.RatePolicyActions.empty()) {
    id = base::Sprintf("%d", resp.RatePolicyActions.back().ID);
  }
  return finishDataSource(d, "ratePolicyActions", resp, false, id);
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceRatePolicyActions() {
  auto r = std::make_shared<sdk::schema::Resource>();
  addPolicyAttributes(*r);
  r->Schema["rate_policy_id"] = optionalSchema(
      sdk::schema::TypeInt,
      "Unique identifier of a specific rate policy for which to retrieve information");
  // Passes false, as the finishDataSource call in the read does, so the declared outputs and the
  // stored ones stay in step.
  addDataSourceOutputs(*r, false);
  r->ReadContext = dataSourceRatePolicyActionsRead;
  return r;
}

}  // namespace providers::appsec
