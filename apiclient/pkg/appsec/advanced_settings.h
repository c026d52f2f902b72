// Records of the advanced settings: the policy-or-configuration scope rule, HTTP header logging,
// attack payload logging, pragma header.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetAdvancedSettingsAttackPayloadLoggingRequest {};
struct GetAdvancedSettingsAttackPayloadLoggingResponse {};
struct GetAdvancedSettingsLoggingRequest {};
struct GetAdvancedSettingsLoggingResponse {};
struct GetAdvancedSettingsPragmaRequest {};
struct GetAdvancedSettingsPragmaResponse {};
struct RemoveAdvancedSettingsAttackPayloadLoggingRequest {};
struct RemoveAdvancedSettingsAttackPayloadLoggingResponse {};
struct RemoveAdvancedSettingsLoggingRequest {};
struct RemoveAdvancedSettingsLoggingResponse {};
struct UpdateAdvancedSettingsAttackPayloadLoggingRequest {};
struct UpdateAdvancedSettingsAttackPayloadLoggingResponse {};
struct UpdateAdvancedSettingsLoggingRequest {};
struct UpdateAdvancedSettingsLoggingResponse {};
struct UpdateAdvancedSettingsPragmaRequest {};
struct UpdateAdvancedSettingsPragmaResponse {};

}  // namespace appsec
