// The bot category exception of a security policy.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_SETTINGS_RECORDS(BotCategoryException, SNARV_POLICY_FIELDS)

}  // namespace snarv
