// Conditional actions of a configuration version.
#include "pkg/providers/snarv/config_object.h"

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> resourceConditionalAction() {
  static constexpr ObjectMember member{
      .attribute = "conditional_action",
      .idAttribute = "action_id",
      .form = "configID:actionID",
      .idKey = "actionId",
      .label = "ConditionalAction",
      .textID = false,
      .dropKeys = {},
      .createName = "resourceConditionalActionCreateAction",
      .readName = "resourceConditionalActionRead",
      .updateName = "resourceConditionalActionUpdate",
      .deleteName = "resourceConditionalActionDelete",
      .createCall = "request",
      .readCall = "request",
      .updateCall = "request",
      .deleteCall = "removeConditionalAction",
      .ops = SNARV_OBJECT_OPS(ConditionalAction, ActionID),
  };
  return objectResource(member);
}

}  // namespace providers::snarv
