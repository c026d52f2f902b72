/*
 * Defines the checks for the challenge interception rules requests, scoped by version.
 */
#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_SETTINGS_CHECKS(ChallengeInterceptionRules, SNARV_VERSION_CHECKS)

}  // namespace snarv
