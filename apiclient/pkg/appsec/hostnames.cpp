// Operations of the selectable, selected, QEL selected and failover hostnames, hostname coverage.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetApiHostnameCoverage, GetApiHostnameCoverageResponse,
                       GetApiHostnameCoverageRequest)
APPSEC_NOT_IMPLEMENTED(GetApiHostnameCoverageMatchTargets,
                       GetApiHostnameCoverageMatchTargetsResponse,
                       GetApiHostnameCoverageMatchTargetsRequest)
APPSEC_NOT_IMPLEMENTED(GetApiHostnameCoverageOverlapping, GetApiHostnameCoverageOverlappingResponse,
                       GetApiHostnameCoverageOverlappingRequest)
APPSEC_NOT_IMPLEMENTED(GetFailoverHostnames, GetFailoverHostnamesResponse,
                       GetFailoverHostnamesRequest)
APPSEC_NOT_IMPLEMENTED(GetSelectableHostnames, GetSelectableHostnamesResponse,
                       GetSelectableHostnamesRequest)
APPSEC_NOT_IMPLEMENTED(GetSelectedHostname, GetSelectedHostnameResponse, GetSelectedHostnameRequest)
APPSEC_NOT_IMPLEMENTED(GetSelectedHostnames, GetSelectedHostnamesResponse,
                       GetSelectedHostnamesRequest)
APPSEC_NOT_IMPLEMENTED(GetQELSelectedHostnames, GetQELSelectedHostnamesResponse,
                       GetQELSelectedHostnamesRequest)
APPSEC_NOT_IMPLEMENTED(UpdateSelectedHostname, UpdateSelectedHostnameResponse,
                       UpdateSelectedHostnameRequest)
APPSEC_NOT_IMPLEMENTED(UpdateSelectedHostnames, UpdateSelectedHostnamesResponse,
                       UpdateSelectedHostnamesRequest)
APPSEC_NOT_IMPLEMENTED(UpdateQELSelectedHostnames, UpdateQELSelectedHostnamesResponse,
                       UpdateQELSelectedHostnamesRequest)

}  // namespace appsec
