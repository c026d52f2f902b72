// Operations of the API endpoints and API request constraints.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetApiEndpoints, GetApiEndpointsResponse, GetApiEndpointsRequest)
APPSEC_NOT_IMPLEMENTED(GetApiRequestConstraints, GetApiRequestConstraintsResponse,
                       GetApiRequestConstraintsRequest)
APPSEC_NOT_IMPLEMENTED(RemoveApiRequestConstraints, RemoveApiRequestConstraintsResponse,
                       RemoveApiRequestConstraintsRequest)
APPSEC_NOT_IMPLEMENTED(UpdateApiRequestConstraints, UpdateApiRequestConstraintsResponse,
                       UpdateApiRequestConstraintsRequest)

}  // namespace appsec
