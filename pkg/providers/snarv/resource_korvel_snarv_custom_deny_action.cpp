// Custom deny actions of a configuration version.
#include "pkg/providers/snarv/config_object.h"

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> resourceCustomDenyAction() {
  static constexpr ObjectMember member{
      .attribute = "custom_deny_action",
      .idAttribute = "action_id",
      .form = "configID:actionID",
      .idKey = "actionId",
      .label = "CustomDenyAction",
      .textID = false,
      .dropKeys = {},
      .createName = "resourceCustomDenyActionCreateAction",
      .readName = "resourceCustomDenyActionRead",
      .updateName = "resourceCustomDenyActionUpdate",
      .deleteName = "resourceCustomDenyActionDelete",
      .createCall = "request",
      .readCall = "request",
      .updateCall = "request",
      .deleteCall = "removeCustomDenyAction",
      .ops = SNARV_OBJECT_OPS(CustomDenyAction, ActionID),
  };
  return objectResource(member);
}

}  // namespace providers::snarv
