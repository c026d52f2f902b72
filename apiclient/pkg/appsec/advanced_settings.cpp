#include "apiclient/pkg/appsec/advanced_settings.h"
#include "apiclient/pkg/appsec/required.h"

namespace appsec {

// Every check of the advanced settings asks for the configuration and its version, nothing
// else: an empty PolicyID means the version's own setting.
#define APPSEC_REQUIRE_CONFIG_VERSION(Request)                          \
  base::error Request::Validate() const {                               \
    return detail::requireFields("ConfigID", ConfigID, "Version", Version); \
  }
APPSEC_REQUIRE_CONFIG_VERSION(GetAdvancedSettingsLoggingRequest)
APPSEC_REQUIRE_CONFIG_VERSION(UpdateAdvancedSettingsLoggingRequest)
APPSEC_REQUIRE_CONFIG_VERSION(RemoveAdvancedSettingsLoggingRequest)
APPSEC_REQUIRE_CONFIG_VERSION(GetAdvancedSettingsAttackPayloadLoggingRequest)
APPSEC_REQUIRE_CONFIG_VERSION(UpdateAdvancedSettingsAttackPayloadLoggingRequest)
APPSEC_REQUIRE_CONFIG_VERSION(RemoveAdvancedSettingsAttackPayloadLoggingRequest)
APPSEC_REQUIRE_CONFIG_VERSION(GetAdvancedSettingsPragmaRequest)
APPSEC_REQUIRE_CONFIG_VERSION(UpdateAdvancedSettingsPragmaRequest)
APPSEC_REQUIRE_CONFIG_VERSION(GetAdvancedSettingsEvasivePathMatchRequest)
APPSEC_REQUIRE_CONFIG_VERSION(UpdateAdvancedSettingsEvasivePathMatchRequest)
APPSEC_REQUIRE_CONFIG_VERSION(GetAdvancedSettingsPrefetchRequest)
APPSEC_REQUIRE_CONFIG_VERSION(UpdateAdvancedSettingsPrefetchRequest)
APPSEC_REQUIRE_CONFIG_VERSION(GetAdvancedSettingsRequestBodyRequest)
APPSEC_REQUIRE_CONFIG_VERSION(UpdateAdvancedSettingsRequestBodyRequest)
#undef APPSEC_REQUIRE_CONFIG_VERSION

}  // namespace appsec
