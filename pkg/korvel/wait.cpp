/*
 * Keeps one process-wide table of named waits and builds the errors for polls that their context
 * ends. Registration, listing and the test override share one mutex, while the lengths inside a
 * wait are atomics that a polling thread reads without it. A test length, once set, rewrites the
 * waits already registered and is remembered for those still to come, so the order of the two
 * calls does not matter.
 */
#include "pkg/korvel/wait.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "base/fmt/fmt.h"

namespace korvel {
namespace {

struct Registry {
  std::mutex mu;
  // The transparent comparator lets a lookup take a string_view without building a string. Entries
  // are never erased, so references handed out stay valid.
  std::map<std::string, std::unique_ptr<Wait>, std::less<>> waits;
  std::optional<base::time::Duration> test;
};

Registry& registry() {
  static Registry* r = new Registry();  // never destroyed: waits are read until the very end
  return *r;
}

}  // namespace

Wait::Wait(std::string name, base::time::Duration interval, base::time::Duration minimum)
    : name_(std::move(name)), interval_(interval.Nanoseconds()), minimum_(minimum.Nanoseconds()) {}

base::time::Duration Wait::Interval() const {
  return base::time::Duration::FromNanoseconds(interval_.load());
}
base::time::Duration Wait::Minimum() const {
  return base::time::Duration::FromNanoseconds(minimum_.load());
}
base::time::Duration Wait::Cycle() const {
  // With an interval of 10 seconds and a minimum of 60 a cycle lasts 60; the minimum is a floor,
  // not an addition.
  return std::max(Interval(), Minimum());
}
void Wait::SetInterval(base::time::Duration d) {
  interval_.store(d.Nanoseconds());
}
void Wait::SetMinimum(base::time::Duration d) {
  minimum_.store(d.Nanoseconds());
}

Wait& RegisterWait(std::string_view name, base::time::Duration interval,
                   base::time::Duration minimum) {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  if (auto it = r.waits.find(name); it != r.waits.end()) return *it->second;
  // Read under the lock that SetTestWaits holds while it sets this, so no wait can slip between
  // the two and keep its full length.
  if (r.test) interval = minimum = *r.test;
  auto [it, inserted] = r.waits.emplace(
      std::string(name), std::make_unique<Wait>(std::string(name), interval, minimum));
  return *it->second;
}

std::vector<std::string> WaitNames() {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  std::vector<std::string> names;
  names.reserve(r.waits.size());
  for (const auto& [name, w] : r.waits) names.push_back(name);
  return names;
}

void SetTestWaits(base::time::Duration interval) {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  r.test = interval;
  for (auto& [name, w] : r.waits) {
    w->SetInterval(interval);
    w->SetMinimum(interval);
  }
}

PollEnded PollEnd(base::error deadline, base::error canceled, std::string terminated) {
  return [deadline = std::move(deadline), canceled = std::move(canceled),
          terminated = std::move(terminated)](const base::error& cause) -> base::error {
    // Is looks through wrapped errors, so a wrapped deadline or cancellation is recognised too.
    // Any other cause is formatted into the caller's text.
    if (base::Is(cause, base::DeadlineExceeded)) return deadline;
    if (base::Is(cause, base::Canceled)) return canceled;
    return base::Errorf(terminated, cause);
  };
}

}  // namespace korvel
