// An in-memory byte cache with a time-to-live per entry; expired entries are dropped when
// they are next looked at (and in a sweep every so many writes). Thread-safe.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/context/context.h"

namespace base::cache {

struct Lookup {
  std::string bytes;
  bool found = false;
};

class Cache {
 public:
  Cache();
  // A cache reading time from `now` (tests).
  explicit Cache(std::function<Clock::time_point()> now);

  // Stores bytes under key for ttl (ttl <= 0: the entry never expires).
  void Set(std::string_view key, std::string bytes, std::chrono::nanoseconds ttl);
  Lookup Get(std::string_view key);
  void Delete(std::string_view key);
  // Number of entries, expired ones not yet swept included.
  size_t Size() const;

 private:
  struct Item {
    std::string bytes;
    std::optional<Clock::time_point> expires;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void sweepLocked(Clock::time_point now);

  std::function<Clock::time_point()> now_;
  mutable std::mutex mu_;
  std::unordered_map<std::string, Item, Hash, std::equal_to<>> items_;
  size_t writes_since_sweep_ = 0;
};

}  // namespace base::cache
