/*
 * Describes the property resource's version 0 state and rewrites such a state into the form
 * version 1 holds. resourcePropertyV0 builds the old attribute set, taking the nested origin block
 * from originV0 and its repeated shapes from the two small helpers. upgradePropV0 works on the
 * state map alone and never consults that schema, so a key changed in one has to be matched in the
 * other by hand. It erases four keys, stores three identifiers with their prefixes under an old
 * and a new name, and removes a hostnames map.
 */
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/resource_korvel_property.h"
#include "pkg/tools/tools.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::Resource;
using sdk::schema::Schema;

Schema optional(sdk::schema::ValueType type, bool force_new = false) {
  return Schema{.Type = type, .Optional = true, .ForceNew = force_new};
}

Schema propertySchemaV0Computed(sdk::schema::ValueType type, sdk::schema::Elem elem = {}) {
  return Schema{.Type = type, .Computed = true, .Elem = std::move(elem)};
}

std::shared_ptr<Resource> originV0() {
  auto r = std::make_shared<Resource>();
  r->Schema["hostname"] = Schema{.Type = sdk::schema::TypeString, .Required = true};
  r->Schema["port"] = Schema{.Type = sdk::schema::TypeInt, .Optional = true, .Default = Any(80)};
  for (const char* key : {"forward_hostname", "cache_key_hostname"}) {
    r->Schema[key] = Schema{
        .Type = sdk::schema::TypeString, .Optional = true, .Default = Any("ORIGIN_HOSTNAME")};
  }
  for (const char* key : {"compress", "enable_true_client_ip"}) {
    r->Schema[key] = Schema{.Type = sdk::schema::TypeBool, .Optional = true, .Default = Any(false)};
  }
  return r;
}

// One identifier's move: its value is read from old_key, completed with prefix and written to both
// keys.
struct Renamed {
  const char* old_key;
  const char* new_key;
  std::string_view prefix;
};

}  // namespace

std::shared_ptr<Resource> resourcePropertyV0() {
  auto r = std::make_shared<Resource>();
  auto& s = r->Schema;
  s["name"] = Schema{.Type = sdk::schema::TypeString, .Required = true, .ForceNew = true};
  s["staging_version"] = propertySchemaV0Computed(sdk::schema::TypeInt);
  s["production_version"] = propertySchemaV0Computed(sdk::schema::TypeInt);
  s["rule_format"] = optional(sdk::schema::TypeString);
  s["rules"] = optional(sdk::schema::TypeString);
  s["hostnames"] = Schema{.Type = sdk::schema::TypeMap,
                          .Required = true,
                          .Elem = sdk::schema::Elem(sdk::schema::TypeString)};
  s["contract"] = optional(sdk::schema::TypeString, true);
  s["group"] = optional(sdk::schema::TypeString, true);
  s["product"] = optional(sdk::schema::TypeString, true);
  s["cp_code"] = optional(sdk::schema::TypeString);
  s["is_secure"] = optional(sdk::schema::TypeBool);
  s["variables"] = optional(sdk::schema::TypeString);
  s["contact"] = Schema{.Type = sdk::schema::TypeSet,
                        .Required = true,
                        .Elem = sdk::schema::Elem(sdk::schema::TypeString)};
  s["origin"] =
      Schema{.Type = sdk::schema::TypeSet, .Optional = true, .Elem = sdk::schema::Elem(originV0())};
  s["account"] = propertySchemaV0Computed(sdk::schema::TypeString);
  s["version"] = propertySchemaV0Computed(sdk::schema::TypeInt);
  s["rulessha"] = propertySchemaV0Computed(sdk::schema::TypeString);
  s["edge_hostnames"] =
      propertySchemaV0Computed(sdk::schema::TypeMap, sdk::schema::Elem(sdk::schema::TypeString));
  return r;
}

// The state is taken by value and moved out again as the result. The error is always null: a key
// that is absent or holds no text is skipped, not refused. A contract of "12345" becomes
// "ctr_12345" under both contract and contract_id, while a group of "grp_77" keeps its single
// prefix.
base::Result<sdk::schema::AnyMap> upgradePropV0(const base::Context& /*ctx*/,
                                                sdk::schema::AnyMap state, const std::any&) {
  for (const char* key : {"account", "edge_hostnames", "rulessha", "version"}) state.erase(key);
  static const Renamed renamed[] = {{"contract", "contract_id", ContractPrefix},
                                    {"group", "group_id", GroupPrefix},
                                    {"product", "product_id", ProductPrefix}};
  for (const auto& r : renamed) {
    auto it = state.find(r.old_key);
    if (it == state.end()) continue;
    // A key that holds no text (null: never set) is left as it is.
    const std::string* text = it->second.AsString();
    if (!text) continue;
    // A separate string is built before the assignments because text points into the entry that
    // the first of them overwrites.
    std::string value = tools::AddPrefix(*text, r.prefix);
    state[r.old_key] = Any(value);
    state[r.new_key] = Any(value);
  }
  // Version 1 keeps hostnames as blocks with a certificate type the map never held: the map
  // cannot be converted, so it is dropped and the next read fills the blocks in.
  if (auto it = state.find("hostnames"); it != state.end() && !it->second.AsList()) {
    // Hostnames that are already a list do not get here and stay as they are.
    state.erase(it);
  }
  return {std::move(state), nullptr};
}

}  // namespace providers::property
