// Operations of the evaluation: eval mode, eval rules, eval groups, eval penalty box.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetEval, GetEvalResponse, GetEvalRequest)
APPSEC_NOT_IMPLEMENTED(GetEvalGroup, GetAttackGroupResponse, GetAttackGroupRequest)
APPSEC_NOT_IMPLEMENTED(GetEvalGroups, GetAttackGroupsResponse, GetAttackGroupsRequest)
APPSEC_NOT_IMPLEMENTED(GetEvalPenaltyBox, GetPenaltyBoxResponse, GetPenaltyBoxRequest)
APPSEC_NOT_IMPLEMENTED(GetEvalRule, GetEvalRuleResponse, GetEvalRuleRequest)
APPSEC_NOT_IMPLEMENTED(GetEvalRules, GetEvalRulesResponse, GetEvalRulesRequest)
APPSEC_NOT_IMPLEMENTED(GetEvals, GetEvalsResponse, GetEvalsRequest)
APPSEC_NOT_IMPLEMENTED(RemoveEval, RemoveEvalResponse, RemoveEvalRequest)
APPSEC_NOT_IMPLEMENTED(UpdateEval, UpdateEvalResponse, UpdateEvalRequest)
APPSEC_NOT_IMPLEMENTED(UpdateEvalGroup, UpdateAttackGroupResponse, UpdateAttackGroupRequest)
APPSEC_NOT_IMPLEMENTED(UpdateEvalPenaltyBox, UpdatePenaltyBoxResponse, UpdatePenaltyBoxRequest)
APPSEC_NOT_IMPLEMENTED(UpdateEvalRule, UpdateEvalRuleResponse, UpdateEvalRuleRequest)

}  // namespace appsec
