// Operations of the custom deny.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(CreateCustomDeny, CreateCustomDenyResponse, CreateCustomDenyRequest)
APPSEC_NOT_IMPLEMENTED(GetCustomDeny, GetCustomDenyResponse, GetCustomDenyRequest)
APPSEC_NOT_IMPLEMENTED(GetCustomDenyList, GetCustomDenyListResponse, GetCustomDenyListRequest)
APPSEC_NOT_IMPLEMENTED(RemoveCustomDeny, RemoveCustomDenyResponse, RemoveCustomDenyRequest)
APPSEC_NOT_IMPLEMENTED(UpdateCustomDeny, UpdateCustomDenyResponse, UpdateCustomDenyRequest)

}  // namespace appsec
