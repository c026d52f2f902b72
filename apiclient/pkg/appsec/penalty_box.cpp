// Operations of the penalty box, WAF mode, threat intelligence.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetPenaltyBox, GetPenaltyBoxResponse, GetPenaltyBoxRequest)
APPSEC_NOT_IMPLEMENTED(GetPenaltyBoxes, GetPenaltyBoxesResponse, GetPenaltyBoxesRequest)
APPSEC_NOT_IMPLEMENTED(GetThreatIntel, GetThreatIntelResponse, GetThreatIntelRequest)
APPSEC_NOT_IMPLEMENTED(GetWAFMode, GetWAFModeResponse, GetWAFModeRequest)
APPSEC_NOT_IMPLEMENTED(GetWAFModes, GetWAFModesResponse, GetWAFModesRequest)
APPSEC_NOT_IMPLEMENTED(UpdatePenaltyBox, UpdatePenaltyBoxResponse, UpdatePenaltyBoxRequest)
APPSEC_NOT_IMPLEMENTED(UpdateThreatIntel, UpdateThreatIntelResponse, UpdateThreatIntelRequest)
APPSEC_NOT_IMPLEMENTED(UpdateWAFMode, UpdateWAFModeResponse, UpdateWAFModeRequest)

}  // namespace appsec
