// The recategorized korvel defined bots of a configuration's latest version.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

SNARV_LIST_DATA_SOURCE(dataSourceRecategorizedKorvelDefinedBot,
                       GetRecategorizedKorvelDefinedBotList, BotID, Bots,
                       .call = "GetRecategorizedKorvelDefinedBotList",
                       .listKey = "recategorizedBots", .filter = "bot_id",
                       .scope = ListScope::Configuration, .id = ListID::Config, .entry = true)

}  // namespace providers::snarv
