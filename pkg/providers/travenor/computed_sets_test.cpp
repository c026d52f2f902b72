// The computed sets of the activation history and dataset fields data sources keep every
// distinct element the platform lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "base/fmt/fmt.h"
#include "base/time/time.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/travenor/fake_travenor_test.h"
#include "pkg/providers/travenor/provider.h"

namespace providers::travenor::testing {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::ResourceHarness;
using korvel::testing::Serving;

class ComputedSets : public ::testing::TestWithParam<Serving> {
 protected:
  void SetUp() override {
    korvel::SetTestWaits(base::time::Millisecond * 2);
    api_ = session::testing::FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    fake_.Reset();
    fake_.Install(*api_);
    auto [provider, err] = korvel::testing::ProviderHarness::Start(
        {.serving = GetParam(), .api = api_.get(), .subproviders = {Subprovider()}});
    ASSERT_EQ(err, nullptr) << base::Text(err);
    provider_ = std::move(provider);
    for (const char* t : {"korvel_travenor_activation_history", "korvel_travenor_dataset_fields"}) {
      if (!provider_->ServesDataSource(t)) GTEST_SKIP() << "the binary does not serve " << t;
    }
  }
  nlohmann::json read(const std::string& type, const std::string& config) {
    DataSourceHarness ds(*provider_, type);
    return nlohmann::json::parse(korvel::testing::JSONOf(ds.ReadOK(config, type)));
  }

  FakeTravenor fake_;
  std::unique_ptr<session::testing::FakeAPI> api_;
  std::unique_ptr<korvel::testing::ProviderHarness> provider_;
};

std::string computedSetsStream(bool active) {
  return base::Sprintf(
      R"({"active":%t,"stream_name":"s","stream_type":"RAW_LOGS","template_name":"EDGE_LOGS",)"
      R"("contract_id":"C-1","group_id":"7","property_ids":["111"],"dataset_fields_ids":[1000],)"
      R"("config":[{"format":"STRUCTURED","delimiter":"SPACE","frequency":[{"time_in_sec":30}]}],)"
      R"("s3_connector":[{"connector_name":"s3","access_key":"AK","secret_access_key":"SK",)"
      R"("bucket":"logs","path":"edge","region":"eu-west-1"}]})",
      active);
}

TEST_P(ComputedSets, EveryActivationOfAStream) {
  // Activated, deactivated and activated again: three entries.
  ResourceHarness stream(*provider_, "korvel_travenor");
  stream.Run({{.name = "create active", .config = computedSetsStream(true)},
              {.name = "deactivate", .config = computedSetsStream(false)},
              {.name = "activate again", .config = computedSetsStream(true)}});
  auto got = read("korvel_travenor_activation_history", R"({"stream_id":12345})");
  std::vector<std::string> entries;
  for (const auto& a : got.at("activations")) {
    entries.push_back(a["created_date"].get<std::string>() + " " + a["is_active"].dump());
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries,
            (std::vector<std::string>{"2026-01-01 true", "2026-01-02 false", "2026-01-03 true"}));
}

TEST_P(ComputedSets, EveryFieldOfEachGroup) {
  auto got = read("korvel_travenor_dataset_fields", "{}");
  std::vector<std::string> fields;
  for (const auto& g : got.at("fields")) {
    for (const auto& f : g["dataset_fields"]) {
      fields.push_back(g["dataset_group_name"].get<std::string>() + " " +
                       f["dataset_field_json_key"].get<std::string>());
    }
  }
  std::sort(fields.begin(), fields.end());
  EXPECT_EQ(fields, (std::vector<std::string>{"Log information cp", "Log information reqTimeSec",
                                              "Message exchange bytes"}));
}

INSTANTIATE_TEST_SUITE_P(Serving, ComputedSets, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::travenor::testing
