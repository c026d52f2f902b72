// The transactional endpoint protection settings of a configuration version.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_SETTINGS_RECORDS(TransactionalEndpointProtection, SNARV_VERSION_FIELDS)

}  // namespace snarv
