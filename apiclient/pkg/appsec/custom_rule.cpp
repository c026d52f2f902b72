// Operations of the custom rules and custom rule actions.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(CreateCustomRule, CreateCustomRuleResponse, CreateCustomRuleRequest)
APPSEC_NOT_IMPLEMENTED(GetCustomRule, GetCustomRuleResponse, GetCustomRuleRequest)
APPSEC_NOT_IMPLEMENTED(GetCustomRuleAction, GetCustomRuleActionResponse, GetCustomRuleActionRequest)
APPSEC_NOT_IMPLEMENTED(GetCustomRuleActions, GetCustomRuleActionsResponse,
                       GetCustomRuleActionsRequest)
APPSEC_NOT_IMPLEMENTED(GetCustomRules, GetCustomRulesResponse, GetCustomRulesRequest)
APPSEC_NOT_IMPLEMENTED(RemoveCustomRule, RemoveCustomRuleResponse, RemoveCustomRuleRequest)
APPSEC_NOT_IMPLEMENTED(UpdateCustomRule, UpdateCustomRuleResponse, UpdateCustomRuleRequest)
APPSEC_NOT_IMPLEMENTED(UpdateCustomRuleAction, UpdateCustomRuleActionResponse,
                       UpdateCustomRuleActionRequest)

}  // namespace appsec
