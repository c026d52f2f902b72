// Operations of the advanced settings: evasive path match, prefetch, request body.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetAdvancedSettingsEvasivePathMatch,
                       GetAdvancedSettingsEvasivePathMatchResponse,
                       GetAdvancedSettingsEvasivePathMatchRequest)
APPSEC_NOT_IMPLEMENTED(GetAdvancedSettingsPrefetch, GetAdvancedSettingsPrefetchResponse,
                       GetAdvancedSettingsPrefetchRequest)
APPSEC_NOT_IMPLEMENTED(GetAdvancedSettingsRequestBody, GetAdvancedSettingsRequestBodyResponse,
                       GetAdvancedSettingsRequestBodyRequest)
APPSEC_NOT_IMPLEMENTED(RemoveAdvancedSettingsEvasivePathMatch,
                       RemoveAdvancedSettingsEvasivePathMatchResponse,
                       RemoveAdvancedSettingsEvasivePathMatchRequest)
APPSEC_NOT_IMPLEMENTED(RemoveAdvancedSettingsRequestBody, RemoveAdvancedSettingsRequestBodyResponse,
                       RemoveAdvancedSettingsRequestBodyRequest)
APPSEC_NOT_IMPLEMENTED(UpdateAdvancedSettingsEvasivePathMatch,
                       UpdateAdvancedSettingsEvasivePathMatchResponse,
                       UpdateAdvancedSettingsEvasivePathMatchRequest)
APPSEC_NOT_IMPLEMENTED(UpdateAdvancedSettingsPrefetch, UpdateAdvancedSettingsPrefetchResponse,
                       UpdateAdvancedSettingsPrefetchRequest)
APPSEC_NOT_IMPLEMENTED(UpdateAdvancedSettingsRequestBody, UpdateAdvancedSettingsRequestBodyResponse,
                       UpdateAdvancedSettingsRequestBodyRequest)

}  // namespace appsec
