// The challenge interception rules of a configuration version.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_SETTINGS_RECORDS(ChallengeInterceptionRules, SNARV_VERSION_FIELDS)

}  // namespace snarv
