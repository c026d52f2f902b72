// The API constraints switch of a security policy.
#include "pkg/providers/appsec/protection_switches.h"

namespace providers::appsec {

// Describes the switch in one record and leaves building the resource to protectionSwitchResource.
// The member pointer in .field selects the SecurityControls flag, and it has to name the same flag
// as the .ops macro.
std::shared_ptr<sdk::schema::Resource> resourceAPIConstraintsProtection() {
  // static keeps the record alive after the function returns.
  static constexpr ProtectionSwitch member{
      .constructor = "resourceAPIConstraintsProtection",
      .description = "Whether to enable API constraints protection",
      .createWord = "apiConstraintsProtection",
      .updateWord = "apiConstraintsProtection",
      .createCall = "UpdateAPIConstraints",
      .writeCall = "UpdateAPIConstraintsProtection",
      .readCall = "GetAPIConstraintsProtection",
      .field = &::appsec::SecurityControls::ApplyAPIConstraints,
      .tolerateMissingIDs = false,
      .ops = APPSEC_SWITCH_OPS(APIConstraintsProtection, ApplyAPIConstraints),
  };
  return protectionSwitchResource(member);
}

}  // namespace providers::appsec
