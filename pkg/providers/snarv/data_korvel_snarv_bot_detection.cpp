// The catalogue of bot detections, or the one of a name.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

SNARV_LIST_DATA_SOURCE(dataSourceBotDetection, GetBotDetectionList, DetectionName, Detections,
                       .call = "GetBotDetectionList", .listKey = "detections",
                       .filter = "detection_name", .scope = ListScope::Catalogue,
                       .id = ListID::Hash, .entry = false)

}  // namespace providers::snarv
