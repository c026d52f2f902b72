// The application load balancer, its activation and its data source through the test host:
// data centres in any order, the percentage check, liveness settings removed, an activation
// waited to active.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg/providers/zephlins/suite_test.h"

namespace providers::zephlins::testing {
namespace {

constexpr char kALB[] = "korvel_zephlins_application_load_balancer";
constexpr char kActivation[] = "korvel_zephlins_application_load_balancer_activation";

std::string dataCenter(const std::string& origin, const std::string& percent) {
  return R"({"latitude":1.5,"longitude":-2,"continent":"EU","country":"de","origin_id":")" +
         origin + R"(","percent":)" + percent + "}";
}

std::string albConfig(const std::string& centres, const std::string& extra = "") {
  return R"({"origin_id":"alb_1","balancing_type":"WEIGHTED","data_centers":[)" + centres + "]" +
         extra + "}";
}

const std::string kLiveness =
    R"(,"liveness_settings":[{"port":443,"protocol":"HTTPS","path":"/health",)"
    R"("additional_headers":{"X-Probe":"1"}}])";

class ApplicationLoadBalancer : public Suite {
 protected:
  ResourceHarness& r() { return res(kALB); }
};

TEST_F(ApplicationLoadBalancer, LifeWithDataCentresAndLiveness) {
  const std::string centres = dataCenter("dc_a", "33.4") + "," + dataCenter("dc_b", "33.3") + "," +
                              dataCenter("dc_c", "33.3");
  Value state = r().Run({{.name = "create",
                          .config = albConfig(centres, kLiveness),
                          .state = {{"id", "alb_1"}, {"version", "1"}, {"warnings", ""}}}});
  auto stored = fake().LoadBalancerVersion("alb_1", 1);
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["dataCenters"].size(), 3u);
  EXPECT_EQ(stored["livenessSettings"]["path"], "/health");
  EXPECT_FALSE(stored["livenessSettings"].contains("interval"));
  // The country goes as configured.
  EXPECT_EQ(stored["dataCenters"][0]["country"], "de");

  const std::string reordered = dataCenter("dc_c", "33.3") + "," + dataCenter("dc_a", "33.4") +
                                "," + dataCenter("dc_b", "33.3");
  r().ExpectNoChange(state, r().Config(albConfig(reordered, kLiveness)), "reordered");

  // Liveness settings removed: the platform's version loses them, and so does the state.
  state = r().Run({{.name = "liveness removed", .config = albConfig(reordered)}}, state);
  EXPECT_FALSE(fake().LoadBalancerVersion("alb_1", 1).contains("livenessSettings"));
  EXPECT_EQ(Str(state, "version"), "1");

  // An activation waited to active; the next edit makes version 2.
  fake().SetPendingListings(2);
  auto& activation = res(kActivation);
  Value live = activation.Run(
      {{.name = "activate",
        .config = R"({"origin_id":"alb_1","network":"staging",)"
                  R"("version":1})",
        .state = {{"id", "alb_1:STAGING"}, {"status", "active"}, {"network", "STAGING"}}}});
  state = r().Run({{.name = "edit an active version",
                    .config = albConfig(dataCenter("dc_a", "100")),
                    .state = {{"version", "2"}}}},
                  state);

  Value read = data(kALB).ReadOK(R"({"origin_id":"alb_1"})", "data source");
  EXPECT_EQ(Str(read, "id"), "alb_1:2");
  EXPECT_EQ(Str(read, "warnings"), "null");

  api().Reset();
  r().Run({{.name = "destroy forgets", .destroy = true, .requests = std::vector<std::string>{}}},
          state);
  activation.Run(
      {{.name = "destroy forgets", .destroy = true, .requests = std::vector<std::string>{}}}, live);
}

TEST_F(ApplicationLoadBalancer, PlanChecksAndImport) {
  auto errs = r().PlanAndApplyErrors(
      r().Null(), r().Config(albConfig(dataCenter("a", "60") + "," + dataCenter("b", "39.5"))),
      "not 100");
  EXPECT_EQ(errs,
            std::vector<std::string>{"the total data center percentage must be 100%: total=99.5%"});
  errs = r().PlanAndApplyErrors(
      r().Null(),
      r().Config(albConfig(R"({"latitude":0,"longitude":0,"continent":"EU","country":"XX",)"
                           R"("origin_id":"a","percent":100})")),
      "country");
  EXPECT_EQ(errs, std::vector<std::string>{"must be a valid two-letter country code"});

  auto empty = r().ImportRaw("");
  EXPECT_EQ(Errors(empty.diagnostics), std::vector<std::string>{"origin id cannot be empty"});
  Value state = r().Run({{.name = "create", .config = albConfig(dataCenter("dc_a", "100"))}});
  Value imported = r().Import("alb_1", "import");
  EXPECT_EQ(Str(imported, "version"), "1");
  r().ExpectNoChange(imported, r().Config(albConfig(dataCenter("dc_a", "100"))), "after import");
}

TEST_F(ApplicationLoadBalancer, LivenessHostsOfAKorvelzedOrigin) {
  fake().SeedOrigin("dc_z", "zdr.example.com", true);
  auto errs = r().PlanAndApplyErrors(
      r().Null(),
      r().Config(albConfig(R"({"latitude":0,"longitude":0,"continent":"EU","country":"DE",)"
                           R"("origin_id":"dc_z","hostname":"zdr.example.com",)"
                           R"("liveness_hosts":["h"],"percent":100})")),
      "korvelzed");
  EXPECT_EQ(errs, std::vector<std::string>{
                      "'liveness_hosts' field should be omitted for ZDR hostname: "
                      "\"zdr.example.com\". Liveness tests for this host can be configured in "
                      "DNS traffic management"});
}

}  // namespace
}  // namespace providers::zephlins::testing
