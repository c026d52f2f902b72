// The client side security settings of a configuration's latest version.
#include "pkg/providers/snarv/settings_document.h"

namespace providers::snarv {

SNARV_SETTINGS_DATA_SOURCE(dataSourceClientSideSecurity, ClientSideSecurity, false)

}  // namespace providers::snarv
