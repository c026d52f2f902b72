// Records of the custom rules and custom rule actions.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct CreateCustomRuleRequest {};
struct CreateCustomRuleResponse {};
struct GetCustomRuleRequest {};
struct GetCustomRuleResponse {};
struct GetCustomRuleActionRequest {};
struct GetCustomRuleActionResponse {};
struct GetCustomRuleActionsRequest {};
struct GetCustomRuleActionsResponse {};
struct GetCustomRulesRequest {};
struct GetCustomRulesResponse {};
struct RemoveCustomRuleRequest {};
struct RemoveCustomRuleResponse {};
struct UpdateCustomRuleRequest {};
struct UpdateCustomRuleResponse {};
struct UpdateCustomRuleActionRequest {};
struct UpdateCustomRuleActionResponse {};

}  // namespace appsec
