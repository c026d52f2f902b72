/*
 * Turns a token count, which may go negative, into admission times. Reserve and Allow first credit
 * the time elapsed since last_, then take a token; Wait builds on Reserve and returns the token
 * when the caller cannot use its slot. One mutex per limiter guards tokens_ and last_, and another
 * guards the process-wide pointer.
 */
#include "base/ratelimit/ratelimit.h"

#include <algorithm>

namespace base::ratelimit {

Limiter::Limiter(double per_second, int burst)
    : per_second_(per_second),
      burst_(std::max(burst, 1)),
      tokens_(std::max(burst, 1)),
      last_(Clock::now()) {}

// Call with mu_ held. An older now is ignored, because Wait reads the clock before Reserve locks
// and threads may arrive out of order.
void Limiter::refillLocked(Clock::time_point now) {
  if (now <= last_) return;
  double elapsed = std::chrono::duration<double>(now - last_).count();
  tokens_ = std::min<double>(burst_, tokens_ + elapsed * per_second_);
  last_ = now;
}

Clock::time_point Limiter::Reserve(Clock::time_point now) {
  if (per_second_ <= 0) return now;
  std::lock_guard lock(mu_);
  refillLocked(now);
  tokens_ -= 1;
  if (tokens_ >= 0) return now;
  // Debt is paid off at the refill rate; clamp absurd waits (tiny rates) to a year.
  double wait = std::min(-tokens_ / per_second_, 365.0 * 24 * 3600);
  // The debt is measured as of last_, so a caller with an older now must count from there.
  return std::max(now, last_) +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
}

void Limiter::CancelReservation() {
  if (per_second_ <= 0) return;
  std::lock_guard lock(mu_);
  tokens_ = std::min<double>(burst_, tokens_ + 1);
}

bool Limiter::Allow() {
  if (per_second_ <= 0) return true;
  std::lock_guard lock(mu_);
  refillLocked(Clock::now());
  if (tokens_ < 1) return false;
  tokens_ -= 1;
  return true;
}

error Limiter::Wait(const Context& ctx) {
  static const error kWouldExceed =
      Wrap("rate: Wait(n=1) would exceed context deadline", DeadlineExceeded);
  if (auto err = ctx.Err()) return err;
  auto now = Clock::now();
  auto at = Reserve(now);
  if (at <= now) return nullptr;
  if (auto deadline = ctx.Deadline(); deadline && *deadline < at) {
    CancelReservation();
    return kWouldExceed;
  }
  if (ctx.Done().WaitUntil(at)) {
    CancelReservation();
    return ctx.Err();
  }
  return nullptr;
}

namespace {

std::mutex global_mu;
std::shared_ptr<Limiter>& globalSlot() {
  // Never deleted, so the slot stays usable during static destruction.
  static auto* slot = new std::shared_ptr<Limiter>();
  return *slot;
}

}  // namespace

std::shared_ptr<Limiter> Global() {
  std::lock_guard lock(global_mu);
  return globalSlot();
}

void SetGlobal(std::shared_ptr<Limiter> limiter) {
  std::lock_guard lock(global_mu);
  globalSlot() = std::move(limiter);
}

}  // namespace base::ratelimit
