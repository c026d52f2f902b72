// The sub-provider record, its registry of types and the legacy section mapping.
#include "pkg/providers/snarv/provider.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pkg/korvel/provider.h"
#include "sdk/schema/test_helpers.h"

namespace providers::snarv {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyMap;

TEST(Registry, ServesEveryTypeOnceInOrder) {
  auto p = Subprovider();
  struct Want {
    std::span<const TypeEntry> types;
    size_t count;
    korvel::ResourceMap served;
  } wants[] = {{ResourceTypes(), 20, p->Resources()}, {DataSourceTypes(), 26, p->DataSources()}};
  for (const auto& w : wants) {
    EXPECT_EQ(w.types.size(), w.count);
    std::set<std::string> names;
    std::string previous;
    for (const auto& t : w.types) {
      std::string name(t.name);
      EXPECT_TRUE(name.starts_with("korvel_snarv_")) << name;
      EXPECT_TRUE(names.insert(name).second) << name << " twice";
      EXPECT_LT(previous, name) << name << " out of order";
      EXPECT_NE(t.make, nullptr) << name << " has no declaring function";
      previous = name;
    }
    std::set<std::string> served;
    for (const auto& [name, r] : w.served) {
      served.insert(name);
      EXPECT_NE(r, nullptr) << name;
    }
    EXPECT_EQ(served, names);
  }
  // The data sources less six read-only ones are the resources.
  std::set<std::string> resources, readOnly;
  for (const auto& t : ResourceTypes()) resources.insert(std::string(t.name));
  for (const auto& t : DataSourceTypes()) {
    if (!resources.contains(std::string(t.name))) readOnly.insert(std::string(t.name));
  }
  EXPECT_EQ(readOnly,
            (std::set<std::string>{
                "korvel_snarv_bot_analytics_cookie_values", "korvel_snarv_bot_detection",
                "korvel_snarv_bot_endpoint_coverage_report", "korvel_snarv_korvel_bot_category",
                "korvel_snarv_korvel_defined_bot", "korvel_snarv_response_action"}));
}

TEST(Subprovider, OneRecordWhoseLaterOptionsAreIgnored) {
  auto first = Subprovider();
  bool applied = false;
  auto second = Subprovider({[&applied](provider&) { applied = true; }});
  EXPECT_EQ(first, second);
  EXPECT_FALSE(applied);
  EXPECT_EQ(first->Name(), "snarv");
  EXPECT_EQ(first->Version(), "v1.0.1");
  // Only the legacy section, which no other product declares.
  auto settings = first->Schema();
  ASSERT_EQ(settings.size(), 1u);
  ASSERT_TRUE(settings.contains("snarv_section"));
  EXPECT_EQ(settings["snarv_section"].Default, Any("default"));
  EXPECT_FALSE(settings["snarv_section"].Deprecated.empty());
}

TEST(LegacySection, MapsTheFirstSectionOtherThanDefault) {
  sdk::schema::Resource settings;
  settings.Schema["snarv_section"] = Subprovider()->Schema()["snarv_section"];
  settings.Schema["config_section"] = sdk::schema::Schema{
      .Type = sdk::schema::TypeString, .Optional = true, .Default = Any("default")};
  struct Case {
    std::string name;
    AnyMap config;
    std::string want;
  } cases[] = {
      {"neither set", {}, "default"},
      {"config section default", {{"config_section", Any("default")}}, "default"},
      {"config section set", {{"config_section", Any("edge")}}, "edge"},
      {"legacy left at default",
       {{"snarv_section", Any("default")}, {"config_section", Any("edge")}},
       "edge"},
      {"legacy set", {{"snarv_section", Any("bots")}, {"config_section", Any("edge")}}, "bots"},
      {"legacy set, frame default", {{"snarv_section", Any("bots")}}, "bots"},
      {"empty legacy section",
       {{"snarv_section", Any("")}, {"config_section", Any("edge")}},
       "edge"},
  };
  for (const auto& c : cases) {
    auto [d, err] = sdk::schema::TestResourceDataRaw(settings, c.config);
    ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    EXPECT_EQ(getSnarvService(d.get()), nullptr) << c.name;
    const std::string* got = d->Get("config_section").AsString();
    ASSERT_NE(got, nullptr) << c.name;
    EXPECT_EQ(*got, c.want) << c.name;
  }
}

TEST(LegacySection, AFailedStoreIsReportedNotRaised) {
  // A settings block without "config_section": the section cannot be stored.
  sdk::schema::Resource settings;
  settings.Schema["snarv_section"] = Subprovider()->Schema()["snarv_section"];
  auto [d, err] = sdk::schema::TestResourceDataRaw(settings, {{"snarv_section", Any("bots")}});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  auto failed = getSnarvService(d.get());
  ASSERT_NE(failed, nullptr);
  EXPECT_TRUE(failed->Text().starts_with("setting property value: ")) << failed->Text();

  // The configure hook logs it and goes on.
  auto diags = Subprovider()->Configure(korvel::Logger(), d.get());
  EXPECT_TRUE(diags.empty());
}

}  // namespace
}  // namespace providers::snarv
