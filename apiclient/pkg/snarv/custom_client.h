// The custom clients of a configuration version.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_OBJECT_RECORDS(CustomClient, SNARV_VERSION_FIELDS, CustomClientID, CustomClients,
                     "customClients")

}  // namespace snarv
