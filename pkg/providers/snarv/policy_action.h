// The actions a security policy takes for each bot category or detection: one JSON document per
// object, replaced whole (the platform neither creates nor removes one), read on refresh out of
// a cached list of the policy's objects of that kind.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "pkg/providers/snarv/provider.h"

namespace providers::snarv {

struct ActionKey {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string SecurityPolicyID;
  std::string ObjectID;
};

// The key under which the kind's list answer holds its objects, and the cache entry keeps them.
enum class CachedListKey { Actions, Operations };

// One kind's cached read: the whole list of a policy's objects of the kind is kept in the meta's
// cache and the object picked from it; with the cache off, the object is read alone.
struct CachedRead {
  std::string_view name;        // the read's own name: log field and first part of the key
  std::string_view idKey;       // the identifier's member in each listed object
  std::string_view listCall;    // "calling '<listCall>': %s"
  std::string_view cachedName;  // "error caching <cachedName> into cache: %s"
  std::string_view foundKind;   // "Found <foundKind> for config ... <foundObject> <id>"
  std::string_view foundObject;
  std::string_view missingName;  // "<missingName> with id: %s does not exist"
  std::mutex* lock;              // the kind's, held while the list is fetched and stored
  CachedListKey listKey = CachedListKey::Actions;
};

// Fills a policy request of the client from the key.
template <class Req, auto ID>
Req actionRequest(const ActionKey& k) {
  Req r;
  r.ConfigID = k.ConfigID;
  r.Version = k.Version;
  r.SecurityPolicyID = k.SecurityPolicyID;
  if constexpr (ID != nullptr) r.*ID = k.ObjectID;
  return r;
}

struct PolicyActionOps {
  base::Result<::snarv::Document> (*read)(::snarv::Snarv&, const base::Context&, const ActionKey&);
  base::Result<::snarv::Document> (*update)(::snarv::Snarv&, const base::Context&, const ActionKey&,
                                            std::string);
  base::Result<::snarv::DocumentList> (*list)(::snarv::Snarv&, const base::Context&,
                                              const ActionKey&);
  // A kind the platform creates and removes (the key's object identifier is not sent on
  // create: it travels in the body); null for the actions, which are only replaced.
  base::Result<::snarv::Document> (*create)(::snarv::Snarv&, const base::Context&, const ActionKey&,
                                            std::string) = nullptr;
  base::error (*remove)(::snarv::Snarv&, const base::Context&, const ActionKey&) = nullptr;
};

template <class Get, class List, class Update, auto GetOp, auto ListOp, auto UpdateOp, auto GetID,
          auto UpdateID, auto ListField>
constexpr PolicyActionOps policyActionOps() {
  return {
      .read = [](::snarv::Snarv& c, const base::Context& ctx,
                 const ActionKey& k) { return (c.*GetOp)(ctx, actionRequest<Get, GetID>(k)); },
      .update =
          [](::snarv::Snarv& c, const base::Context& ctx, const ActionKey& k, std::string body) {
            Update r = actionRequest<Update, UpdateID>(k);
            r.JsonPayload = base::json::RawMessage(std::move(body));
            return (c.*UpdateOp)(ctx, r);
          },
      // Unfiltered: the whole list of the policy.
      .list = [](::snarv::Snarv& c, const base::Context& ctx,
                 const ActionKey& k) -> base::Result<::snarv::DocumentList> {
        ActionKey all = k;
        all.ObjectID.clear();
        auto [resp, err] = (c.*ListOp)(ctx, actionRequest<List, nullptr>(all));
        if (err) return {std::nullopt, err};
        return {std::move(resp.*ListField), nullptr};
      },
  };
}

// `ops` reads the object alone (cache off) and lists the policy's objects.
base::Result<::snarv::Document> cachedActionRead(const CachedRead& read, const PolicyActionOps& ops,
                                                 const base::Context& ctx, const ActionKey& key,
                                                 const std::any& meta);

#define SNARV_POLICY_ACTION_OPS(Stem, ID, Listed)                                        \
  policyActionOps<::snarv::Get##Stem##Request, ::snarv::Get##Stem##ListRequest,          \
                  ::snarv::Update##Stem##Request, &::snarv::Snarv::Get##Stem,            \
                  &::snarv::Snarv::Get##Stem##List, &::snarv::Snarv::Update##Stem,       \
                  &::snarv::Get##Stem##Request::ID, &::snarv::Update##Stem##Request::ID, \
                  &::snarv::Get##Stem##ListResponse::Listed>()

struct PolicyActionMember {
  std::string_view attribute;    // the document attribute
  std::string_view idAttribute;  // the object identifier attribute
  std::string_view idKey;        // its member in the document
  std::string_view form;         // the identifier's form, for splitID
  std::string_view label;        // names the writer in the version lookup's log
  base::error (*verifyID)(const base::Context&, sdk::schema::ResourceDiff*, const std::any&);
  std::string_view createName, readName, updateName, deleteName;
  std::string_view writeCall, readCall;  // failure labels of the write and the direct read
  std::string_view deleteNotice;
  // An empty object identifier at create goes on to the client's own check.
  bool emptyIDAllowed;
  PolicyActionOps ops;
  CachedRead cached;
  // With ops.create and ops.remove: the failure labels of the create and the remove.
  std::string_view createCall = {}, deleteCall = {};
  // The read stores the three identifier attributes one at a time before the document.
  bool keysFirst = false;
};

std::shared_ptr<sdk::schema::Resource> policyActionResource(const PolicyActionMember& member);

}  // namespace providers::snarv
