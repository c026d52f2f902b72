// Records of the evaluation: eval mode, eval rules, eval groups, eval penalty box.
#pragma once

#include "apiclient/pkg/appsec/attack_group.h"
#include "apiclient/pkg/appsec/penalty_box.h"
#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetEvalRequest {};
struct GetEvalResponse {};
struct GetEvalRuleRequest {};
struct GetEvalRuleResponse {};
struct GetEvalRulesRequest {};
struct GetEvalRulesResponse {};
struct GetEvalsRequest {};
struct GetEvalsResponse {};
struct RemoveEvalRequest {};
struct RemoveEvalResponse {};
struct UpdateEvalRequest {};
struct UpdateEvalResponse {};
struct UpdateEvalRuleRequest {};
struct UpdateEvalRuleResponse {};

}  // namespace appsec
