// The custom bot categories of a configuration version.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_OBJECT_RECORDS(CustomBotCategory, SNARV_VERSION_FIELDS, CategoryID, Categories, "categories")

}  // namespace snarv
