// The sub-provider: its record, its declarations and the legacy section mapping.
#include "pkg/providers/networklists/provider.h"

#include <gtest/gtest.h>

#include "pkg/korvel/provider.h"
#include "sdk/schema/test_helpers.h"

namespace providers::networklists {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyMap;

// The record is shared by the whole process, so this test compares pointers and does not expect a
// fresh object.
TEST(Subprovider, OneRecordWithItsDeclarations) {
  auto p = Subprovider();
  // The record already exists from the line above, so the null client offered here must not
  // replace anything.
  EXPECT_EQ(Subprovider({WithClient(nullptr)}), p) << "later options are ignored";
  EXPECT_EQ(p->Name(), "networklists");
  EXPECT_EQ(p->Version(), "v1.0.0");
  std::vector<std::string> resources, dataSources, settings;
  for (const auto& [name, r] : p->Resources()) resources.push_back(name);
  for (const auto& [name, r] : p->DataSources()) dataSources.push_back(name);
  for (const auto& [name, s] : p->Schema()) settings.push_back(name);
  // The expected names are in sorted order, so a new resource has to be added at its alphabetical
  // place.
  EXPECT_EQ(resources, (std::vector<std::string>{
                           "korvel_networklist_activations", "korvel_networklist_description",
                           "korvel_networklist_network_list", "korvel_networklist_subscription"}));
  EXPECT_EQ(dataSources, std::vector<std::string>{"korvel_networklist_network_lists"});
  EXPECT_EQ(settings, (std::vector<std::string>{"network", "networklist_section"}));
  EXPECT_EQ(p->Schema().at("networklist_section").Deprecated,
            korvel::DeprecatedSettingNotice("networklist_section"));
}

TEST(Subprovider, LegacySectionReplacesTheConfigSection) {
  sdk::schema::Resource settings;
  settings.Schema = Subprovider()->Schema();
  // The sub-provider declares only its two legacy settings, while the configure step writes
  // config_section, so the test adds that attribute to the schema itself.
  settings.Schema[std::string(korvel::SettingConfigSection)] =
      sdk::schema::Schema{.Type = sdk::schema::TypeString, .Optional = true};
  struct Case {
    AnyMap config;
    // The config_section expected after the configure step; empty when neither setting is given.
    std::string want;
  } cases[] = {
      {{}, ""},
      {{{"config_section", Any("edge")}}, "edge"},
      {{{"networklist_section", Any("default")}, {"config_section", Any("edge")}}, "edge"},
      {{{"networklist_section", Any("lists")}, {"config_section", Any("edge")}}, "lists"},
      {{{"networklist_section", Any("lists")}}, "lists"},
  };
  for (const auto& c : cases) {
    auto [d, err] = sdk::schema::TestResourceDataRaw(settings, c.config);
    ASSERT_EQ(err, nullptr) << base::Text(err);
    // The step must succeed in each case, including the first, where it finds nothing to map and
    // writes nothing.
    EXPECT_EQ(getNetworkListV1Service(d.get()), nullptr);
    // AsString gives a pointer that may be null, which the comparison below treats as empty text.
    const std::string* section = d->Get("config_section").AsString();
    EXPECT_EQ(section ? *section : "", c.want) << c.want;
  }
}

}  // namespace
}  // namespace providers::networklists
