// The bot endpoint coverage report of a configuration version, or the global one.
#pragma once

#include <string>

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

// With ConfigID and Version both 0, the global report; OperationID is an optional filter.
SNARV_REQUEST(GetBotEndpointCoverageReportRequest, SNARV_VERSION_FIELDS std::string OperationID;)
SNARV_LIST(GetBotEndpointCoverageReportResponse, Operations, "operations")

}  // namespace snarv
