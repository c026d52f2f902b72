// The maps as one apply makes them (three maps on one default datacenter created together), and
// the lines their state writer and record builder log.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "pkg/providers/zdr/suite_test.h"

namespace providers::zdr::testing {
namespace {

using korvel::testing::Errors;
using korvel::testing::JoinLines;

// A list attribute of the state as JSON.
nlohmann::json listOf(const Value& state, const char* name) {
  return nlohmann::json::parse(Str(state, name), nullptr, false);
}

struct MapKind {
  const char* type;
  const char* kind;  // the API's collection
  const char* name;
  std::string config;
};

std::string mapConfig(const std::string& name, const std::string& member,
                      const std::string& members) {
  return R"({"domain":"ex.zdr.net","name":")" + name +
         R"(","default_datacenter":[{"datacenter_id":5400,"nickname":"Default Datacenter"}],)"
         R"("assignment":[{"datacenter_id":3131,"nickname":"east",")" +
         member + "\":" + members + "}]}";
}

const std::vector<MapKind>& kinds() {
  static const std::vector<MapKind> all = {
      {"korvel_zdr_asmap", "as-maps", "as1", mapConfig("as1", "as_numbers", "[12222]")},
      {"korvel_zdr_cidrmap", "cidr-maps", "cidr1",
       mapConfig("cidr1", "blocks", R"(["10.0.0.0/8"])")},
      {"korvel_zdr_geomap", "geographic-maps", "geo1", mapConfig("geo1", "countries", R"(["US"])")},
  };
  return all;
}

class MapsInOneApply : public Suite {
 protected:
  void SetUp() override {
    Suite::SetUp();
    fake().SeedDomain("ex.zdr.net");
    fake().SeedDatacenter("ex.zdr.net", 3131, "east");
  }
};

// Terraform plans the three maps, then applies them at once; each create finds 5400 missing,
// and the platform refuses a second creation of it.
TEST_P(MapsInOneApply, ThreeMapsOnTheMissingDefaultDatacenterAllCreated) {
  // A slow creation: every map has read 404 before the first one lands.
  fake().SetDefaultCreateHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); });
  std::vector<ResourceHarness::Planned> plans;
  for (const auto& k : kinds()) {
    ResourceHarness& r = res(k.type);
    plans.push_back(r.Plan(r.Null(), r.Config(k.config), std::string(k.type) + " plan"));
    ASSERT_EQ(plans.back().errors(), std::vector<std::string>{}) << k.type;
  }
  std::vector<sdk::tfprotov5::ApplyResourceChangeResponse> applied(kinds().size());
  std::vector<std::thread> applies;
  for (size_t i = 0; i < kinds().size(); ++i) {
    applies.emplace_back([&, i] {
      ResourceHarness& r = res(kinds()[i].type);
      applied[i] = r.Apply(r.Null(), plans[i], r.Config(kinds()[i].config),
                           std::string(kinds()[i].type) + " apply");
    });
  }
  for (auto& t : applies) t.join();

  for (size_t i = 0; i < kinds().size(); ++i) {
    const MapKind& k = kinds()[i];
    EXPECT_EQ(Errors(applied[i].diagnostics), std::vector<std::string>{}) << k.type;
    ResourceHarness& r = res(k.type);
    Value state = r.Decode(applied[i].new_state);
    EXPECT_EQ(listOf(state, "default_datacenter")[0]["datacenter_id"], 5400) << k.type;
    r.ExpectNoChange(state, r.Config(k.config), std::string(k.type) + " after apply");
    EXPECT_TRUE(fake().Object("ex.zdr.net", k.kind, k.name)) << k.type;
  }
  EXPECT_EQ(api().RequestsTo("POST", kDom + "/datacenters/default-datacenter-for-maps").size(), 1u)
      << JoinLines(api().Sent());
}

// The default datacenter written as `default_datacenter = [korvel_zdr_datacenter.d...]` is one
// element unknown as a whole at plan: planned unknown, and the maps made with it once known.
TEST_P(MapsInOneApply, ADefaultDatacenterUnknownAtPlan) {
  int attribute_mode = 0;
  for (const auto& k : kinds()) {
    SCOPED_TRACE(k.type);
    ResourceHarness& r = res(k.type);
    // Written as a block, it is never unknown as a whole.
    bool block = false;
    for (const auto& nb : r.block().block_types) block |= nb.type_name == "default_datacenter";
    if (block) continue;
    ++attribute_mode;
    const Value config = r.Config(k.config);
    auto out = r.ChangeWithUnknowns(
        r.Null(), korvel::testing::WithUnknown(config, {"default_datacenter.0"}), config,
        std::string(k.type) + " with its default datacenter unknown");
    ASSERT_EQ(Errors(out.diags), std::vector<std::string>{});
    EXPECT_TRUE(out.planned.GetAttr("default_datacenter").Elements()[0].IsUnknown());
    EXPECT_EQ(listOf(out.state, "default_datacenter")[0]["datacenter_id"], 5400);
    r.ExpectNoChange(out.state, config, std::string(k.type) + " after apply");
  }
  EXPECT_GT(attribute_mode, 0);
}

