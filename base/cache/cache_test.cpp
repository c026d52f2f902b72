/*
 * Checks expiry, replacement, sweeping and locking of the cache. The timing tests inject a
 * hand-moved clock, so they never sleep and can hit an expiry instant exactly. The concurrent test
 * runs on the real clock with a TTL far longer than the run.
 */
#include "base/cache/cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace base::cache {
namespace {

using namespace std::chrono_literals;

// The lambda from fn() shares ownership of the counter, so advance() is seen by a cache that
// already holds the lambda.
struct FakeClock {
  std::shared_ptr<std::atomic<Clock::rep>> ticks = std::make_shared<std::atomic<Clock::rep>>(0);
  std::function<Clock::time_point()> fn() const {
    auto t = ticks;
    return [t] { return Clock::time_point(Clock::duration(t->load())); };
  }
  void advance(Clock::duration d) { *ticks += d.count(); }
};

TEST(CacheTest, EntriesExpireAfterTheirOwnTTL) {
  FakeClock clock;
  Cache c(clock.fn());
  c.Set("contracts:property", "[1,2]", 10min);
  c.Set("short", "x", 1s);
  c.Set("forever", "y", 0s);
  c.Set("empty", "", 10min);

  auto hit = c.Get("contracts:property");
  EXPECT_TRUE(hit.found);
  EXPECT_EQ(hit.bytes, "[1,2]");
  EXPECT_TRUE(c.Get("empty").found) << "an empty value is still a hit";
  EXPECT_FALSE(c.Get("missing").found);

  clock.advance(1s);
  EXPECT_FALSE(c.Get("short").found) << "expires exactly at its TTL";
  EXPECT_TRUE(c.Get("contracts:property").found);
  clock.advance(10min);
  EXPECT_FALSE(c.Get("contracts:property").found);
  EXPECT_TRUE(c.Get("forever").found) << "ttl <= 0 never expires";
  // At 11 minutes "short" and "contracts:property" were erased by their reads, which leaves
  // "forever" and "empty".
  EXPECT_EQ(c.Size(), 2u) << "\"empty\" has expired but was not read yet";
  EXPECT_FALSE(c.Get("empty").found);
  EXPECT_EQ(c.Size(), 1u) << "expired entries are dropped when read";
}

TEST(CacheTest, SetReplacesAndResetsExpiry) {
  FakeClock clock;
  Cache c(clock.fn());
  c.Set("k", "old", 1s);
  clock.advance(500ms);
  c.Set("k", "new", 1s);
  // The clock now stands at 1200ms: the old entry would have ended at 1000ms, the new one lasts
  // until 1500ms.
  clock.advance(700ms);
  auto got = c.Get("k");
  EXPECT_TRUE(got.found);
  EXPECT_EQ(got.bytes, "new");
  c.Delete("k");
  EXPECT_FALSE(c.Get("k").found);
  c.Set("huge", "v", std::chrono::nanoseconds::max());
  EXPECT_TRUE(c.Get("huge").found) << "a huge TTL does not overflow";
}

TEST(CacheTest, UnreadExpiredEntriesAreSwept) {
  FakeClock clock;
  Cache c(clock.fn());
  for (int i = 0; i < 1000; i++) c.Set("old" + std::to_string(i), "v", 1s);
  clock.advance(2s);
  // The 24th of these writes is number 1024 overall and sweeps out the 1000 old entries.
  for (int i = 0; i < 100; i++) c.Set("new" + std::to_string(i), "v", 1h);
  EXPECT_LE(c.Size(), 100u);
}

TEST(CacheTest, ConcurrentUse) {
  Cache c;
  std::vector<std::thread> threads;
  std::atomic<int> misses{0};
  for (int t = 0; t < 16; t++) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; i++) {
        // 500 consecutive numbers modulo 64 reach all 64 keys, so the threads keep overwriting
        // each other's entries with equal bytes.
        std::string key = "k" + std::to_string((t * 500 + i) % 64);
        c.Set(key, key, 1h);
        auto got = c.Get(key);
        if (!got.found) misses++;
        if (got.found && got.bytes != key) misses += 1000;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(misses.load(), 0);
  EXPECT_EQ(c.Size(), 64u);
}

}  // namespace
}  // namespace base::cache
