// The bot endpoint coverage report of a configuration's latest version, or of no configuration.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

SNARV_LIST_DATA_SOURCE(dataSourceBotEndpointCoverageReport, GetBotEndpointCoverageReport,
                       OperationID, Operations, .call = "GetBotEndpointCoverageReport",
                       .listKey = "operations", .filter = "operation_id",
                       .scope = ListScope::Coverage, .id = ListID::ConfigOrHash, .entry = true)

}  // namespace providers::snarv
