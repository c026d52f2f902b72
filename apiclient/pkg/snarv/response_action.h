// The response actions of a configuration version, of every kind.
#pragma once

#include <string>

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

// ActionID is an optional filter.
SNARV_REQUEST(GetResponseActionListRequest, SNARV_VERSION_FIELDS std::string ActionID;)
SNARV_LIST(GetResponseActionListResponse, ResponseActions, "responseActions")

}  // namespace snarv
