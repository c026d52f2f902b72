/*
 * Keeps one configuration's logger, session and cache together and serves cache lookups over them.
 * The typed CacheGet and CacheSet of the interface come down to CacheGetRaw and CacheSetRaw here,
 * which exchange plain bytes with callbacks and both build their key in cacheKey. NewOperationMeta
 * hands the object out as a shared pointer, and Meta recovers such a pointer from an opaque value
 * through FindMeta.
 */
#include "pkg/korvel/meta.h"

#include <cstdlib>
#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/korvel/errors.h"
#include "pkg/korvel/operation.h"

namespace korvel {
namespace {

class meta final : public OperationMeta {
 public:
  explicit meta(MetaOptions o) : o_(std::move(o)) {
    // Filled in once here, so the cache methods can dereference o_.cache without a check.
    if (!o_.cache) o_.cache = ProcessCache();
  }

  using OperationMeta::Log;
  Logger Log(const base::log::Fields& fields) const override { return o_.log.WithFields(fields); }
  std::string OperationID() const override { return o_.operation_id; }
  std::shared_ptr<session::Session> Session() const override { return o_.session; }

  base::error CacheGetRaw(
      const Subprovider& prov, std::string_view key,
      const std::function<base::error(std::string_view)>& decode) const override {
    if (!o_.cache_enabled) {
      o_.log.Debug("cache disabled");
      return ErrCacheOff;
    }
    std::string full = cacheKey(prov, key);
    base::cache::Lookup found = o_.cache->Get(full);
    if (!found.found) {
      o_.log.Debugf("cache miss for for key %s", full);
      return ErrCacheMiss;
    }
    o_.log.Debugf("cache get for for key %s: [%d bytes]", full, found.bytes.size());
    return decode(found.bytes);
  }

  base::error CacheSetRaw(const Subprovider& prov, std::string_view key,
                          const std::function<base::Result<std::string>()>& encode) const override {
    if (!o_.cache_enabled) return ErrCacheOff;
    // Encoding comes before Set, so a failure leaves an entry already stored under the key
    // untouched.
    auto [bytes, err] = encode();
    if (err) return base::Errorf("failed to marshal object to cache: %w", err);
    std::string full = cacheKey(prov, key);
    o_.log.Debugf("cache set for for key %s [%d bytes]", full, bytes.size());
    o_.cache->Set(full, std::move(bytes), CacheTTL);
    return nullptr;
  }

 private:
  // The suffix keeps equal keys of differently named sub-providers apart: "groups" under a
  // sub-provider named "dns" becomes "groups:dns".
  static std::string cacheKey(const Subprovider& prov, std::string_view key) {
    std::string full(key);
    full += ':';
    full += prov.Name();
    return full;
  }

  MetaOptions o_;
};

}  // namespace

MetaPtr Meta(const std::any& value) {
  auto [meta, err] = FindMeta(value);
  if (meta) return meta;
  // FindMeta returns either a meta or an error, so err is set here.
  base::log::Host().Fatal(err->Text());
  std::exit(1);  // the host logger has already ended the process; this is for other handlers
}

std::shared_ptr<base::cache::Cache> ProcessCache() {
  // Built once on the first call, even with concurrent callers; each returned pointer shares the
  // same cache.
  static const auto cache = std::make_shared<base::cache::Cache>();
  return cache;
}

MetaPtr NewOperationMeta(MetaOptions options) {
  return std::make_shared<meta>(std::move(options));
}

}  // namespace korvel
