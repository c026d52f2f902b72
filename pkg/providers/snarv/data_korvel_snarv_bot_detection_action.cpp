// A security policy's actions for bot detections.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

SNARV_LIST_DATA_SOURCE(dataSourceBotDetectionAction, GetBotDetectionActionList, DetectionID,
                       Actions, .call = "GetBotDetectionActionList", .listKey = "actions",
                       .filter = "detection_id", .scope = ListScope::Policy,
                       .id = ListID::ConfigPolicy, .entry = true)

}  // namespace providers::snarv
