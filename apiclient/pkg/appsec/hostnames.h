// Records of the selectable, selected, QEL selected and failover hostnames, hostname coverage.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetApiHostnameCoverageRequest {};
struct GetApiHostnameCoverageResponse {};
struct GetApiHostnameCoverageMatchTargetsRequest {};
struct GetApiHostnameCoverageMatchTargetsResponse {};
struct GetApiHostnameCoverageOverlappingRequest {};
struct GetApiHostnameCoverageOverlappingResponse {};
struct GetFailoverHostnamesRequest {};
struct GetFailoverHostnamesResponse {};
struct GetSelectableHostnamesRequest {};
struct GetSelectableHostnamesResponse {};
struct GetSelectedHostnameRequest {};
struct GetSelectedHostnameResponse {};
struct GetSelectedHostnamesRequest {};
struct GetSelectedHostnamesResponse {};
struct GetQELSelectedHostnamesRequest {};
struct GetQELSelectedHostnamesResponse {};
struct UpdateSelectedHostnameRequest {};
struct UpdateSelectedHostnameResponse {};
struct UpdateSelectedHostnamesRequest {};
struct UpdateSelectedHostnamesResponse {};
struct UpdateQELSelectedHostnamesRequest {};
struct UpdateQELSelectedHostnamesResponse {};

}  // namespace appsec
