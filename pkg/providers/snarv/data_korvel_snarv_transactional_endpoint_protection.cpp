// The transactional endpoint protection settings of a configuration's latest version.
#include "pkg/providers/snarv/settings_document.h"

namespace providers::snarv {

SNARV_SETTINGS_DATA_SOURCE(dataSourceTransactionalEndpointProtection,
                           TransactionalEndpointProtection, false)

}  // namespace providers::snarv
