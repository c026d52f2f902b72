// The actions and conditions and exceptions of a security policy's rules; the text table is the
// one of the policy's WAF mode.
#include "pkg/providers/appsec/waf_actions.h"

namespace providers::appsec {

std::shared_ptr<sdk::schema::Resource> dataSourceRules() {
  static constexpr ActionDataSourceMember member{
      .numbered = true,
      .idAttribute = "rule_id",
      .idDescription = "Unique identifier of a specific rule for which to retrieve information",
      .idNeeded = false,
      .actionAttribute = "rule_action",
      .actionDescription = "The action to take when the specified rule is triggered",
      .conditionDescription =
          "The condition and exception information for the specific rule if one was specified",
      .readName = "dataSourceRulesRead",
      .listCall = "'getRules'",
      .templateKey = "",
      .byWAFMode = true,
      .jsonAlways = false,
      .ops = APPSEC_ACTION_OPS(UpdateRule, UpdateRuleRequest, GetRule, GetRuleRequest, GetRules,
                               GetRulesRequest, GetRulesResponse, Rules),
  };
  return actionDataSource(member);
}

}  // namespace providers::appsec
