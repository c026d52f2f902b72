// Operations of the configuration export.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetExportConfiguration, GetExportConfigurationResponse,
                       GetExportConfigurationRequest)
APPSEC_NOT_IMPLEMENTED(GetExportConfigurations, GetExportConfigurationsResponse,
                       GetExportConfigurationsRequest)

}  // namespace appsec
