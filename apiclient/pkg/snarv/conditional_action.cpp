#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_OBJECT_CHECKS(ConditionalAction, SNARV_VERSION_CHECKS, ActionID)

}  // namespace snarv
