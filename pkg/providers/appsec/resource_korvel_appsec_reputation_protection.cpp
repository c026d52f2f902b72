// The reputation controls switch of a security policy; its create goes on without the identifying
// attributes and leaves the refusal to the client's check.
#include "pkg/providers/appsec/protection_switches.h"

namespace providers::appsec {

std::shared_ptr<sdk::schema::Resource> resourceReputationProtection() {
  static constexpr ProtectionSwitch member{
      .constructor = "resourceReputationProtection",
      .description = "Whether to enable reputation protection",
      .createWord = "reputationProtection",
      .updateWord = "reputationProtection",
      .createCall = "UpdateReputationProtection",
      .writeCall = "UpdateReputationProtection",
      .readCall = "GetReputationProtection",
      .field = &::appsec::SecurityControls::ApplyReputationControls,
      .tolerateMissingIDs = true,
      .ops = APPSEC_SWITCH_OPS(ReputationProtection, ApplyReputationControls),
  };
  return protectionSwitchResource(member);
}

}  // namespace providers::appsec
