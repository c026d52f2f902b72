#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_OBJECT_CHECKS(CustomBotCategory, SNARV_VERSION_CHECKS, CategoryID)

}  // namespace snarv
