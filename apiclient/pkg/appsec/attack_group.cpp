// Operations of the attack groups.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// The three identifiers checked here are segments of the path, so the check has to pass before the
// path is built.
base::error GetAttackGroupRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}
// Group is not asked for, because here it is no part of the path: the whole list is fetched and
// then narrowed to that group on the client.
base::error GetAttackGroupsRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}
// Asks for the identifiers only; the conditions and exceptions sent in the body are not looked at
// here.
base::error UpdateAttackGroupRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

// clang-format off
#define APPSEC_ATTACK_GROUP_OPERATIONS(OP)                                                         \
  OP(GetAttackGroup, GetAttackGroupResponse, GetAttackGroupRequest, "get attack group",            \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/attack-groups/%s"             \
             "?includeConditionException=true",                                                    \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::Group>}))                                                            \
  OP(GetAttackGroups, GetAttackGroupsResponse, GetAttackGroupsRequest, "get attack groups",        \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/attack-groups"                \
             "?includeConditionException=true",                                                    \
     .segments = APPSEC_POLICY_SEGMENTS,                                                           \
     .after = Keep<&Out::AttackGroups, &GetAttackGroupsResponse::AttackGroupAction::Group,         \
                   &R::Group>))                                                                    \
  OP(UpdateAttackGroup, UpdateAttackGroupResponse, UpdateAttackGroupRequest,                       \
     "update attack group",                                                                        \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/attack-groups/%s"             \
             "/action-condition-exception",                                                        \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::Group>},                                                             \
     .statuses = {200, 201}, .contentType = "application/json", .body = WholeBody<>))
// clang-format on

namespace ops {
// The list is expanded twice, first into rows inside ops and then into methods of the client.
// Name, types, error words and request description are written once, so a new operation is one new
// entry in the list.
APPSEC_ATTACK_GROUP_OPERATIONS(APPSEC_ROW)
}
// Both reads carry their query as fixed text in the path template, so conditions and exceptions
// are always asked for. The update puts its own tail after the group and accepts 201 as well as
// 200.
APPSEC_ATTACK_GROUP_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
