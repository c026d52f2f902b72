/*
 * Defines the checks for the bot detection action requests through one macro.
 */
#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_POLICY_ACTION_CHECKS(BotDetectionAction, DetectionID)

}  // namespace snarv
