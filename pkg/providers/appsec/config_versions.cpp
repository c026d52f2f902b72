/*
 * Finds which version of a security configuration to edit, to read or to report as active, asking
 * the platform and caching the answers to the first two questions. The modifiable and the latest
 * lookup each have their own cache key and mutex, and both read the cache, lock, read it again and
 * then call the platform. A modifiable lookup that clones a version also refreshes the latest
 * entry. Dropping a configuration overwrites both entries with an empty record, which later
 * lookups take as a miss.
 */
#include "pkg/providers/appsec/config_versions.h"

#include <mutex>
#include <string>

#include "base/fmt/fmt.h"
#include "pkg/korvel/errors.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

// Held across the platform calls and the cache store of a miss; one per lookup, not per
// configuration.
std::mutex& modifiableVersionMutex() {
  // A function-local static is initialised once, even when several threads arrive together.
  static std::mutex mu;
  return mu;
}
std::mutex& latestVersionMutex() {
  static std::mutex mu;
  return mu;
}

// The prefix keeps the two lookups apart in one cache: configuration 7 has
// "getModifiableConfigVersion:7" here and "getLatestConfigVersion:7" below.
std::string modifiableKey(int64_t configID) {
  return base::Sprintf("%s:%d", "getModifiableConfigVersion", configID);
}
std::string latestKey(int64_t configID) {
  return base::Sprintf("%s:%d", "getLatestConfigVersion", configID);
}

// What a dropped entry holds until it expires or is replaced (the cache has no removal through
// the meta): a record of no configuration (identifier 0), read as a miss.
const base::error& errDropped() {
  static const base::error err = base::New("cache entry dropped");
  return err;
}

// A miss or a switched-off cache sends the lookup to the platform; anything else fails it.
bool cacheUnusable(const base::error& err) {
  // A dropped entry has to count here, or the lookup after a drop would fail instead of fetching a
  // new record.
  return korvel::IsNotFoundError(err) || base::Is(err, korvel::ErrCacheOff) ||
         base::Is(err, errDropped());
}

// The cached record, a dropped entry as a miss.
base::error cacheGet(const Operation& op, const std::string& key,
                     ::appsec::GetConfigurationResponse& cfg) {
  // Cleared first because the callers reuse one record for two reads, and nothing from the first
  // may pass for a result of the second.
  cfg = {};
  auto err = op.Meta().CacheGet(*Subprovider(), key, cfg);
  if (!err && cfg.ID == 0) return errDropped();
  return err;
}

}  // namespace

