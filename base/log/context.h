// A logger carried by a request context, for helpers deep in an operation that have the
// context but not the operation's logger.
#pragma once

#include "base/context/context.h"
#include "base/log/log.h"

namespace base::log {

// The context with the logger under the package's own key.
Context ContextWithLogger(const Context& ctx, Logger log);
// The context's logger, else the host logger.
Logger LoggerFromContext(const Context& ctx);

}  // namespace base::log
