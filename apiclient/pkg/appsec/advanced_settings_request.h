// Records of the advanced settings: evasive path match, prefetch, request body.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetAdvancedSettingsEvasivePathMatchRequest {};
struct GetAdvancedSettingsEvasivePathMatchResponse {};
struct GetAdvancedSettingsPrefetchRequest {};
struct GetAdvancedSettingsPrefetchResponse {};
struct GetAdvancedSettingsRequestBodyRequest {};
struct GetAdvancedSettingsRequestBodyResponse {};
struct RemoveAdvancedSettingsEvasivePathMatchRequest {};
struct RemoveAdvancedSettingsEvasivePathMatchResponse {};
struct RemoveAdvancedSettingsRequestBodyRequest {};
struct RemoveAdvancedSettingsRequestBodyResponse {};
struct UpdateAdvancedSettingsEvasivePathMatchRequest {};
struct UpdateAdvancedSettingsEvasivePathMatchResponse {};
struct UpdateAdvancedSettingsPrefetchRequest {};
struct UpdateAdvancedSettingsPrefetchResponse {};
struct UpdateAdvancedSettingsRequestBodyRequest {};
struct UpdateAdvancedSettingsRequestBodyResponse {};

}  // namespace appsec
