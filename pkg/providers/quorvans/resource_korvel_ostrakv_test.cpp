// The key-value store in process and through the test host: a namespace initialised (group 0 and
// retention 0 accepted), a group of 200 items written and read back, one changed, one removed,
// import, destroy; and the checks that keep a group whole.
#include <gtest/gtest.h>

#include "pkg/providers/quorvans/suite_test.h"

namespace providers::quorvans::testing {
namespace {

class Store : public Suite {};

TEST_P(Store, NamespaceInitialisedCreatedUpdatedImportedForgotten) {
  auto& ns = res("korvel_ostrakv");
  fake().SetInitializationReads(2);
  const std::string path = "/ostrakv/v1/networks/staging/namespaces/ns1";
  Value state = ns.Run({{
      .name = "create with group 0 and retention 0",
      .config = R"({"namespace_name":"ns1","network":"staging","group_id":0,)"
                R"("retention_in_seconds":0})",
      .state = {{"id", "ns1:staging"}, {"retention_in_seconds", "0"}, {"group_id", "0"}},
      .requests =
          std::vector<std::string>{"PUT /ostrakv/v1/initialize", "GET /ostrakv/v1/initialize",
                                   "GET /ostrakv/v1/initialize",
                                   "POST /ostrakv/v1/networks/staging/namespaces", "GET " + path},
  }});
  EXPECT_EQ(api().Requests().empty(), false);
  state = ns.Run({{.name = "retention changed",
                   .config = R"({"namespace_name":"ns1","network":"staging","group_id":5,)"
                             R"("retention_in_seconds":86400})",
                   .state = {{"retention_in_seconds", "86400"}, {"group_id", "0"}},
                   .requests = std::vector<std::string>{"PUT " + path, "GET " + path}}},
                 state);
  EXPECT_EQ(api().RequestsTo("PUT", path).at(0).Body,
            R"({"namespace":"ns1","retentionInSeconds":86400,"groupId":0})");
  Value imported = ns.Import("ns1:staging", "import");
  EXPECT_EQ(Str(imported, "retention_in_seconds"), "86400");
  auto errors =
      ns.PlanAndApplyErrors(ns.Null(),
                            ns.Config(R"({"namespace_name":"n","network":"staging","group_id":1,)"
                                      R"("retention_in_seconds":86399})"),
                            "retention out of range");
  EXPECT_FALSE(errors.empty());
  api().Reset();
  auto out = ns.Remove(state, "destroy");
  EXPECT_EQ(korvel::testing::Errors(out.diags), std::vector<std::string>{});
  EXPECT_TRUE(api().Requests().empty());
}

// A group identifier taken from another resource of the same apply is unknown at plan: the
// namespace, whose group is set once, is neither replaced nor given another group.
TEST_P(Store, AGroupUnknownAtPlanKeepsTheNamespace) {
  auto& ns = res("korvel_ostrakv");
  const std::string path = "/ostrakv/v1/networks/staging/namespaces/ns1";
  Value state = ns.Run({{.name = "create",
                         .config = R"({"namespace_name":"ns1","network":"staging","group_id":0,)"
                                   R"("retention_in_seconds":0})"}});
  Value config = ns.Config(R"({"namespace_name":"ns1","network":"staging","group_id":5,)"
                           R"("retention_in_seconds":86400})");
  api().Reset();
  auto out = ns.ChangeWithUnknowns(state, korvel::testing::WithUnknown(config, {"group_id"}),
                                   config, "group from another resource");
  EXPECT_EQ(out.replace, std::vector<std::string>{});
  EXPECT_EQ(korvel::testing::Errors(out.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(out.state, "group_id"), "0");
  EXPECT_EQ(Str(out.state, "retention_in_seconds"), "86400");
  EXPECT_EQ(api().RequestsTo("PUT", path).at(0).Body,
            R"({"namespace":"ns1","retentionInSeconds":86400,"groupId":0})");
  EXPECT_TRUE(api().RequestsTo("POST", "/ostrakv/v1/networks/staging/namespaces").empty());
}

TEST_P(Store, InitialDataIsWrittenOnceAndNeverChanged) {
  auto& ns = res("korvel_ostrakv");
  const std::string cfg =
      R"({"namespace_name":"ns2","network":"production","group_id":3,"retention_in_seconds":0,)"
      R"("initial_data":[{"key":"a","value":"1"},{"key":"b","value":"2","group":"g"}]})";
  Value state =
      ns.Run({{.name = "with initial data", .config = cfg, .state = {{"id", "ns2:production"}}}});
  EXPECT_EQ(fake().Items("production", "ns2", "default"),
            (std::map<std::string, std::string>{{"a", "1"}}));
  EXPECT_EQ(fake().Items("production", "ns2", "g"),
            (std::map<std::string, std::string>{{"b", "2"}}));
  std::string changed = cfg;
  changed.replace(changed.find(R"("value":"1")"), 11, R"("value":"9")");
  auto errors = ns.PlanAndApplyErrors(state, ns.Config(changed), "initial data changed");
  EXPECT_EQ(errors, std::vector<std::string>{
                        "the field \"initial_data\" cannot be updated after resource creation"});
}

std::string itemsConfig(const std::map<std::string, std::string>& items) {
  nlohmann::json cfg{
      {"namespace_name", "ns1"}, {"network", "staging"}, {"group_name", "g1"}, {"items", items}};
  return cfg.dump();
}

TEST_P(Store, AGroupOf200ItemsWrittenChangedTrimmedImportedDestroyed) {
  auto& g = res("korvel_ostrakv_group_items");
  fake().SetPropagationReads(1);
  std::map<std::string, std::string> items;
  for (int i = 0; i < 200; ++i) items["key" + std::to_string(i)] = "value " + std::to_string(i);
  Value state = g.Run(
      {{.name = "200 items", .config = itemsConfig(items), .state = {{"id", "ns1:staging:g1"}}}});
  EXPECT_EQ(fake().Items("staging", "ns1", "g1"), items);

  items["key7"] = R"({"changed":true})";
  items.erase("key9");
  state = g.Run({{.name = "one changed, one removed", .config = itemsConfig(items)}}, state);
  EXPECT_EQ(fake().Items("staging", "ns1", "g1"), items);

  Value imported = g.Import("ns1:staging:g1", "import");
  EXPECT_EQ(Str(imported, "group_name"), "g1");
  auto read = data("korvel_ostrakv_group_items")
                  .Read(R"({"namespace_name":"ns1","network":"staging","group_name":"g1"})");
  ASSERT_EQ(read.errors(), std::vector<std::string>{});
  auto groups =
      data("korvel_ostrakv_groups").Read(R"({"namespace_name":"ns1","network":"staging"})");
  ASSERT_EQ(groups.errors(), std::vector<std::string>{});
  EXPECT_EQ(Texts(groups.state, "groups"), std::vector<std::string>{"g1"});

  // A key the state does not know: the delete refuses before removing anything.
  fake().SeedItem("staging", "ns1", "g1", "stranger", "x");
  fake().SetPropagationReads(0);
  auto refused = g.Remove(state, "destroy refused");
  EXPECT_EQ(korvel::testing::Errors(refused.diags),
            std::vector<std::string>{"in order to delete whole group of items, number of items in "
                                     "the configuration and remote state should be the same"});
  EXPECT_EQ(fake().Items("staging", "ns1", "g1").size(), items.size() + 1);
  // The refresh brings the stranger into the state; the destroy then removes the whole group.
  state = g.Read(state, "refresh");
  auto out = g.Remove(state, "destroy");
  EXPECT_EQ(korvel::testing::Errors(out.diags), std::vector<std::string>{});
  EXPECT_TRUE(fake().Items("staging", "ns1", "g1").empty());
}

TEST_P(Store, ItemValuesReadBackAsTheStoreHoldsThem) {
  fake().SeedItem("staging", "ns1", "g1", "a", "\"quoted\"");
  fake().SeedItem("staging", "ns1", "g1", "b", "plain");
  auto read = data("korvel_ostrakv_group_items")
                  .Read(R"({"namespace_name":"ns1","network":"staging","group_name":"g1"})");
  ASSERT_EQ(read.errors(), std::vector<std::string>{});
  EXPECT_EQ(api().Sent(),
            (std::vector<std::string>{
                "GET /ostrakv/v1/networks/staging/namespaces/ns1/groups/g1",
                "GET /ostrakv/v1/networks/staging/namespaces/ns1/groups/g1/items/a",
                "GET /ostrakv/v1/networks/staging/namespaces/ns1/groups/g1/items/b"}));
  EXPECT_EQ(korvel::testing::JSONOf(read.state.GetAttr("items")),
            R"({"a":"\"quoted\"","b":"plain"})");
}

INSTANTIATE_TEST_SUITE_P(Serving, Store, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::quorvans::testing
