// The settings documents: one JSON object of a configuration version, or of one of its security
// policies, read and replaced whole. The platform neither creates nor deletes one, so create is a
// replace and delete only forgets the resource.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pkg/providers/snarv/provider.h"

namespace providers::snarv {

// Where a document is.
struct DocumentKey {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string SecurityPolicyID;  // policy-level documents only
};

// Fills a request record of the client from the key (and the body).
template <class Req>
Req documentRequest(const DocumentKey& k) {
  Req r;
  r.ConfigID = k.ConfigID;
  r.Version = k.Version;
  if constexpr (requires { r.SecurityPolicyID; }) r.SecurityPolicyID = k.SecurityPolicyID;
  return r;
}

using ReadDocumentFunc = base::Result<::snarv::Document> (*)(::snarv::Snarv&, const base::Context&,
                                                             const DocumentKey&);
using WriteDocumentFunc = base::Result<::snarv::Document> (*)(::snarv::Snarv&, const base::Context&,
                                                              const DocumentKey&, std::string);

template <class Req, auto Method>
base::Result<::snarv::Document> readDocument(::snarv::Snarv& c, const base::Context& ctx,
                                             const DocumentKey& k) {
  return (c.*Method)(ctx, documentRequest<Req>(k));
}

template <class Req, auto Method>
base::Result<::snarv::Document> writeDocument(::snarv::Snarv& c, const base::Context& ctx,
                                              const DocumentKey& k, std::string body) {
  Req r = documentRequest<Req>(k);
  r.JsonPayload = base::json::RawMessage(std::move(body));
  return (c.*Method)(ctx, r);
}

// What a member's read does besides the shape.
enum class SettingsReadExtra {
  None,
  // Writes the identifier again in canonical decimal.
  CanonicalID,
  // Stores `config_id` alone before the document.
  ConfigIDFirst,
};

struct SettingsMember {
  std::string_view attribute;  // the document attribute
  std::string_view label;      // names the writer in the version lookup's log
  bool policy;                 // a document of a security policy
  // The step functions' names (their log field and entry line).
  std::string_view createName, readName, updateName, deleteName;
  // The operation labels of the failure lines of create, read and update.
  std::string_view createCall, readCall, updateCall;
  std::string_view deleteNotice;
  ReadDocumentFunc read;
  WriteDocumentFunc write;
  SettingsReadExtra extra = SettingsReadExtra::None;
};

std::shared_ptr<sdk::schema::Resource> settingsResource(const SettingsMember& member);

}  // namespace providers::snarv

namespace providers::snarv {

// A data source that renders one settings document of the latest version as `json`.
struct SettingsDataMember {
  std::string_view name;  // the read function's name
  std::string_view call;  // the failure line's operation label
  bool policy;
  ReadDocumentFunc read;
};

std::shared_ptr<sdk::schema::Resource> settingsDataSource(const SettingsDataMember& member);

// One row per data source, spelled once.
#define SNARV_SETTINGS_DATA_SOURCE(Function, Stem, Policy)                             \
  std::shared_ptr<sdk::schema::Resource> Function() {                                  \
    static constexpr SettingsDataMember member{                                        \
        .name = #Function "Read",                                                      \
        .call = "Get" #Stem,                                                           \
        .policy = Policy,                                                              \
        .read = readDocument<::snarv::Get##Stem##Request, &::snarv::Snarv::Get##Stem>, \
    };                                                                                 \
    return settingsDataSource(member);                                                 \
  }

}  // namespace providers::snarv
