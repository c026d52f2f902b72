// The attack payload logging setting as the latest version holds it, as JSON and as a table.
#include "pkg/providers/appsec/standing_settings.h"

namespace providers::appsec {

std::shared_ptr<sdk::schema::Resource> dataSourceAdvancedSettingsAttackPayloadLogging() {
  return advancedSettingDataSource(advancedSettingsAttackPayloadLogging);
}

}  // namespace providers::appsec
