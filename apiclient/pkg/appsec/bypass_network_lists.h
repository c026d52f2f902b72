// Records of the bypass network lists.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetQELBypassNetworkListsRequest {};
struct GetQELBypassNetworkListsResponse {};
struct RemoveQELBypassNetworkListsRequest {};
struct RemoveQELBypassNetworkListsResponse {};
struct UpdateQELBypassNetworkListsRequest {};
struct UpdateQELBypassNetworkListsResponse {};

}  // namespace appsec
