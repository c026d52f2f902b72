// Operations of the rate policies and rate policy actions.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(CreateRatePolicy, CreateRatePolicyResponse, CreateRatePolicyRequest)
APPSEC_NOT_IMPLEMENTED(GetRatePolicies, GetRatePoliciesResponse, GetRatePoliciesRequest)
APPSEC_NOT_IMPLEMENTED(GetRatePolicy, GetRatePolicyResponse, GetRatePolicyRequest)
APPSEC_NOT_IMPLEMENTED(GetRatePolicyAction, GetRatePolicyActionResponse, GetRatePolicyActionRequest)
APPSEC_NOT_IMPLEMENTED(GetRatePolicyActions, GetRatePolicyActionsResponse,
                       GetRatePolicyActionsRequest)
APPSEC_NOT_IMPLEMENTED(RemoveRatePolicy, RemoveRatePolicyResponse, RemoveRatePolicyRequest)
APPSEC_NOT_IMPLEMENTED(UpdateRatePolicy, UpdateRatePolicyResponse, UpdateRatePolicyRequest)
APPSEC_NOT_IMPLEMENTED(UpdateRatePolicyAction, UpdateRatePolicyActionResponse,
                       UpdateRatePolicyActionRequest)

}  // namespace appsec