// The plugin's log lines: only the test host's plugin writes them.
class MapLines : public MapsInOneApply {
 protected:
  static size_t count(const std::string& text, const std::string& in) {
    size_t n = 0;
    for (size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1)) ++n;
    return n;
  }
  static std::string stderrWith(const std::string& text) {
    return shared_->provider->StderrWith(text);
  }
};

// A refresh that meets an assignment the state lacks appends it and says so.
TEST_P(MapLines, AssignmentsOnlyThePlatformHasAreNamed) {
  ResourceHarness& r = res("korvel_zdr_cidrmap");
  std::string two = kinds()[1].config;
  two.replace(two.find("}]}"), 3,
              R"(},{"datacenter_id":3132,"nickname":"west","blocks":["172.16.0.0/12"]}]})");
  fake().SeedDatacenter("ex.zdr.net", 3132, "west");
  Value state = r.PlanAndApply(r.Null(), r.Config(two), "two assignments");
  ASSERT_EQ(listOf(state, "assignment").size(), 2u);
  ASSERT_EQ(count("CIDR Assignment objects left...", shared_->provider->Stderr()), 0u);

  Value one = r.State(R"({"id":"ex.zdr.net:cidr1","domain":"ex.zdr.net","name":"cidr1",)"
                      R"("wait_on_complete":true,"default_datacenter":[{"datacenter_id":5400,)"
                      R"("nickname":"Default Datacenter"}],"assignment":[{"datacenter_id":3131,)"
                      R"("nickname":"east","blocks":["10.0.0.0/8"]}]})");
  auto refreshed = r.Refresh(one);
  ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
  const auto assignments = listOf(refreshed.state, "assignment");
  ASSERT_EQ(assignments.size(), 2u);
  EXPECT_EQ(assignments[1]["datacenter_id"], 3132);
  EXPECT_NE(stderrWith("CIDR Assignment objects left...").find("CIDR Assignment objects left..."),
            std::string::npos);
}

// An update whose default datacenter list is empty keeps the platform's; the AS map says so
// with the getter's text, the geographic map says nothing.
TEST_P(MapLines, EmptyDefaultDatacenterOnUpdateLoggedByTheASMapOnly) {
  const std::string prefix = "No default datacenter specified: ";
  const std::string line = prefix + "value not found: default_datacenter";
  struct Case {
    const MapKind& map;
    size_t lines;
  };
  for (const Case& c : {Case{kinds()[0], 1}, Case{kinds()[2], 0}}) {
    SCOPED_TRACE(c.map.type);
    ResourceHarness r(*shared_->provider, c.map.type);
    Value state = r.PlanAndApply(r.Null(), r.Config(c.map.config), "create");
    ASSERT_EQ(listOf(state, "default_datacenter")[0]["datacenter_id"], 5400);
    std::string none = c.map.config;
    const std::string dc = R"([{"datacenter_id":5400,"nickname":"Default Datacenter"}])";
    none.replace(none.find(dc), dc.size(), "[]");
    // A nickname of its own marks the update's lines, which follow the record's building.
    const std::string marker = std::string("east-") + c.map.type;
    none.replace(none.find(R"("east")"), 6, "\"" + marker + "\"");
    const size_t before = count(prefix, shared_->provider->Stderr());
    auto updated = r.Change(state, r.Config(none), "no default datacenter");
    ASSERT_EQ(Errors(updated.diags), std::vector<std::string>{});
    const auto puts = bodies("PUT", kDom + "/" + c.map.kind + "/" + c.map.name);
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(puts[1])["defaultDatacenter"]["datacenterId"], 5400) << puts[1];
    const std::string log = stderrWith(marker);
    EXPECT_EQ(count(prefix, log) - before, c.lines);
    if (c.lines) {
      EXPECT_NE(log.find(line), std::string::npos);
    }
    // The platform keeps its default datacenter; the state keeps the configuration's none, as
    // planned, through refreshes, while an import stores the platform's.
    EXPECT_EQ(Str(updated.state, "default_datacenter"), "[]");
    auto refreshed = r.Refresh(updated.state);
    ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(refreshed.state, "default_datacenter"), "[]");
    r.ExpectNoChange(refreshed.state, r.Config(none), "refreshed");
    const Value imported = r.Import(std::string("ex.zdr.net:") + c.map.name, "import");
    EXPECT_EQ(listOf(imported, "default_datacenter")[0]["datacenter_id"], 5400);
  }
  // The CIDR map's default datacenter is a required block: a configuration without one is
  // refused before any request, so its record is never built without one.
  ResourceHarness& cidr = res("korvel_zdr_cidrmap");
  std::string none = kinds()[1].config;
  const std::string dc =
      R"("default_datacenter":[{"datacenter_id":5400,"nickname":"Default Datacenter"}],)";
  none.replace(none.find(dc), dc.size(), "");
  api().Reset();
  EXPECT_EQ(cidr.PlanAndApplyErrors(cidr.Null(), cidr.Config(none), "cidr without one"),
            std::vector<std::string>{"Missing required argument"});
  EXPECT_EQ(api().Sent(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Serving, MapsInOneApply, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

INSTANTIATE_TEST_SUITE_P(Serving, MapLines, ::testing::Values(korvel::testing::Serving::TestHost),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::zdr::testing
