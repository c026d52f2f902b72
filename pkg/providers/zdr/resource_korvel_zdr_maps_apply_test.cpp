// The maps as one apply makes them: three maps on one default datacenter created together.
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
TEST_F(MapsInOneApply, ThreeMapsOnTheMissingDefaultDatacenterAllCreated) {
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

}  // namespace
}  // namespace providers::zdr::testing
