// The rate policies of a configuration's latest version, or one of them.
#include "base/fmt/fmt.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

// Resolves the configuration's latest version, requests its rate policies with an optional filter,
// and hands the response to finishDataSource together with the template name and the identifier.
// The schema function declares the two inputs, adds the shared outputs and installs this read.
sdk::diag::Diagnostics dataSourceRatePoliciesRead(const base::Context& ctx,
                                                  sdk::schema::ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceRatePoliciesRead");
  if (!op) return op.Diagnostics();
  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  // The filter goes into the request, so narrowing to one policy is left to the platform and the
  // response is used as it comes.
  auto [filter, filter_err] = optionalIntFilter(d, "rate_policy_id");
  if (filter_err) return sdk::diag::FromErr(filter_err);
  auto [resp, err] = op.API().GetRatePolicies(
      ctx, {.ConfigID = config_id, .ConfigVersion = version, .RatePolicyID = filter});
  if (err) return callFailed(op, "'getRatePolicies'", err);
  // The true here agrees with the one given to addDataSourceOutputs below; change the two
  // together.
  return finishDataSource(d, "ratePolicies", resp, true, base::Sprintf("%d", config_id));
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceRatePolicies() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["rate_policy_id"] = optionalSchema(
      sdk::schema::TypeInt,
      "Unique identifier of a specific rate policy for which to retrieve information");
  addDataSourceOutputs(*r, true);
  r->ReadContext = dataSourceRatePoliciesRead;
  return r;
}

}  // namespace providers::appsec
