// The slow-POST settings of a security policy as the latest version holds them.
#include "base/fmt/fmt.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/standing_settings.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

// Keeps only the call itself here: policyQuery works out what to ask for, and finishDataSource
// turns the answer into attributes and the id.
Diagnostics dataSourceSlowPostProtectionSettingsRead(const base::Context& ctx, ResourceData* d,
                                                     const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceSlowPostProtectionSettingsRead");
  if (!op) return op.Diagnostics();
  // One lookup yields configuration, version and policy together, and one error covers all three.
  auto [scope, scope_err] = policyQuery(ctx, d, m, "");
  if (scope_err) return sdk::diag::FromErr(scope_err);
  auto [got, err] = op.API().GetSlowPostProtectionSettings(
      ctx, {.ConfigID = scope.configID, .Version = scope.version, .PolicyID = scope.policyID});
  if (err) return callFailed(op, "'getSlowPostProtectionSettings'", err);
  // The result of finishDataSource is the result of the read, so its diagnostics reach the caller
  // unchanged. The id passed in is the configuration id.
  return finishDataSource(d, "slowPostDS", got, true, base::Sprintf("%d", scope.configID));
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceSlowPostProtectionSettings() {
  auto r = policyDataSource(true);
  r->ReadContext = dataSourceSlowPostProtectionSettingsRead;
  return r;
}

}  // namespace providers::appsec
