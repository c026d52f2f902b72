// Custom defined bots of a configuration version.
#include "pkg/providers/snarv/config_object.h"

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> resourceCustomDefinedBot() {
  static constexpr ObjectMember member{
      .attribute = "custom_defined_bot",
      .idAttribute = "bot_id",
      .form = "configID:botID",
      .idKey = "botId",
      .label = "CustomDefinedBot",
      .textID = true,
      .dropKeys = {},
      .createName = "resourceCustomDefinedBotCreate",
      .readName = "resourceCustomDefinedBotRead",
      .updateName = "resourceCustomDefinedBotUpdate",
      .deleteName = "resourceCustomDefinedBotDelete",
      .createCall = "CreateCustomDefinedBot",
      .readCall = "GetCustomDefinedBot",
      .updateCall = "UpdateCustomDefinedBot",
      .deleteCall = "RemoveCustomDefinedBot",
      .ops = SNARV_OBJECT_OPS(CustomDefinedBot, BotID),
  };
  return objectResource(member);
}

}  // namespace providers::snarv
