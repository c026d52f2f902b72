// Operations of the slow-post protection settings.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetSlowPostProtectionSetting, GetSlowPostProtectionSettingResponse,
                       GetSlowPostProtectionSettingRequest)
APPSEC_NOT_IMPLEMENTED(GetSlowPostProtectionSettings, GetSlowPostProtectionSettingsResponse,
                       GetSlowPostProtectionSettingsRequest)
APPSEC_NOT_IMPLEMENTED(UpdateSlowPostProtectionSetting, UpdateSlowPostProtectionSettingResponse,
                       UpdateSlowPostProtectionSettingRequest)

}  // namespace appsec