// Returns a version that is active on neither network, cloning the latest one when it is. A cached
// version is returned without asking again whether it has been activated since, so an activation
// has to be followed by dropConfigVersions for the next lookup to notice.
base::Result<int64_t> getModifiableConfigVersion(const base::Context& ctx, int64_t configID,
                                                 std::string_view resource, const std::any& meta) {
  auto op = beginOperation(ctx, meta, "getModifiableConfigVersion");
  if (!op) return {0, op.Err()};
  const auto& log = op.Log();
  const auto& prov = *Subprovider();
  const std::string key = modifiableKey(configID);

  ::appsec::GetConfigurationResponse cfg;
  // The cached record: its version, or the read's failure.
  auto cached = [&]() -> base::error {
    auto err = cacheGet(op, key, cfg);
    if (!err) {
      log.Debugf("Resource %s returning modifiable version %d from cache", resource,
                 cfg.LatestVersion);
    }
    return err;
  };
  // The quick path takes no lock. An error here, even a real one, is not reported yet; the read
  // under the lock decides.
  if (!cached()) return {cfg.LatestVersion, nullptr};

  log.Debugf("Resource %s requesting mutex lock", resource);
  std::unique_lock lock(modifiableVersionMutex());
  // Declared after the lock and so destroyed before it: the message is logged on every return path
  // while the mutex is still held.
  struct Release {
    const korvel::Logger& log;
    std::string_view resource;
    ~Release() { log.Debugf("Resource %s releasing mutex lock", resource); }
  } release{log, resource};

  // Another thread may have filled the entry while this one waited. Without this second read, each
  // waiting resource would go on to the platform, and each could make a clone of its own.
  auto err = cached();
  if (!err) return {cfg.LatestVersion, nullptr};
  if (!cacheUnusable(err)) {
    log.Errorf("error reading from cache: %s", err->Text());
    return {0, err};
  }

  log.Debugf("Resource %s calling GetConfigurations", resource);
  auto [got, get_err] = op.API().GetConfiguration(ctx, {.ConfigID = configID});
  if (get_err) {
    log.Errorf("error calling 'getConfiguration': %s", get_err->Text());
    return {0, get_err};
  }
  cfg = std::move(got);

  // The latest version can be edited if neither network runs it. With latest 5, staging 4 and
  // production 3, version 5 is returned; with latest 5 and staging 5, it must be cloned.
  if (cfg.LatestVersion != cfg.StagingVersion && cfg.LatestVersion != cfg.ProductionVersion) {
    // A failed cache write is logged and the version still returned, at the cost of another
    // platform call next time. A switched-off cache is expected and not logged.
    if (auto set_err = op.Meta().CacheSet(prov, key, cfg);
        set_err && !base::Is(set_err, korvel::ErrCacheOff)) {
      log.Errorf("unable to set latestVersion %d into cache", cfg.LatestVersion);
    }
    log.Debugf(
        "Resource %s caching and returning latestVersion %d (staging version %d, production "
        "version %d)",
        resource, cfg.LatestVersion, cfg.StagingVersion, cfg.ProductionVersion);
    return {cfg.LatestVersion, nullptr};
  }

  log.Debugf("Resource %s cloning configuration version %d", resource, cfg.LatestVersion);
  auto [clone, clone_err] = op.API().CreateConfigurationVersionClone(
      ctx, {.ConfigID = configID, .CreateFromVersion = cfg.LatestVersion, .RuleUpdate = false});
  if (clone_err) {
    log.Errorf("error calling 'createConfigurationVersionClone': %s", clone_err->Text());
    return {0, clone_err};
  }
  // The record keeps its staging and production versions and takes the clone's number as latest.
  // If 5 was cloned into 6, later lookups get 6 from the cache and make no further clone.
  cfg.LatestVersion = clone.Version;
  if (auto set_err = op.Meta().CacheSet(prov, key, cfg);
      set_err && !base::Is(set_err, korvel::ErrCacheOff)) {
    log.Errorf("unable to set latestVersion %d into cache: %s", cfg.LatestVersion, set_err->Text());
  }
  // The clone is the latest version now: a read that follows must not read the version before
  // it from an earlier entry. Under the latest lookup's lock, so that a miss of it in flight
  // cannot store the older record after this one.
  {
    // Taken while the modifiable lock is still held. No function here takes the two in the
    // opposite order, which would risk a deadlock; keep it so.
    std::lock_guard latest(latestVersionMutex());
    if (auto set_err = op.Meta().CacheSet(prov, latestKey(configID), cfg);
        set_err && !base::Is(set_err, korvel::ErrCacheOff)) {
      log.Errorf("error caching latestVersion into cache: %s", set_err->Text());
    }
  }
  log.Debugf("Resource %s caching and returning new cloned version %d as modifiable version",
             resource, cfg.LatestVersion);
  return {cfg.LatestVersion, nullptr};
}

