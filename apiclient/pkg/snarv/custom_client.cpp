#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_OBJECT_CHECKS(CustomClient, SNARV_VERSION_CHECKS, CustomClientID)

}  // namespace snarv
