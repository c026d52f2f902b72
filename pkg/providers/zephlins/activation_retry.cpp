/*
 * Runs a request until it succeeds, the caller's policy gives up or the context ends, sleeping
 * between attempts.
 */
#include "pkg/providers/zephlins/activation_retry.h"

#include "base/fmt/fmt.h"

namespace providers::zephlins {

RetryOutcome RetryActivation(const base::Context& ctx, const korvel::Logger& log,
                             const ActivationRetry& retry,
                             const std::function<base::error()>& request) {
  const base::time::Duration first = retry.wait().Cycle();
  base::time::Duration delay = first;
  while (true) {
    base::error err = request();
    if (!err) return {};
    if (auto serr = base::SleepContext(ctx, delay)) {
      if (base::Is(serr, base::DeadlineExceeded)) {
        return {base::Errorf(base::RuntimeFormat(retry.deadline), err), nullptr};
      }
      if (base::Is(serr, base::Canceled)) {
        return {base::Errorf(base::RuntimeFormat(retry.canceled), err), nullptr};
      }
      return {base::Errorf("operation context terminated: %w", serr), nullptr};
    }
    log.Debug(base::Sprintf("retrying %s after %v minutes", retry.words, delay.Minutes()));
    // The policy is asked after the sleep, so even the last failure is followed by a full delay. A
    // first delay of 1 minute gives waits of 1, 2 and 4 minutes, and `again` gets the one just
    // slept.
    if (!retry.again(err, delay, first)) return {nullptr, err};
    delay = delay * 2;
  }
}

}  // namespace providers::zephlins
