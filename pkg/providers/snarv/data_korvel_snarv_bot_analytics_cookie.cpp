// The bot analytics cookie settings of a configuration's latest version.
#include "pkg/providers/snarv/settings_document.h"

namespace providers::snarv {

SNARV_SETTINGS_DATA_SOURCE(dataSourceBotAnalyticsCookie, BotAnalyticsCookie, false)

}  // namespace providers::snarv
