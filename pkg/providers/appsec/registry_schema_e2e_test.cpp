// The security registry against the plugin's schema answer: the binary serves every type of the
// registry, under the registry's name, and no other security type.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

std::set<std::string> registered(std::span<const TypeEntry> types) {
  std::set<std::string> out;
  for (const auto& t : types) out.emplace(t.name);
  return out;
}

template <class Map>
std::set<std::string> security(const Map& schemas) {
  std::set<std::string> out;
  for (const auto& [name, schema] : schemas) {
    if (name.starts_with("korvel_appsec_")) out.insert(name);
  }
  return out;
}

TEST(SchemaAnswer, ListsEverySecurityTypeOfTheRegistry) {
  session::testing::FakeAPI api;
  ASSERT_TRUE(api.ok());
  auto [provider, err] = korvel::testing::ProviderHarness::Start(
      {.serving = korvel::testing::Serving::TestHost, .api = &api, .configure = false});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  const auto& schema = provider->schema();
  EXPECT_EQ(security(schema.resource_schemas), registered(ResourceTypes()));
  EXPECT_EQ(security(schema.data_source_schemas), registered(DataSourceTypes()));
  EXPECT_EQ(registered(ResourceTypes()).size(), 49u);
  EXPECT_EQ(registered(DataSourceTypes()).size(), 50u);
}

}  // namespace
}  // namespace providers::appsec
