// The client side security settings of a configuration version.
#include "pkg/providers/snarv/settings_document.h"

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> resourceClientSideSecurity() {
  static constexpr SettingsMember member{
      .attribute = "client_side_security",
      .label = "clientSideSecurity",
      .policy = false,
      .createName = "resourceClientSideSecurityCreate",
      .readName = "resourceClientSideSecurityRead",
      .updateName = "resourceClientSideSecurityUpdate",
      .deleteName = "resourceClientSideSecurityDelete",
      .createCall = "request",
      .readCall = "request",
      .updateCall = "UpdateClientSideSecurity",
      .deleteNotice =
          "Snarv API does not support client side security settings deletion - resource will only "
          "be removed from state",
      .read = readDocument<::snarv::GetClientSideSecurityRequest,
                           &::snarv::Snarv::GetClientSideSecurity>,
      .write = writeDocument<::snarv::UpdateClientSideSecurityRequest,
                             &::snarv::Snarv::UpdateClientSideSecurity>,
      .extra = SettingsReadExtra::CanonicalID,
  };
  return settingsResource(member);
}

}  // namespace providers::snarv
