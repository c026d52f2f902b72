// The rate controls switch of a security policy.
#include "pkg/providers/appsec/protection_switches.h"

namespace providers::appsec {

// Describes the rate controls switch as constant data for protectionSwitchResource, with one word
// for create and update and one call name for both writes. The descriptor is static, so it
// outlives this call.
std::shared_ptr<sdk::schema::Resource> resourceRateProtection() {
  static constexpr ProtectionSwitch member{
      .constructor = "resourceRateProtection",
      .description = "",
      .createWord = "rateProtection",
      .updateWord = "rateProtection",
      .createCall = "UpdateRateProtection",
      .writeCall = "UpdateRateProtection",
      .readCall = "GetRateProtection",
      .field = &::appsec::SecurityControls::ApplyRateControls,
      .tolerateMissingIDs = false,
      .ops = APPSEC_SWITCH_OPS(RateProtection, ApplyRateControls),
  };
  return protectionSwitchResource(member);
}

}  // namespace providers::appsec
