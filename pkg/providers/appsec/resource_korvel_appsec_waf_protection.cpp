// The web application firewall switch of a security policy.
#include "pkg/providers/appsec/protection_switches.h"

namespace providers::appsec {

// Works like the slow POST switch but for a flag whose name does not mention WAF:
// ApplyApplicationLayerControls. It appears in both `field` and `ops`, and the two must name the
// same control. The table is static, so it outlives this call.
std::shared_ptr<sdk::schema::Resource> resourceWAFProtection() {
  static constexpr ProtectionSwitch member{
      .constructor = "resourceWAFProtection",
      .description = "Whether to enable WAF protection",
      .createWord = "wafProtection",
      .updateWord = "wafProtection",
      .createCall = "UpdateWAFProtection",
      .writeCall = "UpdateWAFProtection",
      .readCall = "GetWAFProtection",
      .field = &::appsec::SecurityControls::ApplyApplicationLayerControls,
      .tolerateMissingIDs = false,
      .ops = APPSEC_SWITCH_OPS(WAFProtection, ApplyApplicationLayerControls),
  };
  return protectionSwitchResource(member);
}

}  // namespace providers::appsec
