// The configurations whose hostnames overlap one hostname, for the latest version.
#include "pkg/providers/appsec/targets_hosts.h"

namespace providers::appsec {
namespace {

// A thin binding of the overlap request to readHostnameCoverage, which takes the names to use and
// a callback that performs the call. The attributes come from hostnameCoverageSchema, so a change
// to the common read or schema also reaches the match target variant.
sdk::diag::Diagnostics dataSourceAPIHostnameCoverageOverlappingRead(const base::Context& ctx,
                                                                    sdk::schema::ResourceData* d,
                                                                    const std::any& m) {
  return readHostnameCoverage(
      ctx, d, m, "dataSourceAPIHostnameCoverageOverlappingRead",
      "'getApiHostnameCoverageOverlapping'", "apiHostnameCoverageoverLappingDS",
      [](const Operation& op, const ::appsec::HostnameCoverageRequest& req) {
        // Has to return the call's result unchanged, because the shared read handles both the
        // response and its error.
        return op.API().GetApiHostnameCoverageOverlapping(op.Ctx(), req);
      });
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceAPIHostnameCoverageOverlapping() {
  return hostnameCoverageSchema("Hostname for which to return coverage overlap information",
                                dataSourceAPIHostnameCoverageOverlappingRead);
}

}  // namespace providers::appsec
