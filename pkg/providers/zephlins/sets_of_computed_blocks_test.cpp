// The computed sets of the policy and load-balancer data sources keep every distinct element
// the platform lists: each activation of a policy version, each data centre of a load-balancer
// version.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/zephlins/fake_zephlins_test.h"
#include "pkg/providers/zephlins/provider.h"

namespace providers::zephlins::testing {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::ResourceHarness;
using korvel::testing::Serving;

class ComputedSets : public ::testing::TestWithParam<Serving> {
 protected:
  void SetUp() override {
    korvel::SetTestWaits(base::time::Millisecond * 5);
    fake_.Reset();
    api_ = FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    fake_.Install(*api_);
    auto [provider, err] = korvel::testing::ProviderHarness::Start(
        {.serving = GetParam(), .api = api_.get(), .subproviders = {Subprovider()}});
    ASSERT_EQ(err, nullptr) << base::Text(err);
    provider_ = std::move(provider);
    for (const char* t : {"korvel_zephlins_policy", "korvel_zephlins_application_load_balancer"}) {
      if (!provider_->ServesDataSource(t)) GTEST_SKIP() << "the provider does not serve " << t;
    }
  }
  nlohmann::json read(const std::string& type, const std::string& config) {
    DataSourceHarness ds(*provider_, type);
    return nlohmann::json::parse(korvel::testing::JSONOf(ds.ReadOK(config, type)));
  }

  FakeZephlins fake_;
  std::unique_ptr<FakeAPI> api_;
  std::unique_ptr<korvel::testing::ProviderHarness> provider_;
};

TEST_P(ComputedSets, EveryActivationOfAPolicyVersion) {
  const int64_t policy = fake_.Seed("p", 9);
  // The network is stored in its short form.
  ResourceHarness activation(*provider_, "korvel_zephlins_policy_activation", {"network"});
  for (const auto& [network, properties] :
       {std::pair{"staging", R"(["a.example.com","b.example.com"])"},
        std::pair{"production", R"(["a.example.com"])"}}) {
    activation.Run(
        {{.name = std::string("activate on ") + network,
          .config = R"({"policy_id":)" + std::to_string(policy) + R"(,"network":")" + network +
                    R"(","version":1,"associated_properties":)" + properties + "}"}});
  }
  auto got = read("korvel_zephlins_policy", R"({"policy_id":)" + std::to_string(policy) + "}");
  std::vector<std::string> shown;
  for (const auto& a : got.at("activations")) {
    ASSERT_EQ(a["property_info"].size(), 1u) << a.dump();
    ASSERT_EQ(a["policy_info"].size(), 1u) << a.dump();
    EXPECT_EQ(a["policy_info"][0]["status"], "active");
    shown.push_back(a["network"].get<std::string>() + " " +
                    a["property_info"][0]["name"].get<std::string>());
  }
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"prod a.example.com", "staging a.example.com",
                                             "staging b.example.com"}));
}

TEST_P(ComputedSets, EveryDataCentreOfALoadBalancerVersion) {
  // The read stores the platform's empty texts and maps for what the configuration leaves unset.
  ResourceHarness alb(*provider_, "korvel_zephlins_application_load_balancer",
                      {"description", "data_centers", "liveness_settings"});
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
  for (const auto& dc : got.at("data_centers")) {
    centres.push_back(dc["origin_id"].get<std::string>() + " " + dc["city"].get<std::string>() +
                      " " + dc["percent"].dump());
  }
  std::sort(centres.begin(), centres.end());
  EXPECT_EQ(centres,
            (std::vector<std::string>{"dc_a Berlin 40", "dc_a Munich 30", "dc_b Berlin 30"}));
  ASSERT_EQ(got.at("liveness_settings").size(), 1u);
  EXPECT_EQ(got["liveness_settings"][0]["path"], "/health");
  EXPECT_EQ(got["liveness_settings"][0]["additional_headers"], nlohmann::json({{"X-Probe", "1"}}));
}

INSTANTIATE_TEST_SUITE_P(Serving, ComputedSets, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::zephlins::testing
