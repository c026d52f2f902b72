// Operations of the match targets and the match-target sequence.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(CreateMatchTarget, CreateMatchTargetResponse, CreateMatchTargetRequest)
APPSEC_NOT_IMPLEMENTED(GetMatchTarget, GetMatchTargetResponse, GetMatchTargetRequest)
APPSEC_NOT_IMPLEMENTED(GetMatchTargetSequence, GetMatchTargetSequenceResponse,
                       GetMatchTargetSequenceRequest)
APPSEC_NOT_IMPLEMENTED(GetMatchTargets, GetMatchTargetsResponse, GetMatchTargetsRequest)
APPSEC_NOT_IMPLEMENTED(RemoveMatchTarget, RemoveMatchTargetResponse, RemoveMatchTargetRequest)
APPSEC_NOT_IMPLEMENTED(UpdateMatchTarget, UpdateMatchTargetResponse, UpdateMatchTargetRequest)
APPSEC_NOT_IMPLEMENTED(UpdateMatchTargetSequence, UpdateMatchTargetSequenceResponse,
                       UpdateMatchTargetSequenceRequest)

}  // namespace appsec
