/*
 * Stores a Logger as a context value under one string key and reads it back by that key, with the
 * host logger as the fallback.
 */
#include "base/log/context.h"

#include <string>
#include <string_view>
#include <utility>

namespace base::log {
namespace {

constexpr std::string_view loggerContextKey = "base.log.Logger";

}  // namespace

Context ContextWithLogger(const Context& ctx, Logger log) {
  return WithValue(ctx, std::string(loggerContextKey), std::move(log));
}

Logger LoggerFromContext(const Context& ctx) {
  if (const auto* log = ctx.ValueAs<Logger>(loggerContextKey)) return *log;
  return Host();
}

}  // namespace base::log
