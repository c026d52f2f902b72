// The custom defined bots of a configuration version.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_OBJECT_RECORDS(CustomDefinedBot, SNARV_VERSION_FIELDS, BotID, Bots, "bots")

}  // namespace snarv
