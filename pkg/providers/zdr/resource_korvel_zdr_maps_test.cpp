// The three maps: the default datacenter made on demand (5400) or refused, assignment order and
// removals, refusals.
#include <gtest/gtest.h>

#include "pkg/providers/zdr/suite_test.h"

namespace providers::zdr::testing {
namespace {

// One row of the table the tests run over, so each test body is written once for the three maps.
// The members' strings are spliced unquoted into the JSON that config() builds, so first and
// second must each be a whole JSON array, such as ["US","CA"].
struct MapCase {
  const char* name;
  const char* type;
  const char* kind;    // the API's collection
  const char* member;  // the assignment's key attribute
  const char* first;   // two members of an assignment, as JSON
  const char* second;
};

class Maps : public ServedCases<MapCase> {
 protected:
  // Seeds both datacenters that assignments use, but neither 5400 nor 77: the tests below rely on
  // those two being missing.
  void SetUp() override {
    ServedCases<MapCase>::SetUp();
    fake().SeedDomain("ex.zdr.net");
    fake().SeedDatacenter("ex.zdr.net", 3131, "east");
    fake().SeedDatacenter("ex.zdr.net", 3132, "west");
  }
  ResourceHarness& r() { return res(testCase().type); }
  // With both false only the 3131 assignment is written, so going from true to false is the
  // removal of 3132. The assignment list must stay the last member, since the test below cuts the
  // text off there.
  std::string config(int defaultDC, bool both) const {
    const MapCase& c = testCase();
    std::string a = R"({"datacenter_id":3131,"nickname":"east",")" + std::string(c.member) +
                    "\":" + c.first + "}";
    if (both) {
      a += R"(,{"datacenter_id":3132,"nickname":"west",")" + std::string(c.member) +
           "\":" + c.second + "}";
    }
    return R"({"domain":"ex.zdr.net","name":"m1","default_datacenter":[{"datacenter_id":)" +
           std::to_string(defaultDC) + R"(,"nickname":"Default Datacenter"}],"assignment":[)" + a +
           "]}";
  }
};

TEST_P(Maps, DefaultDatacenterMadeOnDemandAssignmentsKeptAndRemoved) {
  const std::string path = kDom + "/" + testCase().kind + "/m1";
  fake().ReverseLists(true);
  // The request list pins the order: 5400 is looked up and made before the PUT of the map that
  // refers to it, and the map is read back only after the status requests.
  Value state = r().Run({{
      .name = "create",
      .config = config(5400, true),
      .state = {{"id", "ex.zdr.net:m1"}},
      .requests =
          std::vector<std::string>{
              "GET " + kDom + "/datacenters/5400", "GET " + kDom + "/datacenters/5400",
              "POST " + kDom + "/datacenters/default-datacenter-for-maps", "PUT " + path,
              "GET " + kDom + "/status/current", "GET " + kDom + "/status/current", "GET " + path},
  }});
  EXPECT_TRUE(fake().Datacenter("ex.zdr.net", 5400));
  EXPECT_EQ(fake().Object("ex.zdr.net", testCase().kind, "m1")->at("assignments").size(), 2u);

  // Passing the previous state makes this an update of the same map, not a second creation.
  state = r().Run({{.name = "one assignment fewer", .config = config(5400, false)}}, state);
  EXPECT_EQ(fake().Object("ex.zdr.net", testCase().kind, "m1")->at("assignments").size(), 1u);

  // Cuts from the comma before "assignment" to the end, then closes the object again, leaving
  // valid JSON that ends with the default datacenter.
  std::string none = config(5400, false);
  none = none.substr(0, none.find(R"(,"assignment")")) + "}";
  state = r().Run({{.name = "no assignments", .config = none}}, state);
  // The key itself must be gone; an empty list left on the platform would fail here.
  EXPECT_FALSE(fake().Object("ex.zdr.net", testCase().kind, "m1")->contains("assignments"))
      << "the removal reached the platform";

  // The import's result is dropped, so the destroy below still works from the state of the last
  // update.
  r().Run({{.name = "import",
            .import_id = "ex.zdr.net:m1",
            .state = {{"id", "ex.zdr.net:m1"}, {"domain", "ex.zdr.net"}}}});
  r().Run({{.name = "destroy", .destroy = true}}, state);
  EXPECT_FALSE(fake().Object("ex.zdr.net", testCase().kind, "m1"));
}

TEST_P(Maps, MissingDefaultDatacenterOtherThan5400Refused) {
  // One GET and nothing more: unlike 5400, a missing 77 is neither created nor followed by a PUT
  // of the map.
  r().Run({{.name = "missing 77",
            .config = config(77, true),
            .error = "Default datacenter validation error",
            .requests = std::vector<std::string>{"GET " + kDom + "/datacenters/77"}}});
  EXPECT_FALSE(fake().Object("ex.zdr.net", testCase().kind, "m1"));
  // The default here is 3131, which is seeded, so the run gets past the check above and meets the
  // denial, whose text must reach the user.
  fake().DenyNext("Map m1: datacenter 3132 unknown");
  r().Run({{.name = "denied",
            .config = config(3131, true),
            .error = "Map m1: datacenter 3132 unknown"}});
  // The identifier lacks the domain part that "ex.zdr.net:m1" has.
  r().Run({{.name = "bad identifier", .import_id = "m1", .error = "invalid resource ID: m1"}});
}

// Crosses each map with each serving. The row's name goes into the test's name, where gtest
// accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Serving, Maps,
    ::testing::Combine(korvel::testing::BothServings(),
                       ::testing::Values(MapCase{"AS", "korvel_zdr_asmap", "as-maps", "as_numbers",
                                                 "[12222,17334]", "[64512]"},
                                         MapCase{"CIDR", "korvel_zdr_cidrmap", "cidr-maps",
                                                 "blocks", R"(["10.0.0.0/8","192.168.0.0/16"])",
                                                 R"(["172.16.0.0/12"])"},
                                         MapCase{"Geo", "korvel_zdr_geomap", "geographic-maps",
                                                 "countries", R"(["US","CA"])", R"(["GB"])"})),
    [](const auto& info) { return servedCaseName(info, std::get<1>(info.param).name); });

}  // namespace
}  // namespace providers::zdr::testing
