#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_CHECK(GetResponseActionListRequest, SNARV_VERSION_CHECKS)

}  // namespace snarv