// Returns the newest version whether or not it is active, and never clones. Use it for reads,
// since the version may be one that cannot be edited.
base::Result<int64_t> getLatestConfigVersion(const base::Context& ctx, int64_t configID,
                                             const std::any& meta) {
  auto op = beginOperation(ctx, meta, "getLatestConfigVersion");
  if (!op) return {0, op.Err()};
  const auto& log = op.Log();
  const auto& prov = *Subprovider();
  const std::string key = latestKey(configID);

  ::appsec::GetConfigurationResponse cfg;
  auto cached = [&]() -> base::error {
    auto err = cacheGet(op, key, cfg);
    if (!err) {
      log.Debugf("Found config %d, returning %d as its latest version", cfg.ID, cfg.LatestVersion);
    }
    return err;
  };
  if (!cached()) return {cfg.LatestVersion, nullptr};

  // Makes simultaneous misses wait for one another, so the first fetches the record and the rest
  // find it in the cache below.
  std::unique_lock lock(latestVersionMutex());
  struct Release {
    const korvel::Logger& log;
    ~Release() { log.Debug("Unlocking latest version mutex"); }
  } release{log};

  auto err = cached();
  if (!err) return {cfg.LatestVersion, nullptr};
  if (!cacheUnusable(err)) {
    log.Errorf("error reading from cache: %s", err->Text());
    return {0, err};
  }

  auto [got, get_err] = op.API().GetConfiguration(ctx, {.ConfigID = configID});
  if (get_err) {
    log.Errorf("error calling GetConfiguration: %s", get_err->Text());
    return {0, get_err};
  }
  // Stored before the lock is released, so the next thread in line sees it. A failed store costs a
  // later call but does not fail this one.
  if (auto set_err = op.Meta().CacheSet(prov, key, got);
      set_err && !base::Is(set_err, korvel::ErrCacheOff)) {
    log.Errorf("error caching latestVersion into cache: %s", set_err->Text());
  }
  log.Debugf("Caching and returning %d as latest version of config %s", got.LatestVersion,
             std::to_string(configID));
  return {got.LatestVersion, nullptr};
}

// Makes the next lookup of either kind ask the platform. It reports no failure to its caller:
// without an operation it returns silently, and a failed write is logged, leaving the old entry in
// place.
void dropConfigVersions(const base::Context& ctx, int64_t configID, const std::any& meta) {
  auto op = beginOperation(ctx, meta, "dropConfigVersions");
  if (!op) return;
  const auto& prov = *Subprovider();
  auto drop = [&](const std::string& key) {
    // The default record has identifier 0, which cacheGet turns into errDropped.
    if (auto err = op.Meta().CacheSet(prov, key, ::appsec::GetConfigurationResponse{});
        err && !base::Is(err, korvel::ErrCacheOff)) {
      op.Log().Errorf("unable to drop %s from cache: %s", key, err->Text());
    }
  };
  {
    // Waiting for the lock lets a lookup in flight store its record first, so that the drop
    // overwrites it and not the other way round. The block ends before the next lock is taken, so
    // the two are not held together here.
    std::lock_guard lock(modifiableVersionMutex());
    drop(modifiableKey(configID));
  }
  std::lock_guard lock(latestVersionMutex());
  drop(latestKey(configID));
}

// Goes to the platform on every call, with no cache or lock, so the staging and production
// versions are as current as the answer.
base::Result<ActiveVersions> getActiveConfigVersions(const base::Context& ctx, int64_t configID,
                                                     const std::any& meta) {
  auto op = beginOperation(ctx, meta, "getActiveConfigVersions");
  if (!op) return {{}, op.Err()};
  op.Log().Debug("getActiveConfigVersions calling GetConfigurations");
  auto [cfg, err] = op.API().GetConfiguration(ctx, {.ConfigID = configID});
  if (err) {
    op.Log().Errorf("error calling getConfiguration: %s", err->Text());
    return {{}, err};
  }
  op.Log().Debugf("Found config %d, returning %d, %d as staging & production versions", cfg.ID,
                  cfg.StagingVersion, cfg.ProductionVersion);
  return {{.staging = cfg.StagingVersion, .production = cfg.ProductionVersion}, nullptr};
}

}  // namespace providers::appsec
