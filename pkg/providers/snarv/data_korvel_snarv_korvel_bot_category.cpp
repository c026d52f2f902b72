// The catalogue of korvel bot categories, or the one of a name.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

SNARV_LIST_DATA_SOURCE(dataSourceKorvelBotCategory, GetKorvelBotCategoryList, CategoryName,
                       Categories, .call = "GetKorvelBotCategoryList", .listKey = "categories",
                       .filter = "category_name", .scope = ListScope::Catalogue, .id = ListID::Hash,
                       .entry = false)

}  // namespace providers::snarv
