#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_CHECK(GetCustomBotCategorySequenceRequest, SNARV_VERSION_CHECKS)
SNARV_CHECK(UpdateCustomBotCategorySequenceRequest, SNARV_VERSION_CHECKS, {"Sequence", Sequence})

}  // namespace snarv
