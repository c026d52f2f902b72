// Custom clients of a configuration version.
#include "pkg/providers/snarv/config_object.h"

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> resourceCustomClient() {
  static constexpr ObjectMember member{
      .attribute = "custom_client",
      .idAttribute = "custom_client_id",
      .form = "configID:customClientID",
      .idKey = "customClientId",
      .label = "CustomClient",
      .textID = true,
      .dropKeys = {},
      .createName = "resourceCustomClientCreateAction",
      .readName = "resourceCustomClientReadAction",
      .updateName = "resourceCustomClientUpdateAction",
      .deleteName = "resourceCustomClientDeleteAction",
      .createCall = "CreateCustomClient",
      .readCall = "GetCustomClient",
      .updateCall = "UpdateCustomClient",
      .deleteCall = "RemoveCustomClient",
      .ops = SNARV_OBJECT_OPS(CustomClient, CustomClientID),
  };
  return objectResource(member);
}

}  // namespace providers::snarv
