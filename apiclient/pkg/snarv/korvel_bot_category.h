// The catalogue of korvel bot categories.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_CATALOGUE_RECORDS(KorvelBotCategory, CategoryName, Categories, "categories")

}  // namespace snarv
