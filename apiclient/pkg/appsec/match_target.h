// Records of the match targets and the match-target sequence.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct CreateMatchTargetRequest {};
struct CreateMatchTargetResponse {};
struct GetMatchTargetRequest {};
struct GetMatchTargetResponse {};
struct GetMatchTargetSequenceRequest {};
struct GetMatchTargetSequenceResponse {};
struct GetMatchTargetsRequest {};
struct GetMatchTargetsResponse {};
struct RemoveMatchTargetRequest {};
struct RemoveMatchTargetResponse {};
struct UpdateMatchTargetRequest {};
struct UpdateMatchTargetResponse {};
struct UpdateMatchTargetSequenceRequest {};
struct UpdateMatchTargetSequenceResponse {};

}  // namespace appsec
