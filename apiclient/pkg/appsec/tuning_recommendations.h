// Records of the tuning recommendations.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetAttackGroupRecommendationsRequest {};
struct GetAttackGroupRecommendationsResponse {};
struct GetRuleRecommendationsRequest {};
struct GetRuleRecommendationsResponse {};
struct GetTuningRecommendationsRequest {};
struct GetTuningRecommendationsResponse {};

}  // namespace appsec
