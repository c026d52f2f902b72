/*
 * Builds contexts from two linked structures: an immutable chain of Nodes that answers value
 * lookups, and a tree of States that carries cancellation. A value node shares its parent's State,
 * while the cancel, deadline and timeout variants add a new one through withState. Cancelling
 * walks down the tree over weak pointers; ownership runs upwards only, so a dropped child is freed
 * without its parent's help. Deadlines have no timer: a State notices that its own has passed when
 * somebody asks or waits. No State's mutex is held while another's is taken.
 */
#include "base/context/context.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace base {

const error Canceled = New("context canceled");
const error DeadlineExceeded = New("context deadline exceeded");

namespace context_detail {

// The cancellation state shared by a cancellable context and the value contexts below it.
class State : public std::enable_shared_from_this<State> {
 public:
  State(std::shared_ptr<State> parent, std::optional<Clock::time_point> deadline)
      : parent_(std::move(parent)), deadline_(deadline) {}

  std::optional<Clock::time_point> deadline() const { return deadline_; }

  error err() {
    std::lock_guard lock(mu_);
    return errLocked(Clock::now());
  }

  // Ends this state and everything below it. The first reason wins; a deadline that has
  // already passed is reported as such even when the end comes by cancellation.
  void cancel(const error& reason) {
    // The children are moved out under the lock but cancelled after its release, because each
    // child calls removeChild on this state and would deadlock on mu_ otherwise.
    std::vector<std::weak_ptr<State>> children;
    error ended;
    {
      std::lock_guard lock(mu_);
      // Also the way out when a passed deadline was recorded earlier. The children need no call
      // then, since withState gave each of them a deadline no later than this one.
      if (err_) return;
      err_ = (deadline_ && Clock::now() >= *deadline_) ? DeadlineExceeded : reason;
      ended = err_;
      children.swap(children_);
    }
    cv_.notify_all();
    for (auto& weak : children) {
      if (auto child = weak.lock()) child->cancel(ended);
    }
    if (parent_) parent_->removeChild(this);
  }

  // Links a new child; a child of an ended state ends at once with the same reason.
  void addChild(const std::shared_ptr<State>& child) {
    error ended;
    {
      std::lock_guard lock(mu_);
      ended = errLocked(Clock::now());
      if (!ended) {
        // Children that were dropped without cancel leave expired entries; prune them now
        // and then so the list stays proportional to the live children.
        if (children_.size() >= prune_at_) {
          std::erase_if(children_, [](const std::weak_ptr<State>& w) { return w.expired(); });
          // Doubling keeps pruning cheap: with 40 live children the next one comes at 80 entries,
          // with 3 at the floor of 16.
          prune_at_ = std::max<size_t>(16, children_.size() * 2);
        }
        children_.push_back(child);
      }
    }
    // Must stay outside the lock, as the child's cancel comes back through removeChild.
    if (ended) child->cancel(ended);
  }

  // Returns true if the state ended and false if t came first. The end is tested before t, so an
  // ended state gives true even for a t in the past.
  bool waitUntil(Clock::time_point t) {
    std::unique_lock lock(mu_);
    for (;;) {
      auto now = Clock::now();
      if (errLocked(now)) return true;
      if (now >= t) return false;
      // Nobody notifies when a deadline passes, so the wait itself must stop at whichever of the
      // two comes first.
      auto until = (deadline_ && *deadline_ < t) ? *deadline_ : t;
      cv_.wait_until(lock, until);
    }
  }

  void wait() {
    std::unique_lock lock(mu_);
    // The loop absorbs spurious wakeups. err_ is tested and set under mu_, so a cancel cannot slip
    // in between the test and the wait.
    for (;;) {
      auto now = Clock::now();
      if (errLocked(now)) return;
      if (deadline_) {
        cv_.wait_until(lock, *deadline_);
      } else {
        cv_.wait(lock);
      }
    }
  }

 private:
  // Call with mu_ held. Storing the passed deadline in err_ makes that reason final, as a later
  // cancel leaves a set err_ alone.
  error errLocked(Clock::time_point now) {
    if (!err_ && deadline_ && now >= *deadline_) err_ = DeadlineExceeded;
    return err_;
  }

  // Drops entries of already destroyed children along the way.
  void removeChild(const State* child) {
    std::lock_guard lock(mu_);
    std::erase_if(children_, [child](const std::weak_ptr<State>& w) {
      auto p = w.lock();
      return !p || p.get() == child;
    });
  }

  const std::shared_ptr<State> parent_;
  const std::optional<Clock::time_point> deadline_;
  std::mutex mu_;
  std::condition_variable cv_;
  error err_;
  std::vector<std::weak_ptr<State>> children_;
  size_t prune_at_ = 16;
};

class Node {
 public:
  Node(std::shared_ptr<const Node> parent, std::shared_ptr<State> state)
      : parent_(std::move(parent)), state_(std::move(state)) {}
  // state_ is read through the member parent_, not the parameter, which has been moved from by
  // then; this relies on parent_ being declared before state_.
  Node(std::shared_ptr<const Node> parent, std::string key, std::any value)
      : parent_(std::move(parent)),
        state_(parent_ ? parent_->state_ : nullptr),
        has_value_(true),
        key_(std::move(key)),
        value_(std::move(value)) {}

