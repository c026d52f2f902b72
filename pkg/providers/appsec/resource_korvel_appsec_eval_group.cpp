// The action and conditions and exceptions of one attack group of a security policy's
// evaluation rule set.
#include "pkg/providers/appsec/diff_suppress_funcs.h"
#include "pkg/providers/appsec/waf_actions.h"

namespace providers::appsec {

std::shared_ptr<sdk::schema::Resource> resourceEvalGroup() {
  static constexpr ActionResourceMember member{
      .numbered = false,
      .idAttribute = "attack_group",
      .idDescription = "Unique identifier of the evaluation attack group being modified",
      .actionAttribute = "attack_group_action",
      .actionDescription = "Action to be taken when the attack group is triggered",
      .actionRequired = true,
      .conditionDescription =
          "JSON-formatted condition and exception information for the evaluation attack group",
      .plainJSONCheck = true,
      .suppressor = suppressEquivalentAttackGroupConditionExceptionDiffs,
      .form = "configID:securityPolicyID:group",
      .word = "evalGroup",
      .createName = "resourceEvalGroupCreate",
      .readName = "resourceEvalGroupRead",
      .updateName = "resourceEvalGroupUpdate",
      .deleteName = "resourceEvalGroupDelete",
      .entry = Entry::In,
      .actionFirst = true,
      .createFailCall = "'createEvalGroup'",
      .updateFailCall = "'updateEvalGroup'",
      .deleteFailCall = "'RemoveEvalGroup'",
      .readFailCall = "'getEvalGroup'",
      .readFailWarns = true,
      .logCreateAnswer = false,
      .encodeFailure = "Error Marshalling condition exception",
      .ops = APPSEC_ACTION_OPS(UpdateEvalGroup, UpdateAttackGroupRequest, GetEvalGroup,
                               GetAttackGroupRequest, GetEvalGroups, GetAttackGroupsRequest,
                               GetAttackGroupsResponse, AttackGroups),
  };
  return actionResource(member);
}

}  // namespace providers::appsec
