// Records of the attack groups.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetAttackGroupRequest {};
struct GetAttackGroupResponse {};
struct GetAttackGroupsRequest {};
struct GetAttackGroupsResponse {};
struct UpdateAttackGroupRequest {};
struct UpdateAttackGroupResponse {};

}  // namespace appsec
