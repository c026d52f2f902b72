// Operations of the reputation profiles, reputation profile actions, reputation analysis.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(CreateReputationProfile, CreateReputationProfileResponse,
                       CreateReputationProfileRequest)
APPSEC_NOT_IMPLEMENTED(GetReputationAnalysis, GetReputationAnalysisResponse,
                       GetReputationAnalysisRequest)
APPSEC_NOT_IMPLEMENTED(GetReputationProfile, GetReputationProfileResponse,
                       GetReputationProfileRequest)
APPSEC_NOT_IMPLEMENTED(GetReputationProfileAction, GetReputationProfileActionResponse,
                       GetReputationProfileActionRequest)
APPSEC_NOT_IMPLEMENTED(GetReputationProfileActions, GetReputationProfileActionsResponse,
                       GetReputationProfileActionsRequest)
APPSEC_NOT_IMPLEMENTED(GetReputationProfiles, GetReputationProfilesResponse,
                       GetReputationProfilesRequest)
APPSEC_NOT_IMPLEMENTED(RemoveReputationAnalysis, RemoveReputationAnalysisResponse,
                       RemoveReputationAnalysisRequest)
APPSEC_NOT_IMPLEMENTED(RemoveReputationProfile, RemoveReputationProfileResponse,
                       RemoveReputationProfileRequest)
APPSEC_NOT_IMPLEMENTED(UpdateReputationAnalysis, UpdateReputationAnalysisResponse,
                       UpdateReputationAnalysisRequest)
APPSEC_NOT_IMPLEMENTED(UpdateReputationProfile, UpdateReputationProfileResponse,
                       UpdateReputationProfileRequest)
APPSEC_NOT_IMPLEMENTED(UpdateReputationProfileAction, UpdateReputationProfileActionResponse,
                       UpdateReputationProfileActionRequest)

}  // namespace appsec
