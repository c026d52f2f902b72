// Records of the configuration export.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetExportConfigurationRequest {};
struct GetExportConfigurationResponse {};
struct GetExportConfigurationsRequest {};
struct GetExportConfigurationsResponse {};

}  // namespace appsec
