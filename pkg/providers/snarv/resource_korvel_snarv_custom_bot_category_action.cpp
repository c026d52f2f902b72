// A security policy's action for one custom bot category of its configuration.
#include "pkg/providers/snarv/policy_action.h"

namespace providers::snarv {
namespace {

constinit std::mutex customBotCategoryActionListLock;

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceCustomBotCategoryAction() {
  static constexpr PolicyActionMember member{
      .attribute = "custom_bot_category_action",
      .idAttribute = "category_id",
      .idKey = "categoryId",
      .form = "configID:securityPolicyID:categoryID",
      .label = "customBotCategoryAction",
      .verifyID = verifyCategoryIDUnchanged,
      .createName = "resourceCustomBotCategoryActionCreate",
      .readName = "resourceCustomBotCategoryActionRead",
      .updateName = "resourceCustomBotCategoryActionUpdate",
      .deleteName = "resourceCustomBotCategoryActionDelete",
      .writeCall = "request",
      .readCall = "GetCustomBotCategoryAction",
      .deleteNotice =
          "Snarv API does not support custom bot category action deletion - resource will only be "
          "removed from state",
      .emptyIDAllowed = true,
      .ops = SNARV_POLICY_ACTION_OPS(CustomBotCategoryAction, CategoryID, Actions),
      .cached =
          {
              .name = "getCustomBotCategoryAction",
              .idKey = "categoryId",
              .listCall = "GetCustomBotCategoryActionList",
              .cachedName = "customBotCategoryActions",
              .foundKind = "custom bot category action",
              .foundObject = "category",
              .missingName = "CustomBotCategoryAction",
              .lock = &customBotCategoryActionListLock,
          },
  };
  return policyActionResource(member);
}

}  // namespace providers::snarv
