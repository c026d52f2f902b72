// The action and conditions and exceptions of one rule of a security policy's evaluation rule
// set.
#include "pkg/providers/appsec/diff_suppress_funcs.h"
#include "pkg/providers/appsec/waf_actions.h"

namespace providers::appsec {

std::shared_ptr<sdk::schema::Resource> resourceEvalRule() {
  static constexpr ActionResourceMember member{
      .numbered = true,
      .idAttribute = "rule_id",
      .idDescription = "Unique identifier of the evaluation rule being modified",
      .actionAttribute = "rule_action",
      .actionDescription = "Action to be taken when the evaluation rule is triggered",
      .actionRequired = true,
      .conditionDescription =
          "JSON-formatted condition and exception information for the evaluation rule",
      .plainJSONCheck = false,
      .suppressor = suppressEquivalentJSONDiffsConditionException,
      .form = "configID:securityPolicyID:ruleID",
      .word = "evalRule",
      .createName = "resourceEvalRuleCreate",
      .readName = "resourceEvalRuleRead",
      .updateName = "resourceEvalRuleUpdate",
      .deleteName = "resourceEvalRuleDelete",
      .entry = Entry::In,
      .actionFirst = true,
      .createFailCall = "",
      .updateFailCall = "",
      .deleteFailCall = "",
      .readFailCall = "",
      .readFailWarns = false,
      .logCreateAnswer = false,
      .encodeFailure = "Error Marshalling condition exception",
      .ops =
          APPSEC_ACTION_OPS(UpdateEvalRule, UpdateEvalRuleRequest, GetEvalRule, GetEvalRuleRequest,
                            GetEvalRules, GetEvalRulesRequest, GetEvalRulesResponse, Rules),
  };
  return actionResource(member);
}

}  // namespace providers::appsec
