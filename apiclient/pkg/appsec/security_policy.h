// Records of the security policies and security policy clones.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct CreateSecurityPolicyRequest {};
struct CreateSecurityPolicyResponse {};
struct CreateSecurityPolicyCloneRequest {};
struct CreateSecurityPolicyCloneResponse {};
struct GetSecurityPoliciesRequest {};
struct GetSecurityPoliciesResponse {};
struct GetSecurityPolicyRequest {};
struct GetSecurityPolicyResponse {};
struct GetSecurityPolicyCloneRequest {};
struct GetSecurityPolicyCloneResponse {};
struct GetSecurityPolicyClonesRequest {};
struct GetSecurityPolicyClonesResponse {};
struct RemoveSecurityPolicyRequest {};
struct RemoveSecurityPolicyResponse {};
struct UpdateSecurityPolicyRequest {};
struct UpdateSecurityPolicyResponse {};

}  // namespace appsec
