// Custom bot categories of a configuration version; the platform's own members of one
// (its metadata and rule) are not kept.
#include "pkg/providers/snarv/config_object.h"

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> resourceCustomBotCategory() {
  static constexpr ObjectMember member{
      .attribute = "custom_bot_category",
      .idAttribute = "category_id",
      .form = "configID:categoryID",
      .idKey = "categoryId",
      .label = "CustomBotCategory",
      .textID = false,
      .dropKeys = {"metadata", "ruleId"},
      .createName = "resourceCustomBotCategoryCreateAction",
      .readName = "resourceCustomBotCategoryRead",
      .updateName = "resourceCustomBotCategoryUpdate",
      .deleteName = "resourceCustomBotCategoryDelete",
      .createCall = "request",
      .readCall = "request",
      .updateCall = "request",
      .deleteCall = "removeCustomBotCategory",
      .ops = SNARV_OBJECT_OPS(CustomBotCategory, CategoryID),
  };
  return objectResource(member);
}

}  // namespace providers::snarv
