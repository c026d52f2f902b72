// Operations of the advanced settings: the policy-or-configuration scope rule, HTTP header logging,
// attack payload logging, pragma header.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetAdvancedSettingsAttackPayloadLogging,
                       GetAdvancedSettingsAttackPayloadLoggingResponse,
                       GetAdvancedSettingsAttackPayloadLoggingRequest)
APPSEC_NOT_IMPLEMENTED(GetAdvancedSettingsLogging, GetAdvancedSettingsLoggingResponse,
                       GetAdvancedSettingsLoggingRequest)
APPSEC_NOT_IMPLEMENTED(GetAdvancedSettingsPragma, GetAdvancedSettingsPragmaResponse,
                       GetAdvancedSettingsPragmaRequest)
APPSEC_NOT_IMPLEMENTED(RemoveAdvancedSettingsAttackPayloadLogging,
                       RemoveAdvancedSettingsAttackPayloadLoggingResponse,
                       RemoveAdvancedSettingsAttackPayloadLoggingRequest)
APPSEC_NOT_IMPLEMENTED(RemoveAdvancedSettingsLogging, RemoveAdvancedSettingsLoggingResponse,
                       RemoveAdvancedSettingsLoggingRequest)
APPSEC_NOT_IMPLEMENTED(UpdateAdvancedSettingsAttackPayloadLogging,
                       UpdateAdvancedSettingsAttackPayloadLoggingResponse,
                       UpdateAdvancedSettingsAttackPayloadLoggingRequest)
APPSEC_NOT_IMPLEMENTED(UpdateAdvancedSettingsLogging, UpdateAdvancedSettingsLoggingResponse,
                       UpdateAdvancedSettingsLoggingRequest)
APPSEC_NOT_IMPLEMENTED(UpdateAdvancedSettingsPragma, UpdateAdvancedSettingsPragmaResponse,
                       UpdateAdvancedSettingsPragmaRequest)

}  // namespace appsec
