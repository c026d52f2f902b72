// The bot category exceptions of a security policy.
#include "pkg/providers/snarv/settings_document.h"

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> resourceBotCategoryException() {
  static constexpr SettingsMember member{
      .attribute = "bot_category_exception",
      .label = "botCategoryException",
      .policy = true,
      .createName = "resourceBotCategoryExceptionCreate",
      .readName = "resourceBotCategoryExceptionRead",
      .updateName = "resourceBotCategoryExceptionUpdate",
      .deleteName = "resourceBotCategoryExceptionDelete",
      .createCall = "request",
      .readCall = "request",
      .updateCall = "request",
      .deleteNotice =
          "Snarv API does not support bot category exception deletion - resource will only be "
          "removed from state",
      .read = readDocument<::snarv::GetBotCategoryExceptionRequest,
                           &::snarv::Snarv::GetBotCategoryException>,
      .write = writeDocument<::snarv::UpdateBotCategoryExceptionRequest,
                             &::snarv::Snarv::UpdateBotCategoryException>,
      .extra = SettingsReadExtra::None,
  };
  return settingsResource(member);
}

}  // namespace providers::snarv
