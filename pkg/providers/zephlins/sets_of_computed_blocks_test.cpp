// The computed sets of the policy and load-balancer data sources keep every distinct element
// the platform lists: each activation of a policy version, each data centre of a load-balancer
// version.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/zephlins/suite_test.h"

namespace providers::zephlins::testing {
namespace {

// Tests read a data source through this fixture and get parsed JSON, so they can count and sort a
// block's elements instead of matching a whole printed state.
class ComputedSets : public Suite {
 protected:
  // The type picks the harness from the suite's shared map, whose at() throws for a type that was
  // not registered.
  static nlohmann::json read(const std::string& type, const std::string& config) {
    return nlohmann::json::parse(korvel::testing::JSONOf(data(type).ReadOK(config, type)));
  }
};

TEST_P(ComputedSets, EveryActivationOfAPolicyVersion) {
  const int64_t policy = fake().Seed("p", 9);
  ResourceHarness& activation = res("korvel_zephlins_policy_activation");
  // Both networks activate version 1, staging with two properties and production with one, which
  // gives 2 + 1 = 3 pairs to find below.
  for (const auto& [network, properties] :
       {std::pair{"staging", R"(["a.example.com","b.example.com"])"},
        std::pair{"production", R"(["a.example.com"])"}}) {
    // The properties text is spliced in unquoted, so it must already be a JSON array.
    activation.Run(
        {{.name = std::string("activate on ") + network,
          .config = R"({"policy_id":)" + std::to_string(policy) + R"(,"network":")" + network +
                    R"(","version":1,"associated_properties":)" + properties + "}"}});
  }
  auto got = read("korvel_zephlins_policy", R"({"policy_id":)" + std::to_string(policy) + "}");
  std::vector<std::string> shown;
  for (const auto& a : got.at("activations")) {
    // These size checks end the test before element 0 is read from a list that may be empty.
    ASSERT_EQ(a["property_info"].size(), 1u) << a.dump();
    ASSERT_EQ(a["policy_info"].size(), 1u) << a.dump();
    EXPECT_EQ(a["policy_info"][0]["status"], "active");
    shown.push_back(a["network"].get<std::string>() + " " +
                    a["property_info"][0]["name"].get<std::string>());
  }
  // Sorting keeps the comparison independent of the order in which the set lists its elements.
  std::sort(shown.begin(), shown.end());
  // Comparing lists instead of sets makes a repeated element fail as well as a lost one. The
  // network configured as "production" reads back as "prod".
  EXPECT_EQ(shown, (std::vector<std::string>{"prod a.example.com", "staging a.example.com",
                                             "staging b.example.com"}));
}

TEST_P(ComputedSets, EveryDataCentreOfALoadBalancerVersion) {
  ResourceHarness& alb = res("korvel_zephlins_application_load_balancer");
  // The percent goes in without quotes and becomes a JSON number; origin and city are quoted but
  // not escaped.
  auto centre = [](const std::string& origin, const std::string& city, const char* percent) {
    return R"({"latitude":1.5,"longitude":-2,"continent":"EU","country":"DE","origin_id":")" +
           origin + R"(","city":")" + city + R"(","percent":)" + percent + "}";
  };
  // Two centres that differ only in their city, and a third.
  alb.Run({{.name = "create",
            .config = R"({"origin_id":"alb_1","balancing_type":"WEIGHTED","data_centers":[)" +
                      centre("dc_a", "Berlin", "40") + "," + centre("dc_a", "Munich", "30") + "," +
                      centre("dc_b", "Berlin", "30") +
                      R"(],"liveness_settings":[{"port":443,"protocol":"HTTPS",)"
                      R"("path":"/health","additional_headers":{"X-Probe":"1"}}]})"}});
  auto got = read("korvel_zephlins_application_load_balancer", R"({"origin_id":"alb_1"})");
  std::vector<std::string> centres;
  // dump() keeps the JSON kind visible: the number 40 prints as 40, while a text would carry
  // quotes.
  for (const auto& dc : got.at("data_centers")) {
    centres.push_back(dc["origin_id"].get<std::string>() + " " + dc["city"].get<std::string>() +
                      " " + dc["percent"].dump());
  }
  std::sort(centres.begin(), centres.end());
  // dc_a appears twice, so telling elements apart by origin_id alone would leave two entries
  // instead of three.
  EXPECT_EQ(centres,
            (std::vector<std::string>{"dc_a Berlin 40", "dc_a Munich 30", "dc_b Berlin 30"}));
  ASSERT_EQ(got.at("liveness_settings").size(), 1u);
  EXPECT_EQ(got["liveness_settings"][0]["path"], "/health");
  // The nested braces build the object {"X-Probe":"1"}, so an extra header would fail too.
  EXPECT_EQ(got["liveness_settings"][0]["additional_headers"], nlohmann::json({{"X-Probe", "1"}}));
}

// The TEST_P bodies run only for the parameters given here, once per serving.
INSTANTIATE_TEST_SUITE_P(Serving, ComputedSets, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::zephlins::testing
