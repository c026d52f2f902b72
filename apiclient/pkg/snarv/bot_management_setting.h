// The bot management settings of a security policy.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_SETTINGS_RECORDS(BotManagementSetting, SNARV_POLICY_FIELDS)

}  // namespace snarv
