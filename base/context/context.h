// Request contexts in the manner of Go's context package: an immutable, shared handle carrying
// cancellation, a deadline and keyed values. Deriving never changes the parent; cancelling a
// context cancels everything derived from it. All operations are thread-safe.
#pragma once

#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/errors/errors.h"

namespace base {

// "context canceled" and "context deadline exceeded": the only texts Err() returns.
extern const error Canceled;
extern const error DeadlineExceeded;

namespace context_detail {
class Node;
}

using Clock = std::chrono::steady_clock;

// Waitable signal of a context's end. A Background-derived chain without cancellation never
// fires (Wait() on it blocks forever, as receiving from Go's nil channel does).
class DoneSignal {
 public:
  // True once the context is cancelled or its deadline has passed.
  bool Closed() const;
  // Blocks until Closed().
  void Wait() const;
  // Blocks until Closed() or the timeout/time point; returns Closed().
  bool WaitFor(std::chrono::nanoseconds timeout) const;
  bool WaitUntil(Clock::time_point t) const;

 private:
  friend class Context;
  explicit DoneSignal(std::shared_ptr<const context_detail::Node> n) : node_(std::move(n)) {}
  std::shared_ptr<const context_detail::Node> node_;
};

class Context {
 public:
  // The background context: never cancelled, no deadline, no values.
  Context();

  // The deadline, if this context or an ancestor has one (the earliest applies).
  std::optional<Clock::time_point> Deadline() const;
  DoneSignal Done() const;
  // Null while the context is live; Canceled or DeadlineExceeded once it has ended.
  error Err() const;

  // The value stored under key here or in the nearest ancestor that has it; null if none.
  // The pointer stays valid as long as any context holding it lives.
  const std::any* Value(std::string_view key) const;
  // Typed lookup: null when absent or of another type.
  template <class T>
  const T* ValueAs(std::string_view key) const {
    const std::any* v = Value(key);
    return v ? std::any_cast<T>(v) : nullptr;
  }

 private:
  friend struct ContextAccess;
  explicit Context(std::shared_ptr<const context_detail::Node> n) : node_(std::move(n)) {}
  std::shared_ptr<const context_detail::Node> node_;
};

// Idempotent; safe to call from any thread, any number of times.
using CancelFunc = std::function<void()>;

struct CancelContext {
  Context ctx;
  CancelFunc cancel;
};

Context Background();
// Go's context.TODO: a Background for places that have no context yet.
Context TODO();

CancelContext WithCancel(const Context& parent);
// The deadline is the earlier of `deadline` and the parent's. A deadline already past yields a
// context that has ended with DeadlineExceeded.
CancelContext WithDeadline(const Context& parent, Clock::time_point deadline);
CancelContext WithTimeout(const Context& parent, std::chrono::nanoseconds timeout);
Context WithValue(const Context& parent, std::string key, std::any value);

// Sleeps for `duration` or until ctx ends, whichever comes first. Returns ctx.Err() when the
// context ended (also when it had ended before the call), null after a full sleep.
error SleepContext(const Context& ctx, std::chrono::nanoseconds duration);

}  // namespace base
