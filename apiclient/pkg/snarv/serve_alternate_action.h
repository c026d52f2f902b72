// Serve alternate actions, response actions of a configuration version.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_OBJECT_RECORDS(ServeAlternateAction, SNARV_VERSION_FIELDS, ActionID, ServeAlternateActions,
                     "serveAlternateActions")

}  // namespace snarv
