/*
 * Exercises the limiter mostly through Reserve with hand-made times, so slot spacing is checked
 * exactly and without sleeping. Tests that call Wait use the real clock and assert bounds or
 * results rather than exact times.
 */
#include "base/ratelimit/ratelimit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace base::ratelimit {
namespace {

using namespace std::chrono_literals;

TEST(RateLimitTest, ReservationsAreSpacedByRate) {
  Limiter l(10, 1);  // one every 100 ms
  auto t0 = Clock::now();
  EXPECT_EQ(l.Reserve(t0), t0) << "the first request passes at once";
  EXPECT_EQ(l.Reserve(t0), t0 + 100ms);
  EXPECT_EQ(l.Reserve(t0), t0 + 200ms);
  // Time passing pays off the debt: at t0+250ms the next slot is t0+300ms.
  EXPECT_EQ(l.Reserve(t0 + 250ms), t0 + 300ms);
  // Tokens ran 1, 0, -1, -2; 250 ms at 10 a second added 2.5, and the fourth reservation left
  // -0.5, a 50 ms wait. Cancelling restores 0.5, so the repeat gets the same slot.
  l.CancelReservation();
  EXPECT_EQ(l.Reserve(t0 + 250ms), t0 + 300ms) << "a cancelled reservation is given back";
}

TEST(RateLimitTest, BurstAdmitsThatManyAtOnce) {
  Limiter l(2, 3);
  auto t0 = Clock::now();
  for (int i = 0; i < 3; i++) EXPECT_EQ(l.Reserve(t0), t0) << "burst slot " << i;
  EXPECT_EQ(l.Reserve(t0), t0 + 500ms);
  // An idle period refills at most `burst` tokens.
  Limiter idle(2, 3);
  // An hour at 2 a second would earn 7200 tokens, but the bucket stops at 3, so the fourth call
  // waits half a second.
  auto t1 = Clock::now() + 1h;
  for (int i = 0; i < 3; i++) EXPECT_EQ(idle.Reserve(t1), t1) << i;
  EXPECT_EQ(idle.Reserve(t1), t1 + 500ms);
}

TEST(RateLimitTest, NoLimitAndAllow) {
  Limiter none(0);
  auto t0 = Clock::now();
  for (int i = 0; i < 100; i++) EXPECT_EQ(none.Reserve(t0), t0);
  EXPECT_EQ(none.Wait(Background()), nullptr);
  Limiter slow(0.001);
  EXPECT_TRUE(slow.Allow());
  EXPECT_FALSE(slow.Allow());
  EXPECT_EQ(Limiter(5, 0).Burst(), 1);
}

TEST(RateLimitTest, WaitHonoursContext) {
  Limiter slow(0.001);  // one per 1000 s
  // Uses the only token, so the next admission is about 1000 s away.
  ASSERT_EQ(slow.Wait(Background()), nullptr);

  auto [timed, cancelTimed] = WithTimeout(Background(), 1s);
  error err = slow.Wait(timed);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "rate: Wait(n=1) would exceed context deadline");
  EXPECT_TRUE(Is(err, DeadlineExceeded));
  cancelTimed();

  auto [ctx, cancel] = WithCancel(Background());
  std::thread canceller([c = cancel] {
    std::this_thread::sleep_for(2ms);
    c();
  });
  // This context has no deadline, so Wait can block until the other thread cancels.
  EXPECT_EQ(slow.Wait(ctx), Canceled);
  canceller.join();
  EXPECT_EQ(slow.Wait(ctx), Canceled) << "an ended context fails at once";

  // Both failed waits gave their admissions back: the next one is one interval away.
  auto now = Clock::now();
  // A token kept by either failed wait would push this to about 2000 s.
  EXPECT_LT(slow.Reserve(now) - now, 1001s);
}

TEST(RateLimitTest, SixtyFourThreadsAreAdmittedAtTheRate) {
  constexpr double kRate = 20000;  // 50 us apart
  Limiter l(kRate);
  std::atomic<int> admitted{0};
  auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < 64; t++) {
    threads.emplace_back([&] {
      if (l.Wait(Background()) == nullptr) admitted++;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(admitted.load(), 64);
  // The first admission is free, leaving 63 gaps of 50 us, at least 3.15 ms in total.
  EXPECT_GE(Clock::now() - start, std::chrono::duration<double>(63 / kRate));
}

TEST(RateLimitTest, GlobalIsReplaceable) {
  EXPECT_EQ(Global(), nullptr);
  auto l = std::make_shared<Limiter>(5);
  SetGlobal(l);
  EXPECT_EQ(Global(), l);
  SetGlobal(nullptr);
  EXPECT_EQ(Global(), nullptr);
}

}  // namespace
}  // namespace base::ratelimit
