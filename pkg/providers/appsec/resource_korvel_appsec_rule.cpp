// The action and conditions and exceptions of one rule of a security policy.
#include "pkg/providers/appsec/diff_suppress_funcs.h"
#include "pkg/providers/appsec/waf_actions.h"

namespace providers::appsec {

// Describes the rule as one constant table, from which the shared actionResource builder makes the
// Terraform resource. The table holds the attribute names and texts, the form of the ID, the names
// used in logs and failures, and the API operations. Create, update and delete all report failures
// as 'UpdateRule'.
std::shared_ptr<sdk::schema::Resource> resourceRule() {
  // It must stay static: a plain local would be gone on return, while the resource built from it
  // may still refer to it.
  static constexpr ActionResourceMember member{
      .numbered = true,
      .idAttribute = "rule_id",
      .idDescription = "Unique identifier of the rule",
      .actionAttribute = "rule_action",
      .actionDescription = "Action to be taken when the rule is triggered",
      .actionRequired = false,
      .conditionDescription = "JSON-formatted condition and exception information for the rule",
      .plainJSONCheck = false,
      .suppressor = suppressEquivalentJSONDiffsConditionException,
      .form = "configID:securityPolicyID:ruleID",
      .word = "rule",
      .createName = "resourceRuleCreate",
      .readName = "resourceRuleRead",
      .updateName = "resourceRuleUpdate",
      .deleteName = "resourceRuleDelete",
      .entry = Entry::In,
      .actionFirst = false,
      .createFailCall = "'UpdateRule'",
      .updateFailCall = "'UpdateRule'",
      .deleteFailCall = "'UpdateRule'",
      .readFailCall = "'GetRule'",
      .readFailWarns = false,
      .logCreateAnswer = true,
      .encodeFailure = "",
      .ops = APPSEC_ACTION_OPS(UpdateRule, UpdateRuleRequest, GetRule, GetRuleRequest, GetRules,
                               GetRulesRequest, GetRulesResponse, Rules),
  };
  return actionResource(member);
}

}  // namespace providers::appsec
