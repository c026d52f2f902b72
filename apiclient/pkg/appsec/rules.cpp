// Operations of the rules, rule condition exceptions, rule upgrade.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetRule, GetRuleResponse, GetRuleRequest)
APPSEC_NOT_IMPLEMENTED(GetRuleUpgrade, GetRuleUpgradeResponse, GetRuleUpgradeRequest)
APPSEC_NOT_IMPLEMENTED(GetRules, GetRulesResponse, GetRulesRequest)
APPSEC_NOT_IMPLEMENTED(UpdateRule, UpdateRuleResponse, UpdateRuleRequest)
APPSEC_NOT_IMPLEMENTED(UpdateRuleConditionException, UpdateConditionExceptionResponse,
                       UpdateConditionExceptionRequest)
APPSEC_NOT_IMPLEMENTED(UpdateRuleUpgrade, UpdateRuleUpgradeResponse, UpdateRuleUpgradeRequest)

}  // namespace appsec
