// Challenge actions of a configuration version.
#include "pkg/providers/snarv/config_object.h"

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> resourceChallengeAction() {
  static constexpr ObjectMember member{
      .attribute = "challenge_action",
      .idAttribute = "action_id",
      .form = "configID:actionID",
      .idKey = "actionId",
      .label = "ChallengeAction",
      .textID = false,
      .dropKeys = {},
      .createName = "resourceChallengeActionCreateAction",
      .readName = "resourceChallengeActionRead",
      .updateName = "resourceChallengeActionUpdate",
      .deleteName = "resourceChallengeActionDelete",
      .createCall = "request",
      .readCall = "request",
      .updateCall = "request",
      .deleteCall = "removeChallengeAction",
      .ops = SNARV_OBJECT_OPS(ChallengeAction, ActionID),
  };
  return objectResource(member);
}

}  // namespace providers::snarv
