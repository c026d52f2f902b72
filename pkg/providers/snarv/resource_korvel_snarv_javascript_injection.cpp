// The JavaScript injection settings of a security policy.
#include "pkg/providers/snarv/settings_document.h"

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> resourceJavascriptInjection() {
  static constexpr SettingsMember member{
      .attribute = "javascript_injection",
      .label = "javascriptInjection",
      .policy = true,
      .createName = "resourceJavascriptInjectionCreate",
      .readName = "resourceJavascriptInjectionRead",
      .updateName = "resourceJavascriptInjectionUpdate",
      .deleteName = "resourceJavascriptInjectionDelete",
      .createCall = "UpdateJavascriptInjection",
      .readCall = "GetJavascriptInjection",
      .updateCall = "UpdateJavascriptInjection",
      .deleteNotice =
          "Snarv API does not support javascript injection deletion - resource will only be "
          "removed from state",
      .read = readDocument<::snarv::GetJavascriptInjectionRequest,
                           &::snarv::Snarv::GetJavascriptInjection>,
      .write = writeDocument<::snarv::UpdateJavascriptInjectionRequest,
                             &::snarv::Snarv::UpdateJavascriptInjection>,
      .extra = SettingsReadExtra::None,
  };
  return settingsResource(member);
}

}  // namespace providers::snarv
