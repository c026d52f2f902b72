// Records of the penalty box, WAF mode, threat intelligence.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetPenaltyBoxRequest {};
struct GetPenaltyBoxResponse {};
struct GetPenaltyBoxesRequest {};
struct GetPenaltyBoxesResponse {};
struct GetThreatIntelRequest {};
struct GetThreatIntelResponse {};
struct GetWAFModeRequest {};
struct GetWAFModeResponse {};
struct GetWAFModesRequest {};
struct GetWAFModesResponse {};
struct UpdatePenaltyBoxRequest {};
struct UpdatePenaltyBoxResponse {};
struct UpdateThreatIntelRequest {};
struct UpdateThreatIntelResponse {};
struct UpdateWAFModeRequest {};
struct UpdateWAFModeResponse {};

}  // namespace appsec
