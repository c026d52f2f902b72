// The retry of a refused activation request that the policy and the load-balancer activation
// share: the delay starts at the wait's cycle and doubles; the context's end during a delay
// ends it with the caller's texts.
#pragma once

#include <functional>
#include <string>

#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/wait.h"

namespace providers::zephlins {

struct ActivationRetry {
  korvel::Wait& (*wait)();  // its cycle is the first delay
  const char* words;        // "policy activation" in the debug line and the end texts
  const char* deadline;     // "...: last error: %s"
  const char* canceled;     // "..., last error: %s"
  // Whether to try again after a failure, having waited `delay` (first: the wait's cycle).
  bool (*again)(const base::error& err, base::time::Duration delay, base::time::Duration first);
};

// Empty: the request succeeded. Otherwise either `ended` (the context's end, in the retry's
// texts) or `last` (the request's last error, once the retry gave up).
struct RetryOutcome {
  base::error ended;
  base::error last;
};

RetryOutcome RetryActivation(const base::Context& ctx, const korvel::Logger& log,
                             const ActivationRetry& retry,
                             const std::function<base::error()>& request);

}  // namespace providers::zephlins
