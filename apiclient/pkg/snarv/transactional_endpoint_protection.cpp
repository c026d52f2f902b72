#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_SETTINGS_CHECKS(TransactionalEndpointProtection, SNARV_VERSION_CHECKS)

}  // namespace snarv
