#include "apiclient/pkg/appsec/custom_rule.h"

#include "apiclient/pkg/appsec/internal.h"
#include "apiclient/pkg/appsec/required.h"

namespace appsec {

using detail::requireFields;

base::error GetCustomRulesRequest::Validate() const {
  return requireFields("ConfigID", ConfigID);
}

base::error GetCustomRuleRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ID", ID);
}

base::error CreateCustomRuleRequest::Validate() const {
  return requireFields("ConfigID", ConfigID);
}

base::error UpdateCustomRuleRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ID", ID);
}

base::error RemoveCustomRuleRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ID", ID);
}

base::error GetCustomRuleActionsRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

// The rule's number is reported under "ID".
base::error UpdateCustomRuleActionRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID, "ID",
                       RuleID);
}

namespace {

// The answer is the action list itself, a JSON array.
base::error decodeRuleActions(std::string_view data, GetCustomRuleActionsResponse& out) {
  return base::json::Unmarshal(data, static_cast<std::vector<GetCustomRuleActionResponse>&>(out));
}

base::error keepRuleActions(const operation::Step&, const GetCustomRuleActionsRequest& req,
                            GetCustomRuleActionsResponse& out) {
  if (req.RuleID == 0) return nullptr;
  GetCustomRuleActionsResponse kept;
  for (auto& action : out) {
    if (action.RuleID == req.RuleID) kept.push_back(std::move(action));
  }
  out = std::move(kept);
  return nullptr;
}

}  // namespace

// clang-format off
#define APPSEC_CUSTOM_RULE_ACTIONS_READ                                                            \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/custom-rules", \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>},             \
     .decode = DecodeBy<&decodeRuleActions>)
#define APPSEC_CUSTOM_RULE_OPERATIONS(OP)                                                          \
  OP(GetCustomRules, GetCustomRulesResponse, GetCustomRulesRequest, "get custom rules",            \
    (.method = "GET", .path = "/appsec/v1/configs/%s/custom-rules",                                \
     .segments = {Segment<&R::ConfigID>},                                                          \
     .after = Keep<&Out::CustomRules, &CustomRuleListEntry::ID, &R::ID>))                          \
  OP(GetCustomRule, GetCustomRuleResponse, GetCustomRuleRequest, "get custom rule",                \
    (.method = "GET", .path = "/appsec/v1/configs/%s/custom-rules/%s",                             \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ID>}))                                        \
  OP(CreateCustomRule, CreateCustomRuleResponse, CreateCustomRuleRequest, "create custom rule",    \
    (.method = "POST", .path = "/appsec/v1/configs/%s/custom-rules",                               \
     .segments = {Segment<&R::ConfigID>}, .statuses = {200, 201},                                  \
     .contentType = "application/json", .body = BodyMember<&R::JsonPayloadRaw>))                   \
  OP(UpdateCustomRule, UpdateCustomRuleResponse, UpdateCustomRuleRequest, "update custom rule",    \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/custom-rules/%s",                             \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ID>}, .statuses = {200, 201},                 \
     .contentType = "application/json", .body = BodyMember<&R::JsonPayloadRaw>))                   \
  OP(GetCustomRuleActions, GetCustomRuleActionsResponse, GetCustomRuleActionsRequest,              \
     "get custom rule actions",                                                                    \
    (OPERATION_UNPAREN APPSEC_CUSTOM_RULE_ACTIONS_READ, .after = AfterBy<&keepRuleActions>))       \
  OP(UpdateCustomRuleAction, UpdateCustomRuleActionResponse, UpdateCustomRuleActionRequest,        \
     "update custom rule action",                                                                  \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/custom-rules/%s",             \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::RuleID>},                                                            \
     .statuses = {200, 201, 204}, .body = WholeBody<>))
// clang-format on

namespace ops {
APPSEC_CUSTOM_RULE_OPERATIONS(APPSEC_ROW)
// Written by hand below: the removal decodes nothing, the single action is picked from the list.
APPSEC_ROW(RemoveCustomRule, operation::None, RemoveCustomRuleRequest, "remove custom rule",
           (.method = "DELETE", .path = "/appsec/v1/configs/%s/custom-rules/%s",
            .segments = {Segment<&R::ConfigID>, Segment<&R::ID>}, .statuses = {200, 204}))
APPSEC_ROW(GetCustomRuleAction, GetCustomRuleActionsResponse, GetCustomRuleActionRequest,
           "get custom rule action", APPSEC_CUSTOM_RULE_ACTIONS_READ)
}  // namespace ops
#undef APPSEC_CUSTOM_RULE_ACTIONS_READ

APPSEC_CUSTOM_RULE_OPERATIONS(APPSEC_METHOD)

// The answer's body is never read: success is a new, empty record.
base::Result<RemoveCustomRuleResponse> appsec::RemoveCustomRule(
    const base::Context& ctx, const RemoveCustomRuleRequest& params) {
  auto [none, err] = exec_.Run<operation::None>(ctx, ops::RemoveCustomRule::row, params);
  if (err) return {{}, err};
  return {RemoveCustomRuleResponse{}, nullptr};
}

// The first action of the rule, or an empty record when the policy lists none for it.
base::Result<GetCustomRuleActionResponse> appsec::GetCustomRuleAction(
    const base::Context& ctx, const GetCustomRuleActionRequest& params) {
  auto [actions, err] =
      exec_.Run<GetCustomRuleActionsResponse>(ctx, ops::GetCustomRuleAction::row, params);
  if (err) return {{}, err};
  for (auto& action : actions) {
    if (action.RuleID == params.RuleID) return {std::move(action), nullptr};
  }
  return {GetCustomRuleActionResponse{}, nullptr};
}

}  // namespace appsec
