#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_SETTINGS_CHECKS(JavascriptInjection, SNARV_POLICY_CHECKS)

}  // namespace snarv
