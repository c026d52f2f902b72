// A security policy's action for one bot detection.
#include "pkg/providers/snarv/policy_action.h"

namespace providers::snarv {
namespace {

constinit std::mutex listLock;

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceBotDetectionAction() {
  static constexpr PolicyActionMember member{
      .attribute = "bot_detection_action",
      .idAttribute = "detection_id",
      .idKey = "detectionId",
      .form = "configID:securityPolicyID:botDetectionID",
      .label = "botDetectionAction",
      .verifyID = verifyDetectionIDUnchanged,
      .createName = "resourceBotDetectionActionCreate",
      .readName = "resourceBotDetectionActionRead",
      .updateName = "resourceBotDetectionActionUpdate",
      .deleteName = "resourceBotDetectionActionDelete",
      .writeCall = "request",
      .readCall = "GetBotDetectionAction",
      .deleteNotice =
          "Snarv API does not support bot detection category action deletion - resource will only "
          "be removed from state",
      .emptyIDAllowed = false,
      .ops = SNARV_POLICY_ACTION_OPS(BotDetectionAction, DetectionID, Actions),
      .cached =
          {
              .name = "getBotDetectionAction",
              .idKey = "detectionId",
              .listCall = "GetBotDetectionActionList",
              .cachedName = "botDetectionActions",
              .foundKind = "bot detection action",
              .foundObject = "bot detection",
              .missingName = "BotDetectionAction",
              .lock = &listLock,
          },
  };
  return policyActionResource(member);
}

}  // namespace providers::snarv
