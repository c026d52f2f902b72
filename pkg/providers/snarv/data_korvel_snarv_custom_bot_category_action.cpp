// A security policy's actions for custom bot categories.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

SNARV_LIST_DATA_SOURCE(dataSourceCustomBotCategoryActions, GetCustomBotCategoryActionList,
                       CategoryID, Actions, .call = "GetCustomBotCategoryActionList",
                       .listKey = "actions", .filter = "category_id", .scope = ListScope::Policy,
                       .id = ListID::Config, .entry = false)

}  // namespace providers::snarv
