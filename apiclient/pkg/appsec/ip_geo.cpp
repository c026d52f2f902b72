// Operations of the IP/geo firewall settings. A control absent from the update is not sent.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Validates and runs the read and the update of one policy's firewall settings. A single operation
// list is expanded twice, first into constant rows and then into the client methods that run them.
// Both requests must name ConfigID, Version and PolicyID, which fill the three path segments in
// that order.
base::error GetIPGeoRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}
// Only the path values are checked; Block and the controls go out as given.
base::error UpdateIPGeoRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

// clang-format off
#define APPSEC_IP_GEO_OPERATIONS(OP)                                                               \
  OP(GetIPGeo, GetIPGeoResponse, GetIPGeoRequest, "get IPGeo",                                     \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/ip-geo-firewall",             \
     .segments = APPSEC_POLICY_SEGMENTS))                                                          \
  OP(UpdateIPGeo, UpdateIPGeoResponse, UpdateIPGeoRequest, "update IPGeo",                         \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/ip-geo-firewall",             \
     .segments = APPSEC_POLICY_SEGMENTS, .statuses = {200, 201}, .body = WholeBody<>))
// clang-format on

namespace ops {
APPSEC_IP_GEO_OPERATIONS(APPSEC_ROW)
}
// Must follow the expansion inside ops, because each method body refers to ops::<Name>::row.
APPSEC_IP_GEO_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
