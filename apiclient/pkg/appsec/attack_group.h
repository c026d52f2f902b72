// Attack groups of a security policy: one group's action, the actions of all groups, and a
// group's action with its conditions and exceptions. The evaluation groups take the same records.
#pragma once

#include "apiclient/pkg/appsec/records.h"
#include "apiclient/pkg/appsec/rules.h"

namespace appsec {

struct GetAttackGroupRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Group;

  base::error Validate() const;
};

struct GetAttackGroupsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Group;  // keeps only this group's actions (exact match); empty keeps all

  base::error Validate() const;
};

struct GetAttackGroupResponse {
  std::string Action;
  std::optional<AttackGroupConditionException> ConditionException;

  // No "conditionException" in the answer, or null there; an empty object counts as present.
  bool IsEmptyConditionException() const { return !ConditionException.has_value(); }
};
struct UpdateAttackGroupResponse : GetAttackGroupResponse {};
#define APPSEC_ATTACK_GROUP_ACTION_FIELDS \
  (Action, "action", omitempty), (ConditionException, "conditionException", omitempty)
KORVEL_JSON_RECORD(GetAttackGroupResponse, APPSEC_ATTACK_GROUP_ACTION_FIELDS)
KORVEL_JSON_RECORD(UpdateAttackGroupResponse, APPSEC_ATTACK_GROUP_ACTION_FIELDS)

struct GetAttackGroupsResponse {
  struct AttackGroupAction {
    std::string Group;
    std::string Action;
    std::optional<AttackGroupConditionException> ConditionException;
  };
  std::vector<AttackGroupAction> AttackGroups;
};
KORVEL_JSON_RECORD(GetAttackGroupsResponse::AttackGroupAction, (Group, "group", omitempty),
                   APPSEC_ATTACK_GROUP_ACTION_FIELDS)
KORVEL_JSON_RECORD(GetAttackGroupsResponse, (AttackGroups, "attackGroupActions", omitempty))

// A group's action with a whole condition and exception document that the caller prepared; the
// document is sent as it stands.
struct UpdateAttackGroupRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Group;
  std::string Action;
  base::json::RawMessage JsonPayloadRaw;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateAttackGroupRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip), (Group, "Group", skip),
                   (Action, "action"), (JsonPayloadRaw, "conditionException", omitempty))

}  // namespace appsec
