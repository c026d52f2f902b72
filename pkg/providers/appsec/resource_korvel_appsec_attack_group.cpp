// The action and conditions and exceptions of one attack group of a security policy.
#include "pkg/providers/appsec/diff_suppress_funcs.h"
#include "pkg/providers/appsec/waf_actions.h"

namespace providers::appsec {

std::shared_ptr<sdk::schema::Resource> resourceAttackGroup() {
  // static keeps the record alive after the function returns, and constexpr means each entry has
  // to be a constant expression, including the suppressor's address.
  static constexpr ActionResourceMember member{
      .numbered = false,
      .idAttribute = "attack_group",
      .idDescription = "Unique name of the attack group to be modified",
      .actionAttribute = "attack_group_action",
      .actionDescription = "Action to be taken when the attack group is triggered",
      .actionRequired = true,
      .conditionDescription =
          "JSON-formatted condition and exception information for the attack group",
      .plainJSONCheck = false,
      .suppressor = suppressEquivalentAttackGroupConditionExceptionDiffs,
      .form = "configID:securityPolicyID:group",
      .word = "attackGroup",
      .createName = "resourceAttackGroupCreate",
      .readName = "resourceAttackGroupRead",
      .updateName = "resourceAttackGroupUpdate",
      .deleteName = "resourceAttackGroupDelete",
      .entry = Entry::InSpaced,
      .actionFirst = true,
      .createFailCall = "",
      .updateFailCall = "",
      .deleteFailCall = "'RemoveAttackGroup'",
      .readFailCall = "'getAttackGroup'",
      .readFailWarns = true,
      .logCreateAnswer = false,
      .encodeFailure = "Error Marshalling condition exception",
      .ops = APPSEC_ACTION_OPS(UpdateAttackGroup, UpdateAttackGroupRequest, GetAttackGroup,
                               GetAttackGroupRequest, GetAttackGroups, GetAttackGroupsRequest,
                               GetAttackGroupsResponse, AttackGroups),
  };
  return actionResource(member);
}

}  // namespace providers::appsec
