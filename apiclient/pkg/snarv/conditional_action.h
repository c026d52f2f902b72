// Conditional actions, response actions of a configuration version.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_OBJECT_RECORDS(ConditionalAction, SNARV_VERSION_FIELDS, ActionID, ConditionalActions,
                     "conditionalActions")

}  // namespace snarv
