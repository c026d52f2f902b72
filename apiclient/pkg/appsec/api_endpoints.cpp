// Operations of the API endpoints and API request constraints. Both lists are narrowed on the
// client when the request names one endpoint. The endpoint list is the policy's when a policy
// is named, else the version's; a constraint action is the endpoint's when an endpoint is
// named, else the policy's.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

base::error GetApiEndpointsRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}
base::error GetApiRequestConstraintsRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}
base::error UpdateApiRequestConstraintsRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

// clang-format off
#define APPSEC_CONSTRAINT_ACTION                                                                   \
  (.method = "PUT",                                                                                \
   .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/api-request-constraints/%s",    \
   .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,                \
                Segment<&R::ApiID>},                                                               \
   .unsetPath = WhenUnset<&R::ApiID>(                                                              \
       "/appsec/v1/configs/%s/versions/%s/security-policies/%s/api-request-constraints"),          \
   .statuses = {200, 201}, .body = WholeBody<>)
#define APPSEC_API_ENDPOINTS_OPERATIONS(OP)                                                        \
  OP(GetApiEndpoints, GetApiEndpointsResponse, GetApiEndpointsRequest, "get API endpoints",        \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/api-endpoints",               \
     .segments = APPSEC_POLICY_SEGMENTS,                                                           \
     .unsetPath = WhenUnset<&R::PolicyID>("/appsec/v1/configs/%s/versions/%s/api-endpoints"),      \
     .after = Keep<&Out::APIEndpoints, &GetApiEndpointsResponse::Endpoint::Name, &R::Name>))       \
  OP(GetApiRequestConstraints, GetApiRequestConstraintsResponse, GetApiRequestConstraintsRequest,  \
     "get API request constraints",                                                                \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/api-request-constraints",     \
     .segments = APPSEC_POLICY_SEGMENTS,                                                           \
     .after = Keep<&Out::APIEndpoints, &ApiEndpoint::ID, &R::ApiID>))                              \
  OP(UpdateApiRequestConstraints, UpdateApiRequestConstraintsResponse,                             \
     UpdateApiRequestConstraintsRequest, "update API request constraints",                         \
     APPSEC_CONSTRAINT_ACTION)                                                                     \
  /* No DELETE: the caller removes a constraint by putting its action. */                          \
  OP(RemoveApiRequestConstraints, RemoveApiRequestConstraintsResponse,                             \
     RemoveApiRequestConstraintsRequest, "remove API request constraints",                         \
     APPSEC_CONSTRAINT_ACTION)
// clang-format on

namespace ops {
APPSEC_API_ENDPOINTS_OPERATIONS(APPSEC_ROW)
}
APPSEC_API_ENDPOINTS_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
