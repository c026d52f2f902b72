// A request-rate limiter admitting a fixed number of requests per second: a token bucket
// refilled continuously at `per_second` tokens a second and holding at most `burst` tokens
// (burst 1 by default, so admissions are spaced 1/per_second apart). Thread-safe.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include "base/context/context.h"
#include "base/errors/errors.h"

namespace base::ratelimit {

class Limiter {
 public:
  // per_second <= 0 admits everything at once (no limit); burst < 1 counts as 1.
  explicit Limiter(double per_second, int burst = 1);

  // Blocks until a request is admitted or ctx ends. Returns null when admitted, ctx.Err() when
  // the context ended first (the unused admission is given back). When the wait would outlast
  // the context's deadline it fails at once with "rate: Wait(n=1) would exceed context
  // deadline", which wraps DeadlineExceeded.
  error Wait(const Context& ctx);
  // Admits a request now if a token is available.
  bool Allow();
  // Takes an admission at `now` (going into debt if need be) and returns when it may be used;
  // the building block of Wait, public for tests.
  Clock::time_point Reserve(Clock::time_point now);
  // Gives back an admission taken by Reserve that will not be used.
  void CancelReservation();

  double PerSecond() const { return per_second_; }
  int Burst() const { return burst_; }

 private:
  void refillLocked(Clock::time_point now);

  const double per_second_;
  const int burst_;
  std::mutex mu_;
  double tokens_;
  Clock::time_point last_;
};

// The process-wide limiter: null (no limit) until set. Setting a new limit replaces the old
// one; waits already under way finish against the limiter they started with.
std::shared_ptr<Limiter> Global();
void SetGlobal(std::shared_ptr<Limiter> limiter);

}  // namespace base::ratelimit
