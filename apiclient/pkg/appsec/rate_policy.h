// Records of the rate policies and rate policy actions.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct CreateRatePolicyRequest {};
struct CreateRatePolicyResponse {};
struct GetRatePoliciesRequest {};
struct GetRatePoliciesResponse {};
struct GetRatePolicyRequest {};
struct GetRatePolicyResponse {};
struct GetRatePolicyActionRequest {};
struct GetRatePolicyActionResponse {};
struct GetRatePolicyActionsRequest {};
struct GetRatePolicyActionsResponse {};
struct RemoveRatePolicyRequest {};
struct RemoveRatePolicyResponse {};
struct UpdateRatePolicyRequest {};
struct UpdateRatePolicyResponse {};
struct UpdateRatePolicyActionRequest {};
struct UpdateRatePolicyActionResponse {};

}  // namespace appsec
