// Serve alternate actions of a configuration version.
#include "pkg/providers/snarv/config_object.h"

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> resourceServeAlternateAction() {
  static constexpr ObjectMember member{
      .attribute = "serve_alternate_action",
      .idAttribute = "action_id",
      .form = "configID:actionID",
      .idKey = "actionId",
      .label = "ServeAlternateAction",
      .textID = false,
      .dropKeys = {},
      .createName = "resourceServeAlternateActionCreateAction",
      .readName = "resourceServeAlternateActionRead",
      .updateName = "resourceServeAlternateActionUpdate",
      .deleteName = "resourceServeAlternateActionDelete",
      .createCall = "request",
      .readCall = "request",
      .updateCall = "request",
      .deleteCall = "removeServeAlternateAction",
      .ops = SNARV_OBJECT_OPS(ServeAlternateAction, ActionID),
  };
  return objectResource(member);
}

}  // namespace providers::snarv
