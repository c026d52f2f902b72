// The custom defined bots of a configuration's latest version.
// Its failure line names the operation with a lower-case initial.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

SNARV_LIST_DATA_SOURCE(dataSourceCustomDefinedBot, GetCustomDefinedBotList, BotID, Bots,
                       .call = "getCustomDefinedBotList", .listKey = "bots", .filter = "bot_id",
                       .scope = ListScope::Configuration, .id = ListID::Config, .entry = false)

}  // namespace providers::snarv
