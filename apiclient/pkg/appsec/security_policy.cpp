// Operations of the security policies and security policy clones.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

namespace {

// A named policy: a new record of the policies of that exact name, without the answer's
// configuration and version.
base::error policiesFilter(const operation::Step&, const GetSecurityPoliciesRequest& params,
                           GetSecurityPoliciesResponse& out) {
  // With no name the answer is left untouched, so the full list keeps its ConfigID and Version.
  // This early return is what separates that case from a named read, where both come back as 0.
  if (params.PolicyName.empty()) return nullptr;
  GetSecurityPoliciesResponse named;
  for (auto& p : out.Policies) {
    // The match is exact and case-sensitive: for "one", policies named "one", "One", "one" give
    // the first and the third, in the order of the answer. Moving an item out leaves its source
    // hollow, which does no harm because the old list is dropped just below.
    if (p.PolicyName == params.PolicyName) named.Policies.push_back(std::move(p));
  }
  // The whole record is replaced, not just its list, and this is where ConfigID and Version fall
  // back to 0. When nothing matches, the caller gets an empty list and no error, so a missing
  // policy must be detected by looking at Policies.
  out = std::move(named);
  return nullptr;
}

}  // namespace

// The operation's row sets skipCheck, so this runs when a caller asks for it. A read with both ids
// at 0 is still sent, to configs/0/versions/0.
base::error GetSecurityPoliciesRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}
base::error GetSecurityPolicyRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}
// PolicyID is checked along with the two ids because it is the last path segment of the DELETE.
base::error RemoveSecurityPolicyRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}
base::error GetSecurityPolicyCloneRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}
// PolicyID is left out of the check since the operation does not use it. An empty PolicyName or
// PolicyPrefix passes here too and is sent as an empty string.
base::error CreateSecurityPolicyRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}
// All three ids fill the PUT path, so all three are checked. PolicyName is not, and an empty one
// goes into the body as it is.
base::error UpdateSecurityPolicyRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}
base::error GetSecurityPolicyClonesRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}
// The check covers the two path ids. CreateFromSecurityPolicy, PolicyName and PolicyPrefix may be
// empty, and the request then carries them as "".
base::error CreateSecurityPolicyCloneRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}

// clang-format off
#define APPSEC_SECURITY_POLICY_OPERATIONS(OP)                                                    \
  OP(GetSecurityPolicies, GetSecurityPoliciesResponse, GetSecurityPoliciesRequest,               \
     "get security policies",                                                                    \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/security-policies",             \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .skipCheck = true,               \
     .after = AfterBy<&policiesFilter>))                                                         \
  OP(GetSecurityPolicy, GetSecurityPolicyResponse, GetSecurityPolicyRequest,                     \
     "get security policy",                                                                      \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s",          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>},           \
     .skipCheck = true))                                                                         \
  OP(CreateSecurityPolicy, CreateSecurityPolicyResponse, CreateSecurityPolicyRequest,            \
     "create security policy",                                                                   \
    (.method = "POST", .path = "/appsec/v1/configs/%s/versions/%s/security-policies",            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .body = WholeBody<>))            \
  OP(UpdateSecurityPolicy, UpdateSecurityPolicyResponse, UpdateSecurityPolicyRequest,            \
     "update security policy",                                                                   \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s",          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>},           \
     .body = WholeBody<>))                                                                       \
  OP(RemoveSecurityPolicy, RemoveSecurityPolicyResponse, RemoveSecurityPolicyRequest,            \
     "remove security policy",                                                                   \
    (.method = "DELETE", .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s",       \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>},           \
     .statuses = {200, 204}))                                                                    \
  OP(GetSecurityPolicyClone, GetSecurityPolicyCloneResponse, GetSecurityPolicyCloneRequest,      \
     "get security policy clone",                                                                \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s",          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>}))          \
  OP(GetSecurityPolicyClones, GetSecurityPolicyClonesResponse, GetSecurityPolicyClonesRequest,   \
     "get security policy clones",                                                               \
    (.method = "GET",                                                                            \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies?detail=true&notMatched=false", \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                  \
     .debugEntry = "GetSecurityPolicyClone"))                                                    \
  OP(CreateSecurityPolicyClone, CreateSecurityPolicyCloneResponse,                               \
     CreateSecurityPolicyCloneRequest, "create security policy clone",                           \
    (.method = "POST", .path = "/appsec/v1/configs/%s/versions/%s/security-policies",            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {200, 201},          \
     .body = WholeBody<>))
// clang-format on

namespace ops {
// One list drives both expansions, so a new operation needs a single OP entry. The segments of an
// entry must stand in the order of the %s marks in its path: ConfigID 7, Version 3 and PolicyID
// "p_1" give /appsec/v1/configs/7/versions/3/security-policies/p_1. Swapping two segments would
// still compile and address another resource. Entries list their statuses where more than 200 is
// accepted: 204 for a removal, 201 for a new clone.
APPSEC_SECURITY_POLICY_OPERATIONS(APPSEC_ROW)
}  // namespace ops

// The list is expanded again here, outside ops, with APPSEC_METHOD. GetSecurityPolicyClones
// differs from its neighbours in two ways: its query, detail=true and notMatched=false, is fixed
// in the path text, and its debugEntry is the singular GetSecurityPolicyClone, which the test
// table expects by name.
APPSEC_SECURITY_POLICY_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
