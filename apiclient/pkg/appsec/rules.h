// Records of the rules, rule condition exceptions, rule upgrade.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetRuleRequest {};
struct GetRuleResponse {};
struct GetRuleUpgradeRequest {};
struct GetRuleUpgradeResponse {};
struct GetRulesRequest {};
struct GetRulesResponse {};
struct UpdateRuleRequest {};
struct UpdateRuleResponse {};
struct UpdateConditionExceptionRequest {};
struct UpdateConditionExceptionResponse {};
struct UpdateRuleUpgradeRequest {};
struct UpdateRuleUpgradeResponse {};

}  // namespace appsec
