// A security policy's action for one korvel bot category.
#include "pkg/providers/snarv/policy_action.h"

namespace providers::snarv {
namespace {

constinit std::mutex korvelBotCategoryActionListLock;

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceKorvelBotCategoryAction() {
  static constexpr PolicyActionMember member{
      .attribute = "korvel_bot_category_action",
      .idAttribute = "category_id",
      .idKey = "categoryId",
      .form = "configID:securityPolicyID:categoryID",
      .label = "korvelBotCategoryAction",
      .verifyID = verifyCategoryIDUnchanged,
      .createName = "resourceKorvelBotCategoryActionCreate",
      .readName = "resourceKorvelBotCategoryActionRead",
      .updateName = "resourceKorvelBotCategoryActionUpdate",
      .deleteName = "resourceKorvelBotCategoryActionDelete",
      .writeCall = "UpdateKorvelBotCategoryAction",
      .readCall = "GetKorvelBotCategoryAction",
      .deleteNotice =
          "Snarv API does not support korvel bot category action deletion - resource will only be "
          "removed from state",
      .emptyIDAllowed = false,
      .ops = SNARV_POLICY_ACTION_OPS(KorvelBotCategoryAction, CategoryID, Actions),
      .cached =
          {
              .name = "getKorvelBotCategoryAction",
              .idKey = "categoryId",
              .listCall = "GetKorvelBotCategoryActionList",
              .cachedName = "korvelBotCategoryActions",
              .foundKind = "korvel bot category action",
              .foundObject = "category",
              .missingName = "KorvelBotCategoryAction",
              .lock = &korvelBotCategoryActionListLock,
          },
  };
  return policyActionResource(member);
}

}  // namespace providers::snarv
