// The network layer (IP/geo firewall) switch of a security policy.
#include "pkg/providers/appsec/protection_switches.h"

namespace providers::appsec {

// Describes the network layer switch as constant data and has protectionSwitchResource build the
// resource from it; the create and update words differ here, while both writes name the same call.
std::shared_ptr<sdk::schema::Resource> resourceIPGeoProtection() {
  // Static storage keeps the descriptor alive after this function returns.
  static constexpr ProtectionSwitch member{
      .constructor = "resourceIPGeoProtection",
      .description = "Whether to enable IP/Geo protection",
      .createWord = "ipgeoProtection",
      .updateWord = "networkProtection",
      .createCall = "UpdateIPGeoProtection",
      .writeCall = "UpdateIPGeoProtection",
      .readCall = "GetIPGeoProtection",
      .field = &::appsec::SecurityControls::ApplyNetworkLayerControls,
      .tolerateMissingIDs = false,
      .ops = APPSEC_SWITCH_OPS(IPGeoProtection, ApplyNetworkLayerControls),
  };
  return protectionSwitchResource(member);
}

}  // namespace providers::appsec
