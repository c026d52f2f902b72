// Records of the slow-post protection settings.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetSlowPostProtectionSettingRequest {};
struct GetSlowPostProtectionSettingResponse {};
struct GetSlowPostProtectionSettingsRequest {};
struct GetSlowPostProtectionSettingsResponse {};
struct UpdateSlowPostProtectionSettingRequest {};
struct UpdateSlowPostProtectionSettingResponse {};

}  // namespace appsec
