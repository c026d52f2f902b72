// The bot analytics cookie settings of a configuration version.
#include "pkg/providers/snarv/settings_document.h"

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> resourceBotAnalyticsCookie() {
  static constexpr SettingsMember member{
      .attribute = "bot_analytics_cookie",
      .label = "botAnalyticsCookie",
      .policy = false,
      .createName = "resourceBotAnalyticsCookieCreate",
      .readName = "resourceBotAnalyticsCookieRead",
      .updateName = "resourceBotAnalyticsCookieUpdate",
      .deleteName = "resourceBotAnalyticsDelete",
      .createCall = "request",
      .readCall = "request",
      .updateCall = "request",
      .deleteNotice =
          "Snarv API does not support bot analytics cookie settings deletion - resource will only "
          "be removed from state",
      .read = readDocument<::snarv::GetBotAnalyticsCookieRequest,
                           &::snarv::Snarv::GetBotAnalyticsCookie>,
      .write = writeDocument<::snarv::UpdateBotAnalyticsCookieRequest,
                             &::snarv::Snarv::UpdateBotAnalyticsCookie>,
      .extra = SettingsReadExtra::None,
  };
  return settingsResource(member);
}

}  // namespace providers::snarv
