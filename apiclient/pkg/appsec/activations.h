// Records of the activations and activation history.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct CreateActivationsRequest {};
struct CreateActivationsResponse {};
struct GetActivationHistoryRequest {};
struct GetActivationHistoryResponse {};
struct GetActivationsRequest {};
struct GetActivationsResponse {};
struct RemoveActivationsRequest {};
struct RemoveActivationsResponse {};

}  // namespace appsec
