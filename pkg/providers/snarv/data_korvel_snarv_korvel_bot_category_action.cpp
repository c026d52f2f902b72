// A security policy's actions for korvel bot categories.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

SNARV_LIST_DATA_SOURCE(dataSourceKorvelBotCategoryAction, GetKorvelBotCategoryActionList,
                       CategoryID, Actions, .call = "GetKorvelBotCategoryActionList",
                       .listKey = "actions", .filter = "category_id", .scope = ListScope::Policy,
                       .id = ListID::ConfigPolicy, .entry = false)

}  // namespace providers::snarv
