// The catalogue of korvel defined bots.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_CATALOGUE_RECORDS(KorvelDefinedBot, BotName, Bots, "bots")

}  // namespace snarv
