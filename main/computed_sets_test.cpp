// Every computed-only set of blocks in the whole provider keeps each distinct element the
// platform lists: its element hash must cover every field. The default hash reads the settable
// fields of a block that has any, every field of one that has none when the set itself is
// declared computed and not optional, so a block with both kinds, or such a set nested in a
// computed block without being declared computed, would lose elements that differ only in a
// computed field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg/korvel/provider.h"
#include "pkg/providers/registry/registry.h"
#include "sdk/schema/schema.h"

namespace {

using sdk::schema::Resource;
using sdk::schema::Schema;

void Walk(const std::map<std::string, Schema>& schemas, const std::string& path, bool in_computed,
          std::vector<std::string>& out, std::vector<std::string>& sets) {
  for (const auto& [name, s] : schemas) {
    std::string at = path + "." + name;
    const Resource* elem = s.Elem.resource();
    if (!elem) continue;
    bool computed_only = in_computed || (s.Computed && !s.Optional && !s.Required);
    if (computed_only && s.Type == sdk::schema::TypeSet && !s.Set) {
      sets.push_back(at);
      // The every-field hash is for sets declared computed and not optional themselves.
      if (!s.Computed || s.Optional || s.Required) out.push_back(at + " (not declared computed)");
      bool settable = false;
      for (const auto& [field, fs] : elem->Schema) settable |= fs.Optional || fs.Required;
      if (settable) {
        for (const auto& [field, fs] : elem->Schema) {
          if (!fs.Optional && !fs.Required) out.push_back(at + "." + field);
        }
      }
    }
    Walk(elem->Schema, at, computed_only, out, sets);
  }
}

TEST(ComputedSets, EveryComputedOnlySetHashesWholeElements) {
  auto provider = korvel::NewPluginProvider(registry::AllProviders())();
  std::vector<std::string> settable, sets;
  for (const auto* types : {&provider->ResourcesMap, &provider->DataSourcesMap}) {
    for (const auto& [type, r] : *types) {
      auto schemas = r->Schema.empty() && r->SchemaFunc ? r->SchemaFunc() : r->Schema;
      Walk(schemas, type, false, settable, sets);
    }
  }
  EXPECT_FALSE(sets.empty());
  std::string list;
  for (const auto& s : settable) list += s + "\n";
  EXPECT_TRUE(settable.empty()) << "computed fields left out of the hash of a computed-only set:\n"
                                << list;
}

}  // namespace
