// The client side security settings of a configuration version.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_SETTINGS_RECORDS(ClientSideSecurity, SNARV_VERSION_FIELDS)

}  // namespace snarv