  const std::shared_ptr<State>& state() const { return state_; }

  // Walks from this node towards the root, so the nearest value shadows outer ones. has_value_
  // keeps cancel nodes, whose key_ is empty, from matching an empty key.
  const std::any* value(std::string_view key) const {
    for (const Node* n = this; n; n = n->parent_.get()) {
      if (n->has_value_ && n->key_ == key) return &n->value_;
    }
    return nullptr;
  }

 private:
  const std::shared_ptr<const Node> parent_;
  const std::shared_ptr<State> state_;  // null: never ends
  const bool has_value_ = false;
  const std::string key_;
  const std::any value_;
};

}  // namespace context_detail

using context_detail::Node;
using context_detail::State;

struct ContextAccess {
  static const std::shared_ptr<const Node>& node(const Context& c) { return c.node_; }
  static Context make(std::shared_ptr<const Node> n) { return Context(std::move(n)); }
};

namespace {

const std::shared_ptr<const Node>& backgroundNode() {
  // Never deleted, so contexts can still be made and used while static objects are being
  // destroyed.
  static const auto* n = new std::shared_ptr<const Node>(std::make_shared<Node>(nullptr, nullptr));
  return *n;
}

}  // namespace

Context::Context() : node_(backgroundNode()) {}

std::optional<Clock::time_point> Context::Deadline() const {
  const auto& s = node_->state();
  return s ? s->deadline() : std::nullopt;
}

DoneSignal Context::Done() const {
  return DoneSignal(node_);
}

error Context::Err() const {
  const auto& s = node_->state();
  return s ? s->err() : nullptr;
}

const std::any* Context::Value(std::string_view key) const {
  return node_->value(key);
}

bool DoneSignal::Closed() const {
  const auto& s = node_->state();
  return s && s->err() != nullptr;
}

void DoneSignal::Wait() const {
  const auto& s = node_->state();
  if (s) {
    s->wait();
    return;
  }
  // Without a state nothing can ever end the wait, so this does not return.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}

bool DoneSignal::WaitUntil(Clock::time_point t) const {
  const auto& s = node_->state();
  if (s) return s->waitUntil(t);
  std::this_thread::sleep_until(t);
  return false;
}

bool DoneSignal::WaitFor(std::chrono::nanoseconds timeout) const {
  auto now = Clock::now();
  // A zero or negative timeout becomes a poll: it reports whether the context has ended without
  // blocking.
  if (timeout <= std::chrono::nanoseconds::zero()) return WaitUntil(now);
  auto room = Clock::time_point::max() - now;
  return WaitUntil(timeout >= room ? Clock::time_point::max() : now + timeout);
}

Context Background() {
  return Context();
}
Context TODO() {
  return Context();
}

namespace {

CancelContext withState(const Context& parent, std::optional<Clock::time_point> deadline) {
  const auto& pnode = ContextAccess::node(parent);
  const auto& pstate = pnode->state();
  // Taking the earlier deadline here lets Deadline() answer without a walk and lets each state
  // expire by itself. A parent at 1h and a request for 2h give 1h.
  if (pstate && pstate->deadline() && (!deadline || *pstate->deadline() < *deadline)) {
    deadline = pstate->deadline();
  }
  auto state = std::make_shared<State>(pstate, deadline);
  // If the parent has already ended, this cancels the new state before the caller sees it.
  if (pstate) pstate->addChild(state);
  auto node = std::make_shared<Node>(pnode, state);
  // The cancel function holds the state weakly: keeping it does not keep the context alive, and
  // calling it after the context is gone does nothing.
  std::weak_ptr<State> weak = state;
  CancelFunc cancel = [weak] {
    if (auto s = weak.lock()) s->cancel(Canceled);
  };
  return {ContextAccess::make(std::move(node)), std::move(cancel)};
}

}  // namespace

CancelContext WithCancel(const Context& parent) {
  return withState(parent, std::nullopt);
}

CancelContext WithDeadline(const Context& parent, Clock::time_point deadline) {
  return withState(parent, deadline);
}

namespace {

// now + d without overflow at either end.
Clock::time_point after(std::chrono::nanoseconds d) {
  auto now = Clock::now();
  if (d <= std::chrono::nanoseconds::zero()) return now;
  auto room = Clock::time_point::max() - now;
  return d >= room ? Clock::time_point::max() : now + d;
}

}  // namespace

CancelContext WithTimeout(const Context& parent, std::chrono::nanoseconds timeout) {
  return withState(parent, after(timeout));
}

Context WithValue(const Context& parent, std::string key, std::any value) {
  return ContextAccess::make(
      std::make_shared<Node>(ContextAccess::node(parent), std::move(key), std::move(value)));
}

error SleepContext(const Context& ctx, std::chrono::nanoseconds duration) {
  // Tested before the duration, so an ended context is reported even for a sleep of zero.
  if (auto err = ctx.Err()) return err;
  if (duration <= std::chrono::nanoseconds::zero()) return nullptr;
  if (ctx.Done().WaitFor(duration)) return ctx.Err();
  return nullptr;
}

}  // namespace base
