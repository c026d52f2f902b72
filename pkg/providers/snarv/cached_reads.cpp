// The cached reads of a policy's objects of one kind.
#include "base/fmt/fmt.h"
#include "pkg/korvel/errors.h"
#include "pkg/providers/snarv/policy_action.h"

namespace providers::snarv {
namespace {

// The cache entry: a policy's whole list of one kind, under the key its list answer uses.
struct CachedActions {
  ::snarv::DocumentList List;
};
KORVEL_JSON_RECORD(CachedActions, (List, "actions"))
struct CachedOperations {
  ::snarv::DocumentList List;
};
KORVEL_JSON_RECORD(CachedOperations, (List, "operations"))

base::Result<::snarv::Document> pick(const CachedRead& read, const ::snarv::DocumentList& list,
                                     const ActionKey& k, const korvel::Logger& log) {
  // An absent list, an empty one and one without a match all end in the same "does not exist"
  // error.
  if (list) {
    for (const auto& object : *list) {
      if (!object) continue;
      auto it = object->find(std::string(read.idKey));
      // Only a string identifier can match; an object whose member is missing or of another type
      // is passed over, not reported.
      if (it == object->end() || !it->second.IsString()) continue;
      if (it->second.AsString() == k.ObjectID) {
        log.Debugf("Found %s for config %d version %d security policy %s %s %s", read.foundKind,
                   k.ConfigID, k.Version, k.SecurityPolicyID, read.foundObject, k.ObjectID);
        return {object, nullptr};
      }
    }
  }
  return {std::nullopt,
          base::Errorf("%s with id: %s does not exist", read.missingName, k.ObjectID)};
}

// Looks in the cache without the lock first, then takes the lock, looks again, and only then
// fetches the whole list, stores it and picks the object from it.
template <class Cached>
base::Result<::snarv::Document> cachedRead(const CachedRead& read, const PolicyActionOps& ops,
                                           const base::Context& ctx, const ActionKey& k,
                                           const std::any& meta) {
  Operation op(ctx, meta, *Subprovider(), CachedReadLogTag, read.name, korvel::LogPlacement::None);
  if (!op) return {std::nullopt, op.Err()};
  const auto& product = *Subprovider();
  // The object's identifier is not part of the key, so reads of different objects in one policy
  // share an entry. Name "x", configuration 42, version 3 and policy "p1" give "x:42:3:p1".
  const std::string key =
      base::Sprintf("%s:%d:%d:%s", read.name, k.ConfigID, k.Version, k.SecurityPolicyID);
  Cached cached;
  auto err = op.Meta().CacheGet(product, key, cached);
  // Without a cache a whole list would be fetched for one object and then thrown away, so the
  // single object is read instead, without the lock.
  if (base::Is(err, korvel::ErrCacheOff)) return ops.read(op.API(), ctx, k);
  if (!err) return pick(read, cached.List, k, op.Log());

  // Held across the list call, so that reads waiting here find the stored list instead of each
  // calling the platform. An error other than "cache off" from the first lookup also gets here,
  // and the second lookup decides.
  std::lock_guard lock(*read.lock);
  // Declared after the lock and so destroyed before it: the message is logged on each return path
  // just before the mutex is released.
  struct Unlocking {
    const korvel::Logger& log;
    ~Unlocking() { log.Debugf("Unlocking mutex"); }
  } unlocking{op.Log()};
  // Another read may have stored the list while this one waited.
  err = op.Meta().CacheGet(product, key, cached);
  if (!err) return pick(read, cached.List, k, op.Log());
  if (!korvel::IsNotFoundError(err) && !base::Is(err, korvel::ErrCacheOff)) {
    op.Log().Errorf("error reading from cache: %s", base::Text(err));
    return {std::nullopt, err};
  }
  auto [list, lerr] = ops.list(op.API(), ctx, k);
  if (lerr) {
    op.Log().Errorf("calling '%s': %s", read.listCall, base::Text(lerr));
    return {std::nullopt, lerr};
  }
  cached.List = std::move(list);
  // A failed store fails the read even though the list is at hand; only a cache that is switched
  // off is tolerated.
  if (auto serr = op.Meta().CacheSet(product, key, cached);
      serr && !base::Is(serr, korvel::ErrCacheOff)) {
    op.Log().Errorf("error caching %s into cache: %s", read.cachedName, base::Text(serr));
    return {std::nullopt, serr};
  }
  return pick(read, cached.List, k, op.Log());
}

}  // namespace

base::Result<::snarv::Document> cachedActionRead(const CachedRead& read, const PolicyActionOps& ops,
                                                 const base::Context& ctx, const ActionKey& k,
                                                 const std::any& meta) {
  // The record type decides under which JSON key the list is cached; every list key other than
  // Operations uses "actions".
  if (read.listKey == CachedListKey::Operations) {
    return cachedRead<CachedOperations>(read, ops, ctx, k, meta);
  }
  return cachedRead<CachedActions>(read, ops, ctx, k, meta);
}

}  // namespace providers::snarv
