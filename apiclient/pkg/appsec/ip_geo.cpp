// Operations of the IP/geo firewall.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetIPGeo, GetIPGeoResponse, GetIPGeoRequest)
APPSEC_NOT_IMPLEMENTED(UpdateIPGeo, UpdateIPGeoResponse, UpdateIPGeoRequest)

}  // namespace appsec
