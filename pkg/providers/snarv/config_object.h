// The configuration objects: one JSON document each in a configuration version, created by the
// platform (which assigns the identifier), read, replaced with its identifier put back, removed.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "pkg/providers/snarv/provider.h"

namespace providers::snarv {

struct ObjectKey {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string ObjectID;
};

struct ObjectOps {
  base::Result<::snarv::Document> (*create)(::snarv::Snarv&, const base::Context&, const ObjectKey&,
                                            std::string);
  base::Result<::snarv::Document> (*read)(::snarv::Snarv&, const base::Context&, const ObjectKey&);
  base::Result<::snarv::Document> (*update)(::snarv::Snarv&, const base::Context&, const ObjectKey&,
                                            std::string);
  base::error (*remove)(::snarv::Snarv&, const base::Context&, const ObjectKey&);
};

// The operations of one kind: Create/Get/Update/Remove<Stem> with the identifier field ID.
template <class Create, class Get, class Update, class Remove, auto CreateOp, auto GetOp,
          auto UpdateOp, auto RemoveOp, auto GetID, auto UpdateID, auto RemoveID>
constexpr ObjectOps objectOps() {
  return {
      .create =
          [](::snarv::Snarv& c, const base::Context& ctx, const ObjectKey& k, std::string body) {
            Create r;
            r.ConfigID = k.ConfigID;
            r.Version = k.Version;
            r.JsonPayload = base::json::RawMessage(std::move(body));
            return (c.*CreateOp)(ctx, r);
          },
      .read =
          [](::snarv::Snarv& c, const base::Context& ctx, const ObjectKey& k) {
            Get r;
            r.ConfigID = k.ConfigID;
            r.Version = k.Version;
            r.*GetID = k.ObjectID;
            return (c.*GetOp)(ctx, r);
          },
      .update =
          [](::snarv::Snarv& c, const base::Context& ctx, const ObjectKey& k, std::string body) {
            Update r;
            r.ConfigID = k.ConfigID;
            r.Version = k.Version;
            r.*UpdateID = k.ObjectID;
            r.JsonPayload = base::json::RawMessage(std::move(body));
            return (c.*UpdateOp)(ctx, r);
          },
      .remove =
          [](::snarv::Snarv& c, const base::Context& ctx, const ObjectKey& k) {
            Remove r;
            r.ConfigID = k.ConfigID;
            r.Version = k.Version;
            r.*RemoveID = k.ObjectID;
            return (c.*RemoveOp)(ctx, r);
          },
  };
}

// Spelled once per kind: the records and operations of Stem, identifier field ID.
#define SNARV_OBJECT_OPS(Stem, ID)                                                 \
  objectOps<::snarv::Create##Stem##Request, ::snarv::Get##Stem##Request,           \
            ::snarv::Update##Stem##Request, ::snarv::Remove##Stem##Request,        \
            &::snarv::Snarv::Create##Stem, &::snarv::Snarv::Get##Stem,             \
            &::snarv::Snarv::Update##Stem, &::snarv::Snarv::Remove##Stem,          \
            &::snarv::Get##Stem##Request::ID, &::snarv::Update##Stem##Request::ID, \
            &::snarv::Remove##Stem##Request::ID>()

struct ObjectMember {
  std::string_view attribute;  // the document attribute
  std::string_view idAttribute;
  std::string_view form;                     // the identifier's form, for splitID
  std::string_view idKey;                    // the identifier's member in the document
  std::string_view label;                    // names the writer in the version lookup's log
  bool textID;                               // the create answer's identifier must be a JSON string
  std::array<std::string_view, 3> dropKeys;  // removed from what is stored (empty: none)
  std::string_view createName, readName, updateName, deleteName;
  std::string_view createCall, readCall, updateCall, deleteCall;
  ObjectOps ops;
};

std::shared_ptr<sdk::schema::Resource> objectResource(const ObjectMember& member);

}  // namespace providers::snarv
