// The custom bot categories of a configuration's latest version.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

SNARV_LIST_DATA_SOURCE(dataSourceCustomBotCategory, GetCustomBotCategoryList, CategoryID,
                       Categories, .call = "GetCustomBotCategoryList", .listKey = "categories",
                       .filter = "category_id", .scope = ListScope::Configuration,
                       .id = ListID::Config, .entry = false)

}  // namespace providers::snarv
