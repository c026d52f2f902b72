// A security policy's action for each custom bot category.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_POLICY_ACTION_RECORDS(CustomBotCategoryAction, CategoryID)

}  // namespace snarv
