// Operations of the attack groups.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetAttackGroup, GetAttackGroupResponse, GetAttackGroupRequest)
APPSEC_NOT_IMPLEMENTED(GetAttackGroups, GetAttackGroupsResponse, GetAttackGroupsRequest)
APPSEC_NOT_IMPLEMENTED(UpdateAttackGroup, UpdateAttackGroupResponse, UpdateAttackGroupRequest)

}  // namespace appsec
