/*
 * Checks the rate policy requests and defines the eight operations that send them, all from one
 * table. Each table entry pairs a method with its request, answer and wording, and describes the
 * HTTP call: verb, path, path segments, accepted statuses, body and any step after decoding. The
 * table is expanded twice, first into rows within ops and then into methods, so an operation is
 * described in one place. The Validate methods list the fields an operation needs, as pairs of
 * label and value.
 */
#include "apiclient/pkg/appsec/rate_policy.h"

#include "apiclient/pkg/appsec/internal.h"
#include "apiclient/pkg/appsec/required.h"

namespace appsec {

using detail::requireFields;

// All three identifiers are path segments of this read, so none can be left out.
base::error GetRatePolicyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion, "RatePolicyID",
                       RatePolicyID);
}

// RatePolicyID is not required: it is a filter on the decoded list, and 0 there means no filter.
base::error GetRatePoliciesRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion);
}

// The DELETE path ends in the rate policy's identifier, so it is required along with the other
// two.
base::error RemoveRatePolicyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion, "RatePolicyID",
                       RatePolicyID);
}

// The POST path stops at rate-policies, so the request's ID is neither needed nor checked.
base::error CreateRatePolicyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion);
}

// Unlike a create, an update addresses an existing policy through the last path segment.
base::error UpdateRatePolicyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion, "RatePolicyID",
                       RatePolicyID);
}

// The path needs these three fields and no rate policy identifier, because the answer covers the
// whole security policy.
base::error GetRatePolicyActionRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

// Calls the same URL as GetRatePolicyAction; RatePolicyID is left unchecked because it merely
// narrows the result afterwards.
base::error GetRatePolicyActionsRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

// Spelled out because the path has a fourth segment. The two actions travel in the body and are
// not checked here.
base::error UpdateRatePolicyActionRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID,
                       "RatePolicyID", RatePolicyID);
}

// clang-format off
#define APPSEC_RATE_POLICY_OPERATIONS(OP)                                                          \
  OP(CreateRatePolicy, CreateRatePolicyResponse, CreateRatePolicyRequest, "create rate policy",    \
    (.method = "POST", .path = "/appsec/v1/configs/%s/versions/%s/rate-policies",                  \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>},                              \
     .statuses = {200, 201}, .contentType = "application/json",                                    \
     .body = BodyMember<&R::JsonPayloadRaw>))                                                      \
  OP(UpdateRatePolicy, UpdateRatePolicyResponse, UpdateRatePolicyRequest, "update rate policy",    \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/rate-policies/%s",                \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>, Segment<&R::RatePolicyID>},   \
     .statuses = {200, 201}, .contentType = "application/json",                                    \
     .body = BodyMember<&R::JsonPayloadRaw>))                                                      \
  OP(GetRatePolicy, GetRatePolicyResponse, GetRatePolicyRequest, "get rate policy",                \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/rate-policies/%s",                \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>, Segment<&R::RatePolicyID>}))  \
  OP(GetRatePolicies, GetRatePoliciesResponse, GetRatePoliciesRequest, "get rate policies",        \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/rate-policies",                   \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>},                              \
     .after = Keep<&Out::RatePolicies, &RatePolicyListEntry::ID, &R::RatePolicyID>))               \
  OP(RemoveRatePolicy, RemoveRatePolicyResponse, RemoveRatePolicyRequest, "remove rate policy",    \
    (.method = "DELETE", .path = "/appsec/v1/configs/%s/versions/%s/rate-policies/%s",             \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>, Segment<&R::RatePolicyID>},   \
     .statuses = {200, 204}))                                                                      \
  /* Every rate policy's actions: the request's own ID and actions play no part. */                \
  OP(GetRatePolicyAction, GetRatePolicyActionResponse, GetRatePolicyActionRequest,                 \
     "get rate policy action",                                                                     \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/rate-policies", \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>}))            \
  OP(GetRatePolicyActions, GetRatePolicyActionsResponse, GetRatePolicyActionsRequest,              \
     "get rate policy actions",                                                                    \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/rate-policies", \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>},             \
     .after = Keep<&Out::RatePolicyActions, &RatePolicyAction::ID, &R::RatePolicyID>))             \
  OP(UpdateRatePolicyAction, UpdateRatePolicyActionResponse, UpdateRatePolicyActionRequest,        \
     "update rate policy action",                                                                  \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/rate-policies/%s",            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::RatePolicyID>},                                                      \
     .statuses = {200, 201}, .body = WholeBody<>))
// clang-format on

namespace ops {
// Segments must match the %s marks in number and order: configuration 1, version 2 and rate policy
// 3 give /appsec/v1/configs/1/versions/2/rate-policies/3. Keep entries filter the decoded list by
// the request's RatePolicyID, so asking for 7 among 7, 9 and 7 leaves two entries, while 0 leaves
// three.
APPSEC_RATE_POLICY_OPERATIONS(APPSEC_ROW)
}  // namespace ops

// The second expansion of the same table. Changing an entry therefore changes both the row and the
// method, and the request, answer and method names in it must match the declarations.
APPSEC_RATE_POLICY_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
