// The challenge interception rules of a configuration's latest version.
#include "pkg/providers/snarv/settings_document.h"

namespace providers::snarv {

SNARV_SETTINGS_DATA_SOURCE(dataSourceChallengeInterceptionRules, ChallengeInterceptionRules, false)

}  // namespace providers::snarv
