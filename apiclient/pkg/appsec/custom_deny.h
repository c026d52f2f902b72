// Records of the custom deny.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct CreateCustomDenyRequest {};
struct CreateCustomDenyResponse {};
struct GetCustomDenyRequest {};
struct GetCustomDenyResponse {};
struct GetCustomDenyListRequest {};
struct GetCustomDenyListResponse {};
struct RemoveCustomDenyRequest {};
struct RemoveCustomDenyResponse {};
struct UpdateCustomDenyRequest {};
struct UpdateCustomDenyResponse {};

}  // namespace appsec
