// Records of the API endpoints and API request constraints.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetApiEndpointsRequest {};
struct GetApiEndpointsResponse {};
struct GetApiRequestConstraintsRequest {};
struct GetApiRequestConstraintsResponse {};
struct RemoveApiRequestConstraintsRequest {};
struct RemoveApiRequestConstraintsResponse {};
struct UpdateApiRequestConstraintsRequest {};
struct UpdateApiRequestConstraintsResponse {};

}  // namespace appsec
