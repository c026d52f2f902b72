// The actions and conditions and exceptions of the rules of a security policy's evaluation rule
// set.
#include "pkg/providers/appsec/waf_actions.h"

namespace providers::appsec {

// Sets up the evaluation rule data source from one constant table passed to the shared
// actionDataSource. Unlike the group sources it is marked as numbered and keyed by rule_id, and
// its calls have request and response types of their own.
std::shared_ptr<sdk::schema::Resource> dataSourceEvalRules() {
  // Static, so that it outlives this call and the returned resource can keep using it.
  static constexpr ActionDataSourceMember member{
      .numbered = true,
      .idAttribute = "rule_id",
      .idDescription = "Unique identifier of the evaluation rule for which to retrieve information",
      .idNeeded = false,
      .actionAttribute = "eval_rule_action",
      .actionDescription = "Action to be taken for the evaluation rule if one was specified",
      .conditionDescription =
          "JSON-formatted condition and exception information for the rule if one was specified",
      .readName = "dataSourceEvalRulesRead",
      .listCall = "'getEvalRules'",
      .templateKey = "RulesWithConditionExceptionDS",
      .byWAFMode = false,
      .jsonAlways = false,
      .ops =
          APPSEC_ACTION_OPS(UpdateEvalRule, UpdateEvalRuleRequest, GetEvalRule, GetEvalRuleRequest,
                            GetEvalRules, GetEvalRulesRequest, GetEvalRulesResponse, Rules),
  };
  return actionDataSource(member);
}

}  // namespace providers::appsec
