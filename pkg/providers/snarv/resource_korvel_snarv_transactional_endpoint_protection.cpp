// The transactional endpoint protection settings of a configuration version.
#include "pkg/providers/snarv/settings_document.h"

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> resourceTransactionalEndpointProtection() {
  static constexpr SettingsMember member{
      .attribute = "transactional_endpoint_protection",
      .label = "transactionalEndpointProtection",
      .policy = false,
      .createName = "resourceTransactionalEndpointProtectionCreate",
      .readName = "resourceTransactionalEndpointProtectionRead",
      .updateName = "resourceTransactionalEndpointProtectionUpdate",
      .deleteName = "resourceTransactionEndpointProtectionDelete",
      .createCall = "UpdateTransactionalEndpointProtection",
      .readCall = "GetTransactionalEndpointProtection",
      .updateCall = "UpdateTransactionalEndpointProtection",
      .deleteNotice =
          "Snarv API does not support transactional endpoint protection deletion - resource will "
          "only be removed from state",
      .read = readDocument<::snarv::GetTransactionalEndpointProtectionRequest,
                           &::snarv::Snarv::GetTransactionalEndpointProtection>,
      .write = writeDocument<::snarv::UpdateTransactionalEndpointProtectionRequest,
                             &::snarv::Snarv::UpdateTransactionalEndpointProtection>,
      .extra = SettingsReadExtra::ConfigIDFirst,
  };
  return settingsResource(member);
}

}  // namespace providers::snarv
