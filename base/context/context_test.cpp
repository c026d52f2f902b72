/*
 * Checks how ends, deadlines and values travel through derived contexts, and how waiters wake.
 * These tests use the real steady clock. Short times of 1 or 2ms are meant to elapse, while long
 * ones such as 1h or 10s are bounds that a passing run never reaches. The threaded tests are
 * written so that their result does not depend on which thread gets ahead.
 */
#include "base/context/context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace base {
namespace {

using namespace std::chrono_literals;

TEST(ContextTest, BackgroundNeverEnds) {
  Context bg = Background();
  EXPECT_EQ(bg.Err(), nullptr);
  EXPECT_FALSE(bg.Deadline().has_value());
  EXPECT_FALSE(bg.Done().Closed());
  // With no state behind it, the signal sleeps the full millisecond and then reports false.
  EXPECT_FALSE(bg.Done().WaitFor(1ms));
  EXPECT_EQ(bg.Value("k"), nullptr);
}

TEST(ContextTest, FixedErrorTexts) {
  EXPECT_EQ(Canceled->Text(), "context canceled");
  EXPECT_EQ(DeadlineExceeded->Text(), "context deadline exceeded");
}

TEST(ContextTest, CancelPropagatesDownNotUp) {
  auto [parent, cancelParent] = WithCancel(Background());
  auto [child, cancelChild] = WithCancel(parent);
  auto valued = WithValue(child, "k", 1);
  // The value node has no state of its own, so the grandchild hangs directly below the child's
  // state and is ended by cancelChild.
  auto [grandchild, cancelGrandchild] = WithCancel(valued);

  cancelChild();
  EXPECT_EQ(parent.Err(), nullptr) << "cancel must not reach the parent";
  EXPECT_EQ(child.Err(), Canceled);
  EXPECT_EQ(valued.Err(), Canceled) << "a value context shares its parent's end";
  EXPECT_EQ(grandchild.Err(), Canceled);
  EXPECT_TRUE(grandchild.Done().Closed());

  cancelParent();
  cancelParent();  // idempotent
  EXPECT_EQ(parent.Err(), Canceled);
  cancelGrandchild();
}

TEST(ContextTest, ChildOfEndedParentEndsAtOnce) {
  auto [parent, cancel] = WithCancel(Background());
  cancel();
  auto [child, cancelChild] = WithCancel(parent);
  EXPECT_EQ(child.Err(), Canceled);
  // The reason is inherited from the parent; the timeout's own deadline is still an hour away and
  // so does not replace it.
  auto [timed, cancelTimed] = WithTimeout(parent, 1h);
  EXPECT_EQ(timed.Err(), Canceled);
  cancelChild();
  cancelTimed();
}

TEST(ContextTest, DeadlineIsEarlierOfParentAndChild) {
  auto now = Clock::now();
  auto [parent, cancelParent] = WithDeadline(Background(), now + 1h);
  auto [later, cancelLater] = WithDeadline(parent, now + 2h);
  auto [sooner, cancelSooner] = WithDeadline(parent, now + 30min);
  auto [plain, cancelPlain] = WithCancel(parent);
  EXPECT_EQ(*later.Deadline(), now + 1h);
  EXPECT_EQ(*sooner.Deadline(), now + 30min);
  EXPECT_EQ(*plain.Deadline(), now + 1h);
  EXPECT_EQ(*WithValue(sooner, "k", 1).Deadline(), now + 30min);
  cancelParent();
  // The parent's cancel reaches this child 30 minutes before its own deadline, so the reason is
  // the cancellation.
  EXPECT_EQ(sooner.Err(), Canceled);
  cancelLater();
  cancelSooner();
  cancelPlain();
}

TEST(ContextTest, PassedDeadlineReportsDeadlineExceeded) {
  // A negative timeout puts the deadline at the present instant, which has passed by the first
  // Err().
  auto [ctx, cancel] = WithTimeout(Background(), -1s);
  EXPECT_EQ(ctx.Err(), DeadlineExceeded);
  cancel();  // a later cancel does not change the reason
  EXPECT_EQ(ctx.Err(), DeadlineExceeded);

  auto [short_ctx, cancelShort] = WithTimeout(Background(), 2ms);
  // The child takes over the 2ms deadline and wakes by it; no cancel call is involved.
  auto [child, cancelChild] = WithCancel(short_ctx);
  EXPECT_TRUE(child.Done().WaitFor(10s));
  EXPECT_EQ(child.Err(), DeadlineExceeded);
  EXPECT_EQ(short_ctx.Err(), DeadlineExceeded);
  cancelShort();
  cancelChild();
}

TEST(ContextTest, HugeTimeoutDoesNotOverflow) {
  auto [ctx, cancel] = WithTimeout(Background(), std::chrono::nanoseconds::max());
  EXPECT_EQ(ctx.Err(), nullptr);
  EXPECT_GT(*ctx.Deadline(), Clock::now() + std::chrono::hours(24 * 365));
  // The smallest duration counts as already expired, so the hour of sleep never starts. The
  // temporary context lives until the whole expression is done.
  EXPECT_EQ(SleepContext(WithTimeout(Background(), std::chrono::nanoseconds::min()).ctx, 1h),
            DeadlineExceeded);
  cancel();
}

TEST(ContextTest, ValuesLookThroughParentsAndShadow) {
  Context a = WithValue(Background(), "sessionContext", std::string("outer"));
  auto [b, cancel] = WithCancel(a);
  Context c = WithValue(b, "other", 42);
  Context d = WithValue(c, "sessionContext", std::string("inner"));
  // The lookup from c passes through the cancel node b, which holds no value, and finds the one in
  // a.
  ASSERT_NE(c.ValueAs<std::string>("sessionContext"), nullptr);
  EXPECT_EQ(*c.ValueAs<std::string>("sessionContext"), "outer");
  EXPECT_EQ(*d.ValueAs<std::string>("sessionContext"), "inner");
  EXPECT_EQ(*a.ValueAs<std::string>("sessionContext"), "outer") << "parents are unchanged";
  EXPECT_EQ(*d.ValueAs<int>("other"), 42);
  EXPECT_EQ(d.ValueAs<std::string>("other"), nullptr) << "wrong type gives null";
  EXPECT_EQ(a.Value("other"), nullptr);
  cancel();
}

TEST(ContextTest, SleepContextWakesOnCancel) {
  auto [ctx, cancel] = WithCancel(Background());
  // The thread gets its own copy of the cancel function. Whether it fires before or during the
  // sleep, the result is the same.
  std::thread t([c = cancel] {
    std::this_thread::sleep_for(2ms);
    c();
  });
  auto start = Clock::now();
  EXPECT_EQ(SleepContext(ctx, 1h), Canceled);
  // The generous limit only tells a wakeup from the full hour, so a slow machine does not fail the
  // test.
  EXPECT_LT(Clock::now() - start, 30s);
  t.join();
  EXPECT_EQ(SleepContext(ctx, 0s), Canceled) << "an ended context returns at once";
}

TEST(ContextTest, SleepContextFullSleepAndDeadline) {
  EXPECT_EQ(SleepContext(Background(), 1ms), nullptr);
  // A negative duration returns at once, and null here means that the context had not ended.
  EXPECT_EQ(SleepContext(Background(), -5s), nullptr);
  auto [ctx, cancel] = WithTimeout(Background(), 2ms);
  EXPECT_EQ(SleepContext(ctx, 1h), DeadlineExceeded);
  cancel();
}

TEST(ContextTest, DoneWaitWakesAllWaiters) {
  auto [ctx, cancel] = WithCancel(Background());
  auto [child, cancelChild] = WithCancel(WithValue(ctx, "k", 1));
  std::atomic<int> woke{0};
  std::vector<std::thread> waiters;
  // Odd threads wait on ctx and even ones on the child, so one cancel must wake waiters on two
  // different states.
  for (int i = 0; i < 8; i++) {
    // Bindings are captured through references: Clang 14 cannot capture them directly.
    waiters.emplace_back([&, i, &ctx = ctx, &child = child] {
      (i % 2 ? ctx : child).Done().Wait();
      woke++;
    });
  }
  // Some threads may not be waiting yet; they find the recorded end and return without blocking.
  cancel();
  for (auto& w : waiters) w.join();
  EXPECT_EQ(woke.load(), 8);
  cancelChild();
}

TEST(ContextTest, ConcurrentDeriveAndCancel) {
  auto [root, cancelRoot] = WithCancel(Background());
  std::vector<std::thread> threads;
  std::atomic<int> ended{0};
  for (int t = 0; t < 16; t++) {
    threads.emplace_back([&, root = root] {
      for (int i = 0; i < 200; i++) {
        auto [c, cancel] = WithCancel(root);
        if (i % 2) cancel();
        // 198 is even, so the line above did not cancel it. If the root has already ended, the
        // context was born ended and the wait returns immediately.
        if (i == 198) {  // left uncancelled: ends with the root
          c.Done().Wait();
          ended++;
        }
      }
    });
  }
  std::this_thread::sleep_for(1ms);
  // Must come before the joins, since each thread blocks at its step 198 until the root ends.
  cancelRoot();
  for (auto& t : threads) t.join();
  EXPECT_EQ(ended.load(), 16);
}

}  // namespace
}  // namespace base
