// Operations of the activations and activation history.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED_FLAG(CreateActivations, CreateActivationsResponse, CreateActivationsRequest)
APPSEC_NOT_IMPLEMENTED(GetActivationHistory, GetActivationHistoryResponse,
                       GetActivationHistoryRequest)
APPSEC_NOT_IMPLEMENTED(GetActivations, GetActivationsResponse, GetActivationsRequest)
APPSEC_NOT_IMPLEMENTED(RemoveActivations, RemoveActivationsResponse, RemoveActivationsRequest)

}  // namespace appsec
