// Operations of the rules, rule condition exceptions, rule upgrade.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

namespace {

// A request on one rule of a policy.
base::error requireRule(int64_t configID, int64_t version, const std::string& policyID,
                        int64_t ruleID) {
  // Pairs each key with the result of its check; Filter drops the entries that passed and yields
  // no error when none remain. With configuration 7, version 3, policy "p1" and rule 0, the error
  // names RuleID alone.
  return validation::Errors{{"ConfigID", required(configID)},
                            {"Version", required(version)},
                            {"PolicyID", required(policyID)},
                            {"RuleID", required(ruleID)}}
      .Filter();
}

}  // namespace

// The rule's number fills the fourth segment of the path, so it is required along with the three
// that locate the policy.
base::error GetRuleRequest::Validate() const {
  return requireRule(ConfigID, Version, PolicyID, RuleID);
}
// Leaves RuleID out of the check, because here it takes no part in the path: it is handed to the
// Keep step that runs on the decoded list.
base::error GetRulesRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}
base::error UpdateRuleRequest::Validate() const {
  return requireRule(ConfigID, Version, PolicyID, RuleID);
}
// Same four fields as for UpdateRule, as both address one rule; the two paths differ in their
// ending, /condition-exception here and /action-condition-exception there.
base::error UpdateConditionExceptionRequest::Validate() const {
  return requireRule(ConfigID, Version, PolicyID, RuleID);
}
// An upgrade concerns the policy's rules as a whole, so there is no rule number to require.
base::error GetRuleUpgradeRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}
// Addressed by the same three fields as the read of the upgrade, but sent as a PUT to the policy's
// /rules path and not to /rules/upgrade-details.
base::error UpdateRuleUpgradeRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

// clang-format off
#define APPSEC_RULES_OPERATIONS(OP)                                                                \
  OP(GetRule, GetRuleResponse, GetRuleRequest, "get rule",                                         \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/rules/%s"                     \
             "?includeConditionException=true",                                                    \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::RuleID>}))                                                           \
  OP(GetRules, GetRulesResponse, GetRulesRequest, "get rules",                                     \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/rules"                        \
             "?includeConditionException=true",                                                    \
     .segments = APPSEC_POLICY_SEGMENTS,                                                           \
     .after = Keep<&Out::Rules, &GetRulesResponse::RuleAction::ID, &R::RuleID>))                   \
  OP(UpdateRule, UpdateRuleResponse, UpdateRuleRequest, "update rule",                             \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/rules/%s"                     \
             "/action-condition-exception",                                                        \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::RuleID>},                                                            \
     .statuses = {200, 201}, .body = WholeBody<>))                                                 \
  OP(UpdateRuleConditionException, UpdateConditionExceptionResponse,                               \
     UpdateConditionExceptionRequest, "update rule condition exception",                           \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/rules/%s"                     \
             "/condition-exception",                                                               \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::RuleID>},                                                            \
     .statuses = {200, 201}, .body = WholeBody<>))                                                 \
  OP(GetRuleUpgrade, GetRuleUpgradeResponse, GetRuleUpgradeRequest, "get rule upgrade",            \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/rules/upgrade-details",       \
     .segments = APPSEC_POLICY_SEGMENTS))                                                          \
  OP(UpdateRuleUpgrade, UpdateRuleUpgradeResponse, UpdateRuleUpgradeRequest,                       \
     "update rule upgrade",                                                                        \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/rules",                       \
     .segments = APPSEC_POLICY_SEGMENTS,                                                           \
     .statuses = {200, 201}, .body = WholeBody<>))
// clang-format on

namespace ops {
// First expansion of the operation list, one row for each entry. The segments of an entry must
// stand in the order of the %s marks in its path: 7, 3, p1 and 9 in UpdateRule give
// .../configs/7/versions/3/security-policies/p1/rules/9/action-condition-exception. The PUT
// entries also name their statuses, 200 and 201, and a body; the GET entries name neither.
APPSEC_RULES_OPERATIONS(APPSEC_ROW)
}
// Second expansion of the same list, outside ops. An operation is therefore added or changed in
// one place, the list, and its row and method cannot fall out of step.
APPSEC_RULES_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
