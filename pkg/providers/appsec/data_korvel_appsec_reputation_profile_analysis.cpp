// The two reputation analysis switches of a security policy.
#include "base/fmt/fmt.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

// Resolves the configuration, version and policy through policyQuery, requests the reputation
// analysis settings, and lets finishDataSource store them under the configuration's number as
// identifier. The switches get no attributes of their own in the schema function; they are seen
// through the shared outputs.
sdk::diag::Diagnostics dataSourceReputationAnalysisRead(const base::Context& ctx,
                                                        sdk::schema::ResourceData* d,
                                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceReputationAnalysisRead");
  if (!op) return op.Diagnostics();
  auto [q, q_err] = policyQuery(ctx, d, m, "");
  if (q_err) return sdk::diag::FromErr(q_err);
  auto [resp, err] = op.API().GetReputationAnalysis(
      ctx, {.ConfigID = q.configID, .Version = q.version, .PolicyID = q.policyID});
  if (err) return callFailed(op, "'getReputationAnalysis'", err);
  return finishDataSource(d, "reputationAnalysisDS", resp, true, base::Sprintf("%d", q.configID));
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceReputationAnalysis() {
  auto r = std::make_shared<sdk::schema::Resource>();
  addPolicyAttributes(*r);
  // The flag has the same value as in the finishDataSource call above; the two belong together.
  addDataSourceOutputs(*r, true);
  r->ReadContext = dataSourceReputationAnalysisRead;
  return r;
}

}  // namespace providers::appsec
