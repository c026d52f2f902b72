// One attack group action of a security policy's evaluation rule set; the group must be named.
#include "pkg/providers/appsec/waf_actions.h"

namespace providers::appsec {

// Sets up the evaluation group data source from one constant table passed to the shared
// actionDataSource. It has calls of its own but uses the attack group request and response types,
// so a change to those types reaches this source too.
std::shared_ptr<sdk::schema::Resource> dataSourceEvalGroups() {
  static constexpr ActionDataSourceMember member{
      .numbered = false,
      .idAttribute = "attack_group",
      .idDescription = "Unique idenfier of the evaluation group for which to retrieve information",
      .idNeeded = true,
      .actionAttribute = "attack_group_action",
      .actionDescription = "Action to be taken for the evaluation group if one was specified",
      .conditionDescription =
          "JSON-formatted condition and exception information for the "
          "evaluation group if one was specified",
      .readName = "dataSourceEvalGroupsRead",
      .listCall = "'getEvalGroups'",
      .templateKey = "EvalGroupDS",
      .byWAFMode = false,
      .jsonAlways = false,
      .ops = APPSEC_ACTION_OPS(UpdateEvalGroup, UpdateAttackGroupRequest, GetEvalGroup,
                               GetAttackGroupRequest, GetEvalGroups, GetAttackGroupsRequest,
                               GetAttackGroupsResponse, AttackGroups),
  };
  // The table is static, so a reference to it stays valid in the resource after this function
  // returns.
  return actionDataSource(member);
}

}  // namespace providers::appsec
