/*
 * Defines the checks for the bot management setting requests, scoped by policy.
 */
#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_SETTINGS_CHECKS(BotManagementSetting, SNARV_POLICY_CHECKS)

}  // namespace snarv
