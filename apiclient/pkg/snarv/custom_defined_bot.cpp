#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_OBJECT_CHECKS(CustomDefinedBot, SNARV_VERSION_CHECKS, BotID)

}  // namespace snarv
