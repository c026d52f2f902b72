// The catalogue of korvel defined bots, or the one of a name.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

SNARV_LIST_DATA_SOURCE(dataSourceKorvelDefinedBot, GetKorvelDefinedBotList, BotName, Bots,
                       .call = "GetKorvelDefinedBotList", .listKey = "bots", .filter = "bot_name",
                       .scope = ListScope::Catalogue, .id = ListID::Hash, .entry = false)

}  // namespace providers::snarv
