// Operations of the configuration export.
#include "apiclient/pkg/appsec/export_configuration.h"
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Both read the same export, unchecked (a 0 goes into the path as "0"); they differ only in the
// record the answer is decoded into.
// clang-format off
#define APPSEC_EXPORT_READ                                                                         \
    (.method = "GET", .path = "/appsec/v1/export/configs/%s/versions/%s",                          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>})
#define APPSEC_EXPORT_CONFIGURATION_OPERATIONS(OP)                                                 \
  OP(GetExportConfiguration, GetExportConfigurationResponse, GetExportConfigurationRequest,        \
     "get export configuration", APPSEC_EXPORT_READ)                                               \
  OP(GetExportConfigurations, GetExportConfigurationsResponse, GetExportConfigurationsRequest,     \
     "get export configurations", APPSEC_EXPORT_READ)
// clang-format on

namespace ops {
APPSEC_EXPORT_CONFIGURATION_OPERATIONS(APPSEC_ROW)
}  // namespace ops
#undef APPSEC_EXPORT_READ

APPSEC_EXPORT_CONFIGURATION_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
