// The bot analytics cookie settings of a configuration version, and the cookie's global values
// (read only, no request).
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_SETTINGS_RECORDS(BotAnalyticsCookie, SNARV_VERSION_FIELDS)

}  // namespace snarv
