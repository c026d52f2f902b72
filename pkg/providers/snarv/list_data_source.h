// The list data sources: one list request each (a catalogue, a configuration version's objects or
// a security policy's actions), narrowed by at most one filter attribute, rendered as `json`.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/providers/snarv/provider.h"

namespace providers::snarv {

// What a list request names.
struct ListKey {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string SecurityPolicyID;
  std::string Filter;  // empty: the whole list
};

// Where a list is, and so which attributes the data source reads, in which order.
enum class ListScope {
  Catalogue,      // nothing but the filter
  Configuration,  // config_id, version
  Policy,         // config_id, version, security_policy_id
  PolicyFirst,    // config_id, security_policy_id, version: no request for a missing policy
  Coverage,       // an optional config_id; without one the report of no configuration
};

// How the identifier is made.
enum class ListID {
  Hash,          // the SHA-1 of `json`
  Config,        // config_id
  ConfigPolicy,  // config_id:security_policy_id
  ConfigAction,  // config_id:action_id, or config_id without an action_id
  ConfigOrHash,  // config_id when one is given, else the hash
};

// The kept items as `json` holds them under the list key: null when none were kept or the
// answer held no list.
inline base::json::Value listedItems(::snarv::DocumentList list) {
  if (!list) return nullptr;
  base::json::Value::Array items;
  items.reserve(list->size());
  for (auto& doc : *list) {
    if (doc) {
      items.emplace_back(base::json::Value::Object(std::move(*doc)));
    } else {
      items.emplace_back(nullptr);
    }
  }
  return items;
}
base::json::Value listedItems(
    std::optional<std::vector<::snarv::RecategorizedKorvelDefinedBotResponse>> list);

template <class Req, auto Filter>
Req listRequest(const ListKey& k) {
  Req r;
  if constexpr (requires { r.ConfigID; }) {
    r.ConfigID = k.ConfigID;
    r.Version = k.Version;
  }
  if constexpr (requires { r.SecurityPolicyID; }) r.SecurityPolicyID = k.SecurityPolicyID;
  r.*Filter = k.Filter;
  return r;
}

using ListFunc = base::Result<base::json::Value> (*)(::snarv::Snarv&, const base::Context&,
                                                     const ListKey&);

template <class Req, auto Filter, auto Method, auto Field>
base::Result<base::json::Value> listOf(::snarv::Snarv& c, const base::Context& ctx,
                                       const ListKey& k) {
  auto [resp, err] = (c.*Method)(ctx, listRequest<Req, Filter>(k));
  if (err) return {nullptr, err};
  return {listedItems(std::move(resp.*Field)), nullptr};
}

struct ListDataMember {
  std::string_view name;     // the read function's name
  std::string_view call;     // the failure line's operation label
  std::string_view listKey;  // the list's member in `json`
  std::string_view filter;   // the filter attribute
  ListScope scope;
  ListID id;
  bool entry;  // writes "in <name>" at debug level
  ListFunc list;
};

std::shared_ptr<sdk::schema::Resource> listDataSource(const ListDataMember& member);

// One data source over the operation Op (records Op##Request and Op##Response), whose filter is
// the request field Filter and whose list is the answer field Field; the member's other fields
// follow, from `call` on.
#define SNARV_LIST_DATA_SOURCE(Function, Op, Filter, Field, ...)                                 \
  std::shared_ptr<sdk::schema::Resource> Function() {                                            \
    static constexpr ListDataMember member{                                                      \
        .name = #Function "Read",                                                                \
        __VA_ARGS__,                                                                             \
        .list = listOf<::snarv::Op##Request, &::snarv::Op##Request::Filter, &::snarv::Snarv::Op, \
                       &::snarv::Op##Response::Field>,                                           \
    };                                                                                           \
    return listDataSource(member);                                                               \
  }

}  // namespace providers::snarv
