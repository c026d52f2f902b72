// Custom deny actions, response actions of a configuration version.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_OBJECT_RECORDS(CustomDenyAction, SNARV_VERSION_FIELDS, ActionID, CustomDenyActions,
                     "customDenyActions")

}  // namespace snarv
