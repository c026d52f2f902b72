// Named waits and the one poll loop that uses them. Every wait of every product is registered
// here by name, so a test build shortens all of them with one call (SetTestWaits) instead of
// reaching for each product's settings.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/time/time.h"

namespace korvel {

// One registered wait: a cycle lasts max(interval, minimum). Readable and settable from any
// thread (in-process tests change a wait while a plugin thread polls).
class Wait {
 public:
  Wait(std::string name, base::time::Duration interval, base::time::Duration minimum);
  Wait(const Wait&) = delete;
  Wait& operator=(const Wait&) = delete;

  const std::string& Name() const { return name_; }
  base::time::Duration Interval() const;
  base::time::Duration Minimum() const;
  base::time::Duration Cycle() const;
  void SetInterval(base::time::Duration d);
  void SetMinimum(base::time::Duration d);

 private:
  std::string name_;
  std::atomic<int64_t> interval_;
  std::atomic<int64_t> minimum_;
};

// The wait of the name, registered with the given lengths on the first call; later calls return
// the same wait and ignore the lengths. After SetTestWaits a new wait takes the test length.
Wait& RegisterWait(std::string_view name, base::time::Duration interval,
                   base::time::Duration minimum = {});

// One length of a registered wait under a name of its own, for code and tests that read and set
// it like a variable. Constant-initialised: the wait is registered on first use.
class WaitLength {
 public:
  enum Part { Interval, Minimum };
  constexpr WaitLength(Wait& (*wait)(), Part part) : wait_(wait), part_(part) {}

  operator base::time::Duration() const {  // NOLINT(google-explicit-constructor)
    return part_ == Interval ? wait_().Interval() : wait_().Minimum();
  }
  WaitLength& operator=(base::time::Duration d) {
    if (part_ == Interval) {
      wait_().SetInterval(d);
    } else {
      wait_().SetMinimum(d);
    }
    return *this;
  }

 private:
  Wait& (*wait_)();
  Part part_;
};

// The registered waits' names, sorted.
std::vector<std::string> WaitNames();

// For the test provider binary and in-process tests: every registered wait, present and future,
// waits `interval` with that minimum.
void SetTestWaits(base::time::Duration interval);

// The caller's error for a poll that its context ended (the context's error as cause).
using PollEnded = std::function<base::error(const base::error& cause)>;

// The usual ending: `deadline` when the deadline passed, `canceled` on a cancellation, else
// `terminated` (a "%w" format) with the cause.
PollEnded PollEnd(base::error deadline, base::error canceled, std::string terminated);

// Reads until `done` holds for what was read, sleeping one cycle of the wait on the context
// between reads. A failed read ends the poll with its error (a read that wants the context's end
// reported as such returns ended's error itself); the context's end during a sleep ends it with
// ended's error. The last value read is returned with every outcome.
template <class T>
base::Result<T> Poll(const base::Context& ctx, const Wait& wait,
                     const std::function<base::Result<T>()>& read,
                     const std::function<bool(const T&)>& done, const PollEnded& ended) {
  T last{};
  while (true) {
    auto [value, err] = read();
    if (err) return {std::move(last), err};
    last = std::move(value);
    if (done(last)) return {std::move(last), nullptr};
    if (auto sleep_err = base::SleepContext(ctx, wait.Cycle())) {
      return {std::move(last), ended(sleep_err)};
    }
  }
}

}  // namespace korvel
