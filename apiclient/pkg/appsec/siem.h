// Records of the SIEM definitions and SIEM settings.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetSiemDefinitionsRequest {};
struct GetSiemDefinitionsResponse {};
struct GetSiemSettingsRequest {};
struct GetSiemSettingsResponse {};
struct RemoveSiemSettingsRequest {};
struct RemoveSiemSettingsResponse {};
struct UpdateSiemSettingsRequest {};
struct UpdateSiemSettingsResponse {};

}  // namespace appsec
