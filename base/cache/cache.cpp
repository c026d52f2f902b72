/*
 * Keeps byte strings in one hash map behind one mutex, each with an optional expiry instant fixed
 * when it is written. Get and the sweep judge expiry against a time read before the lock is taken,
 * so the clock function must bear concurrent calls. Nothing runs in the background: an expired
 * entry goes when Get meets it, or when Set's write count triggers a sweep.
 */
#include "base/cache/cache.h"

#include <utility>

namespace base::cache {
namespace {

// Expired entries that nobody reads again are swept after this many writes.
constexpr size_t kSweepEvery = 1024;

}  // namespace

Cache::Cache() : now_([] { return Clock::now(); }) {}

Cache::Cache(std::function<Clock::time_point()> now) : now_(std::move(now)) {
  if (!now_) now_ = [] { return Clock::now(); };
}

void Cache::Set(std::string_view key, std::string bytes, std::chrono::nanoseconds ttl) {
  auto now = now_();
  std::optional<Clock::time_point> expires;
  if (ttl > std::chrono::nanoseconds::zero()) {
    // Compares ttl with the time left on the clock, because now + ttl would overflow for a huge
    // ttl.
    auto room = Clock::time_point::max() - now;
    expires = ttl >= room ? Clock::time_point::max() : now + ttl;
  }
  std::lock_guard lock(mu_);
  auto it = items_.find(key);
  if (it != items_.end()) {
    it->second = Item{std::move(bytes), expires};
  } else {
    items_.emplace(std::string(key), Item{std::move(bytes), expires});
  }
  // Replacing an entry counts as a write too.
  if (++writes_since_sweep_ >= kSweepEvery) sweepLocked(now);
}

Lookup Cache::Get(std::string_view key) {
  auto now = now_();
  std::lock_guard lock(mu_);
  auto it = items_.find(key);
  if (it == items_.end()) return {};
  if (it->second.expires && now >= *it->second.expires) {
    items_.erase(it);
    return {};
  }
  return {it->second.bytes, true};
}

void Cache::Delete(std::string_view key) {
  std::lock_guard lock(mu_);
  auto it = items_.find(key);
  if (it != items_.end()) items_.erase(it);
}

size_t Cache::Size() const {
  std::lock_guard lock(mu_);
  return items_.size();
}

void Cache::sweepLocked(Clock::time_point now) {
  writes_since_sweep_ = 0;
  std::erase_if(items_,
                [now](const auto& kv) { return kv.second.expires && now >= *kv.second.expires; });
}

}  // namespace base::cache
