// The prefetch setting as the latest version holds it, as JSON and as a table.
#include "pkg/providers/appsec/standing_settings.h"

namespace providers::appsec {

std::shared_ptr<sdk::schema::Resource> dataSourceAdvancedSettingsPrefetch() {
  return advancedSettingDataSource(advancedSettingsPrefetch);
}

}  // namespace providers::appsec
