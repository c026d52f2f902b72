// Operations of the bypass network lists.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetQELBypassNetworkLists, GetQELBypassNetworkListsResponse,
                       GetQELBypassNetworkListsRequest)
APPSEC_NOT_IMPLEMENTED(RemoveQELBypassNetworkLists, RemoveQELBypassNetworkListsResponse,
                       RemoveQELBypassNetworkListsRequest)
APPSEC_NOT_IMPLEMENTED(UpdateQELBypassNetworkLists, UpdateQELBypassNetworkListsResponse,
                       UpdateQELBypassNetworkListsRequest)

}  // namespace appsec
