// Operations of the security policies and security policy clones.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(CreateSecurityPolicy, CreateSecurityPolicyResponse,
                       CreateSecurityPolicyRequest)
APPSEC_NOT_IMPLEMENTED(CreateSecurityPolicyClone, CreateSecurityPolicyCloneResponse,
                       CreateSecurityPolicyCloneRequest)
APPSEC_NOT_IMPLEMENTED(GetSecurityPolicies, GetSecurityPoliciesResponse, GetSecurityPoliciesRequest)
APPSEC_NOT_IMPLEMENTED(GetSecurityPolicy, GetSecurityPolicyResponse, GetSecurityPolicyRequest)
APPSEC_NOT_IMPLEMENTED(GetSecurityPolicyClone, GetSecurityPolicyCloneResponse,
                       GetSecurityPolicyCloneRequest)
APPSEC_NOT_IMPLEMENTED(GetSecurityPolicyClones, GetSecurityPolicyClonesResponse,
                       GetSecurityPolicyClonesRequest)
APPSEC_NOT_IMPLEMENTED(RemoveSecurityPolicy, RemoveSecurityPolicyResponse,
                       RemoveSecurityPolicyRequest)
APPSEC_NOT_IMPLEMENTED(UpdateSecurityPolicy, UpdateSecurityPolicyResponse,
                       UpdateSecurityPolicyRequest)

}  // namespace appsec
