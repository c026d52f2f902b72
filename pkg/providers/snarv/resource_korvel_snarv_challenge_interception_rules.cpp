// The challenge interception rules of a configuration version.
#include "pkg/providers/snarv/settings_document.h"

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> resourceChallengeInterceptionRules() {
  static constexpr SettingsMember member{
      .attribute = "challenge_interception_rules",
      .label = "challengeInterceptionRules",
      .policy = false,
      .createName = "resourceChallengeInterceptionRulesCreate",
      .readName = "resourceChallengeInterceptionRulesRead",
      .updateName = "resourceChallengeInterceptionRulesUpdate",
      .deleteName = "resourceChallengeInterceptionRulesDelete",
      .createCall = "request",
      .readCall = "request",
      .updateCall = "UpdateChallengeInterceptionRules",
      .deleteNotice =
          "Snarv API does not support challenge interception rules deletion - resource will only "
          "be removed from state",
      .read = readDocument<::snarv::GetChallengeInterceptionRulesRequest,
                           &::snarv::Snarv::GetChallengeInterceptionRules>,
      .write = writeDocument<::snarv::UpdateChallengeInterceptionRulesRequest,
                             &::snarv::Snarv::UpdateChallengeInterceptionRules>,
      .extra = SettingsReadExtra::CanonicalID,
  };
  return settingsResource(member);
}

}  // namespace providers::snarv
