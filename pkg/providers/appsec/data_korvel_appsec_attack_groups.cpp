// The attack group actions of a security policy, with a single group's action and conditions.
#include "pkg/providers/appsec/waf_actions.h"

namespace providers::appsec {

// Describes the attack group data source as one constant table and passes it to the shared
// actionDataSource, which returns the finished resource. Its attribute names, flags and API calls
// are all set in that table, so a change to them belongs there.
std::shared_ptr<sdk::schema::Resource> dataSourceAttackGroups() {
  // Static storage keeps the table alive after this function returns, so the resource may go on
  // referring to it.
  static constexpr ActionDataSourceMember member{
      .numbered = false,
      .idAttribute = "attack_group",
      .idDescription = "Unique identifier of the attack group for which to retrieve information",
      .idNeeded = false,
      .actionAttribute = "attack_group_action",
      .actionDescription = "The action to be taken for the attack group if one was specified",
      .conditionDescription =
          "The condition and exception information for the attack group if one was specified",
      .readName = "dataSourceAttackGroupsRead",
      .listCall = "'getAttackGroups'",
      .templateKey = "AttackGroupDS",
      .byWAFMode = false,
      .jsonAlways = true,
      .ops = APPSEC_ACTION_OPS(UpdateAttackGroup, UpdateAttackGroupRequest, GetAttackGroup,
                               GetAttackGroupRequest, GetAttackGroups, GetAttackGroupsRequest,
                               GetAttackGroupsResponse, AttackGroups),
  };
  return actionDataSource(member);
}

}  // namespace providers::appsec
