// Records of the IP/geo firewall.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetIPGeoRequest {};
struct GetIPGeoResponse {};
struct UpdateIPGeoRequest {};
struct UpdateIPGeoResponse {};

}  // namespace appsec
