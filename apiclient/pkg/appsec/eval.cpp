// Operations of the evaluation: eval mode, eval rules, eval groups, eval penalty box. The groups
// and the penalty box take the records, and so the checks, of the attack groups and the penalty
// box.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// clang-format off
#define APPSEC_EVAL_OPERATIONS(OP)                                                                 \
  /* The evaluation's state is the policy's mode record; the command goes to "eval". */            \
  OP(GetEval, GetEvalResponse, GetEvalRequest, "get eval",                                         \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/mode",       \
     .segments = APPSEC_POLICY_SEGMENTS))                                                          \
  OP(GetEvals, GetEvalsResponse, GetEvalsRequest, "get evals",                                     \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/mode",       \
     .segments = APPSEC_POLICY_SEGMENTS))                                                          \
  OP(UpdateEval, UpdateEvalResponse, UpdateEvalRequest, "update eval",                             \
    (.method = "POST", .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/eval",      \
     .segments = APPSEC_POLICY_SEGMENTS,                                                           \
     .statuses = {200, 201}, .body = WholeBody<>))                                                 \
  OP(RemoveEval, RemoveEvalResponse, RemoveEvalRequest, "remove eval",                             \
    (.method = "POST", .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/eval",      \
     .segments = APPSEC_POLICY_SEGMENTS,                                                           \
     .statuses = {200, 201}, .body = WholeBody<>))                                                 \
                                                                                                   \
  OP(GetEvalRule, GetEvalRuleResponse, GetEvalRuleRequest, "get eval rule",                        \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/eval-rules/%s"                \
             "?includeConditionException=true",                                                    \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::RuleID>}))                                                           \
  OP(GetEvalRules, GetEvalRulesResponse, GetEvalRulesRequest, "get eval rules",                    \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/eval-rules"                   \
             "?includeConditionException=true",                                                    \
     .segments = APPSEC_POLICY_SEGMENTS,                                                           \
     .after = Keep<&Out::Rules, &GetRulesResponse::RuleAction::ID, &R::RuleID>))               \
  OP(UpdateEvalRule, UpdateEvalRuleResponse, UpdateEvalRuleRequest, "update eval rule",            \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/eval-rules/%s"                \
             "/action-condition-exception",                                                        \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::RuleID>},                                                            \
     .statuses = {200, 201}, .contentType = "application/json", .body = WholeBody<>))              \
                                                                                                   \
  OP(GetEvalGroup, GetAttackGroupResponse, GetAttackGroupRequest, "get eval group",                \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/eval-groups/%s"               \
             "?includeConditionException=true",                                                    \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::Group>}))                                                            \
  OP(GetEvalGroups, GetAttackGroupsResponse, GetAttackGroupsRequest, "get eval groups",            \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/eval-groups"                  \
             "?includeConditionException=true",                                                    \
     .segments = APPSEC_POLICY_SEGMENTS,                                                           \
     .after = Keep<&Out::AttackGroups, &GetAttackGroupsResponse::AttackGroupAction::Group,         \
                   &R::Group>))                                                                    \
  /* Unlike the attack group's update, no content type of its own. */                              \
  OP(UpdateEvalGroup, UpdateAttackGroupResponse, UpdateAttackGroupRequest, "update eval group",    \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/eval-groups/%s"               \
             "/action-condition-exception",                                                        \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::Group>},                                                             \
     .statuses = {200, 201}, .body = WholeBody<>))                                                 \
                                                                                                   \
  OP(GetEvalPenaltyBox, GetPenaltyBoxResponse, GetPenaltyBoxRequest, "get eval penalty box",       \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/eval-penalty-box",            \
     .segments = APPSEC_POLICY_SEGMENTS))                                                          \
  OP(UpdateEvalPenaltyBox, UpdatePenaltyBoxResponse, UpdatePenaltyBoxRequest,                      \
     "update eval penalty box",                                                                    \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/eval-penalty-box",            \
     .segments = APPSEC_POLICY_SEGMENTS,                                                           \
     .statuses = {200, 201}, .body = WholeBody<>))
// clang-format on

namespace ops {
APPSEC_EVAL_OPERATIONS(APPSEC_ROW)
}
APPSEC_EVAL_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
