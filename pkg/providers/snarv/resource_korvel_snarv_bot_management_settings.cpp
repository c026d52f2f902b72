// The bot management settings of a security policy.
#include "pkg/providers/snarv/settings_document.h"

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> resourceBotManagementSettings() {
  static constexpr SettingsMember member{
      .attribute = "bot_management_settings",
      .label = "botManagementSettings",
      .policy = true,
      .createName = "resourceBotManagementSettingsCreate",
      .readName = "resourceBotManagementSettingsRead",
      .updateName = "resourceBotManagementSettingsUpdate",
      .deleteName = "resourceBotManagementSettingsDelete",
      .createCall = "request",
      .readCall = "request",
      .updateCall = "request",
      .deleteNotice =
          "Snarv API does not support bot management settings deletion - resource will only be "
          "removed from state",
      .read = readDocument<::snarv::GetBotManagementSettingRequest,
                           &::snarv::Snarv::GetBotManagementSetting>,
      .write = writeDocument<::snarv::UpdateBotManagementSettingRequest,
                             &::snarv::Snarv::UpdateBotManagementSetting>,
      .extra = SettingsReadExtra::None,
  };
  return settingsResource(member);
}

}  // namespace providers::snarv
