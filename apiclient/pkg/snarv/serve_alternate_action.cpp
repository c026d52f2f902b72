#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_OBJECT_CHECKS(ServeAlternateAction, SNARV_VERSION_CHECKS, ActionID)

}  // namespace snarv
