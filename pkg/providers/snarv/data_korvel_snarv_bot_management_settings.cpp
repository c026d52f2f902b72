// The bot management settings of a security policy in the latest version.
#include "pkg/providers/snarv/settings_document.h"

namespace providers::snarv {

SNARV_SETTINGS_DATA_SOURCE(dataSourceBotManagementSettings, BotManagementSetting, true)

}  // namespace providers::snarv
