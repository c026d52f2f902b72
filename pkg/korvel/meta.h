// The provider meta: what the configure step builds for one provider configuration and every
// operation of that configuration shares (its logger, API session and the process cache).
#pragma once

#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "apiclient/pkg/session/session.h"
#include "base/cache/cache.h"
#include "base/errors/errors.h"
#include "base/json/json.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/subprovider.h"

namespace korvel {

// How long a cached entry lives.
inline constexpr std::chrono::minutes CacheTTL{10};

class OperationMeta {
 public:
  virtual ~OperationMeta() = default;

  // Decodes the JSON stored under key + ":" + the sub-provider's name into out. ErrCacheOff with
  // the cache switched off, ErrCacheMiss (itself) on a miss, else a decoding failure or null.
  template <class T>
  base::error CacheGet(const Subprovider& prov, std::string_view key, T& out) const {
    return CacheGetRaw(
        prov, key, [&out](std::string_view bytes) { return base::json::Unmarshal(bytes, out); });
  }
  // Stores the value's JSON under key + ":" + the sub-provider's name for CacheTTL.
  // ErrCacheOff with the cache switched off; "failed to marshal object to cache: %w".
  template <class T>
  base::error CacheSet(const Subprovider& prov, std::string_view key, const T& value) const {
    return CacheSetRaw(prov, key, [&value]() { return base::json::Marshal(value); });
  }

  // The operation's logger: the meta's fields ("OperationID") and the given ones.
  virtual Logger Log(const base::log::Fields& fields) const = 0;
  template <class... Args>
  Logger Log(const Args&... kv) const {
    static_assert(sizeof...(Args) % 2 == 0, "Log takes key/value pairs");
    base::log::Fields fields;
    if constexpr (sizeof...(Args) > 0) {
      const base::log::Value flat[] = {base::log::Value(kv)...};
      for (size_t i = 0; i + 1 < sizeof...(Args); i += 2) fields[flat[i].Text()] = flat[i + 1];
    }
    return Log(fields);
  }
  virtual std::string OperationID() const = 0;
  virtual std::shared_ptr<session::Session> Session() const = 0;

  // What CacheGet and CacheSet run on: the lookup hands the stored bytes to decode; the store
  // asks encode for them only when the cache is on.
  virtual base::error CacheGetRaw(
      const Subprovider& prov, std::string_view key,
      const std::function<base::error(std::string_view)>& decode) const = 0;
  virtual base::error CacheSetRaw(
      const Subprovider& prov, std::string_view key,
      const std::function<base::Result<std::string>()>& encode) const = 0;
};

using MetaPtr = std::shared_ptr<OperationMeta>;

// The framework's opaque meta value as the provider meta, for code that only runs after a
// successful configure; anything else ends the process. Resource code uses the operation frame
// (operation.h), which answers a missing meta with an error diagnostic instead.
MetaPtr Meta(const std::any& meta);

// The one in-memory cache of the process, shared by every provider configuration.
std::shared_ptr<base::cache::Cache> ProcessCache();

struct MetaOptions {
  std::string operation_id;
  Logger log;
  std::shared_ptr<session::Session> session;
  bool cache_enabled = true;
  // Null: the process cache.
  std::shared_ptr<base::cache::Cache> cache;
};

// The frame's meta. The logger should already carry "OperationID" (the configure step's does).
MetaPtr NewOperationMeta(MetaOptions options);

}  // namespace korvel
