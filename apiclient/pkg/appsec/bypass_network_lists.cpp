// Operations of the bypass network lists. There is no DELETE: the removal puts the record it is
// given, which the resources send with an empty list.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// The three values checked here are the ones the path needs; the request has no other fields.
base::error GetQELBypassNetworkListsRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}
// The removal's request derives from this one and inherits the check. The list itself is not
// checked, so an absent one passes and is sent as null.
base::error UpdateQELBypassNetworkListsRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

// clang-format off
#define APPSEC_BYPASS_NETWORK_LISTS_OPERATIONS(OP)                                                 \
  OP(GetQELBypassNetworkLists, GetQELBypassNetworkListsResponse, GetQELBypassNetworkListsRequest,  \
     "get QEL bypass network lists",                                                               \
    (.method = "GET", .path = kBypassPath, .segments = APPSEC_POLICY_SEGMENTS))                    \
  OP(UpdateQELBypassNetworkLists, UpdateQELBypassNetworkListsResponse,                             \
     UpdateQELBypassNetworkListsRequest, "update QEL bypass network lists",                        \
    (.method = "PUT", .path = kBypassPath, .segments = APPSEC_POLICY_SEGMENTS,                     \
     .statuses = {200, 201}, .body = WholeBody<>))                                                 \
  OP(RemoveQELBypassNetworkLists, RemoveQELBypassNetworkListsResponse,                             \
     RemoveQELBypassNetworkListsRequest, "remove QEL bypass network lists",                        \
    (.method = "PUT", .path = kBypassPath, .segments = APPSEC_POLICY_SEGMENTS,                     \
     .statuses = {200, 201}, .body = WholeBody<>))
// clang-format on

namespace {

// The operation list above names this constant before it is declared. That works because a macro
// body is looked up only where it is expanded, so the constant must stay above both expansions
// below.
constexpr char kBypassPath[] =
    "/appsec/v1/configs/%s/versions/%s/security-policies/%s/bypass-network-lists";

}  // namespace

namespace ops {
// Rows and methods come from the same list, so an operation added there appears in both
// expansions.
APPSEC_BYPASS_NETWORK_LISTS_OPERATIONS(APPSEC_ROW)
}
// This expansion stands outside ops, directly in appsec.
APPSEC_BYPASS_NETWORK_LISTS_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
