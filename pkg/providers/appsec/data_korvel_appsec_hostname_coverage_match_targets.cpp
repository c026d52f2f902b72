// The match targets of the latest version that apply to one hostname; the platform selects them.
#include "pkg/providers/appsec/targets_hosts.h"

namespace providers::appsec {
namespace {

// Supplies what is specific to match targets to the shared readHostnameCoverage: the operation
// name, the call and template names, and a callback that issues the request. The schema function
// likewise passes only a description of the hostname attribute and this read to
// hostnameCoverageSchema.
sdk::diag::Diagnostics dataSourceAPIHostnameCoverageMatchTargetsRead(const base::Context& ctx,
                                                                     sdk::schema::ResourceData* d,
                                                                     const std::any& m) {
  return readHostnameCoverage(
      ctx, d, m, "dataSourceAPIHostnameCoverageMatchTargetsRead",
      "'getAPIHostnameCoverageMatchTargets'", "apiHostnameCoverageMatchTargetsDS",
      [](const Operation& op, const ::appsec::HostnameCoverageRequest& req) {
        // The lambda captures nothing: the context and client come from op, and the request
        // arrives ready in req.
        return op.API().GetApiHostnameCoverageMatchTargets(op.Ctx(), req);
      });
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceAPIHostnameCoverageMatchTargets() {
  return hostnameCoverageSchema("Hostname for which to return match target information",
                                dataSourceAPIHostnameCoverageMatchTargetsRead);
}

}  // namespace providers::appsec
