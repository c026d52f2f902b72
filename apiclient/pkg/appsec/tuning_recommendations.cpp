// Operations of the tuning recommendations.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetAttackGroupRecommendations, GetAttackGroupRecommendationsResponse,
                       GetAttackGroupRecommendationsRequest)
APPSEC_NOT_IMPLEMENTED(GetRuleRecommendations, GetRuleRecommendationsResponse,
                       GetRuleRecommendationsRequest)
APPSEC_NOT_IMPLEMENTED(GetTuningRecommendations, GetTuningRecommendationsResponse,
                       GetTuningRecommendationsRequest)

}  // namespace appsec
