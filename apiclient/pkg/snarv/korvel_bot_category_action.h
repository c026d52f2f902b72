// A security policy's action for each korvel bot category.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_POLICY_ACTION_RECORDS(KorvelBotCategoryAction, CategoryID)

}  // namespace snarv
