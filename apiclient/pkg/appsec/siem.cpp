// Operations of the SIEM definitions and SIEM settings.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetSiemDefinitions, GetSiemDefinitionsResponse, GetSiemDefinitionsRequest)
APPSEC_NOT_IMPLEMENTED(GetSiemSettings, GetSiemSettingsResponse, GetSiemSettingsRequest)
APPSEC_NOT_IMPLEMENTED(RemoveSiemSettings, RemoveSiemSettingsResponse, RemoveSiemSettingsRequest)
APPSEC_NOT_IMPLEMENTED(UpdateSiemSettings, UpdateSiemSettingsResponse, UpdateSiemSettingsRequest)

}  // namespace appsec
