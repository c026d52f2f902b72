// The slow POST controls switch of a security policy.
#include "pkg/providers/appsec/protection_switches.h"

namespace providers::appsec {

// Describes the switch in a table and leaves the operations to protectionSwitchResource. The flag
// is the same ApplySlowPostControls that deleting the slow-POST settings turns off, so the two
// resources meet on one switch. The table is static and outlives this call.
std::shared_ptr<sdk::schema::Resource> resourceSlowPostProtection() {
  static constexpr ProtectionSwitch member{
      .constructor = "resourceSlowPostProtection",
      .description = "Whether to enable slow POST protection",
      .createWord = "slowpostProtection",
      .updateWord = "slowpostProtection",
      .createCall = "UpdateSlowPostProtection",
      .writeCall = "UpdateSlowPostProtection",
      .readCall = "GetSlowPostProtection",
      .field = &::appsec::SecurityControls::ApplySlowPostControls,
      .tolerateMissingIDs = false,
      .ops = APPSEC_SWITCH_OPS(SlowPostProtection, ApplySlowPostControls),
  };
  return protectionSwitchResource(member);
}

}  // namespace providers::appsec
