// Records of the reputation profiles, reputation profile actions, reputation analysis.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct CreateReputationProfileRequest {};
struct CreateReputationProfileResponse {};
struct GetReputationAnalysisRequest {};
struct GetReputationAnalysisResponse {};
struct GetReputationProfileRequest {};
struct GetReputationProfileResponse {};
struct GetReputationProfileActionRequest {};
struct GetReputationProfileActionResponse {};
struct GetReputationProfileActionsRequest {};
struct GetReputationProfileActionsResponse {};
struct GetReputationProfilesRequest {};
struct GetReputationProfilesResponse {};
struct RemoveReputationAnalysisRequest {};
struct RemoveReputationAnalysisResponse {};
struct RemoveReputationProfileRequest {};
struct RemoveReputationProfileResponse {};
struct UpdateReputationAnalysisRequest {};
struct UpdateReputationAnalysisResponse {};
struct UpdateReputationProfileRequest {};
struct UpdateReputationProfileResponse {};
struct UpdateReputationProfileActionRequest {};
struct UpdateReputationProfileActionResponse {};

}  // namespace appsec
