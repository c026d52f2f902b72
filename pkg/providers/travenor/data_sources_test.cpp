// The three data sources in process and through the test host against the loopback fake.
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
using korvel::testing::Serving;
using korvel::testing::Str;

class DataSources : public ::testing::TestWithParam<Serving> {
 protected:
  void SetUp() override {
    api_ = session::testing::FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    fake_.Reset();
    fake_.Install(*api_);
    auto [provider, err] = korvel::testing::ProviderHarness::Start(
        {.serving = GetParam(), .api = api_.get(), .subproviders = {Subprovider()}});
    ASSERT_EQ(err, nullptr) << base::Text(err);
    provider_ = std::move(provider);
    for (const char* t : {"korvel_travenor_activation_history", "korvel_travenor_dataset_fields",
                          "korvel_travenors"}) {
      if (!provider_->ServesDataSource(t)) GTEST_SKIP() << "the binary does not serve " << t;
    }
  }
  DataSourceHarness data(const std::string& type) { return DataSourceHarness(*provider_, type); }
  static nlohmann::json json(const sdk::values::Value& v) {
    return nlohmann::json::parse(korvel::testing::JSONOf(v));
  }

  FakeTravenor fake_;
  std::unique_ptr<session::testing::FakeAPI> api_;
  std::unique_ptr<korvel::testing::ProviderHarness> provider_;
};

nlohmann::json streamConfig(int group) {
  return {{"streamName", "s" + std::to_string(group)},
          {"groupId", group},
          {"propertyIds", {111}},
          {"connectors", {{{"connectorType", "S3"}}}}};
}

TEST_P(DataSources, ActivationHistory) {
  auto d = data("korvel_travenor_activation_history");
  const int64_t id = fake_.Seed(streamConfig(7), "INACTIVE");
  auto empty = d.ReadOK(base::Sprintf(R"({"stream_id":%d})", id), "no history");
  EXPECT_EQ(Str(empty, "id"), std::to_string(id));
  EXPECT_EQ(Str(empty, "stream_id"), std::to_string(id));
  EXPECT_TRUE(json(empty)["activations"].empty());

  // Without a stream: refused before any request.
  api_->Reset();
  auto [summary, _] = d.ReadError(R"({"stream_id":0})", "stream 0");
  EXPECT_EQ(summary, "value not found: stream_id");
  EXPECT_EQ(api_->Count(), 0u);

  auto [missing, __] = d.ReadError(R"({"stream_id":99})", "no such stream");
  EXPECT_EQ(missing.rfind("view activation history: API error: \n{", 0), 0u) << missing;
}

TEST_P(DataSources, DatasetFieldsOfTheTemplate) {
  auto d = data("korvel_travenor_dataset_fields");
  auto first = d.ReadOK("{}", "default template");
  EXPECT_EQ(api_->Sent(),
            std::vector<std::string>{"GET " + std::string(kRoot) + "/datasets/template/EDGE_LOGS"});
  auto fields = json(first)["fields"];
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(Str(first, "id").size(), 32u);
  // The fields in the platform's order within their group.
  for (const auto& g : fields) {
    if (g["dataset_group_name"] != "Log information") continue;
    ASSERT_EQ(g["dataset_fields"].size(), 2u);
    EXPECT_EQ(g["dataset_fields"][0]["dataset_field_id"], 1002);
    EXPECT_EQ(g["dataset_fields"][0]["dataset_field_json_key"], "reqTimeSec");
  }
  EXPECT_EQ(Str(d.ReadOK("{}", "again"), "id"), Str(first, "id")) << "the same answer";

  api_->Reset();
  auto [summary, _] = d.ReadError(R"({"template_name":""})", "empty template");
  EXPECT_EQ(summary, "list data set fields: struct validation: TemplateName: cannot be blank.");
  EXPECT_EQ(api_->Count(), 0u);
}

TEST_P(DataSources, StreamsOfAllOrOneGroup) {
  auto d = data("korvel_travenors");
  fake_.Seed(streamConfig(7), "ACTIVATED");
  fake_.Seed(streamConfig(8), "INACTIVE");
  auto all = d.ReadOK("{}", "all");
  EXPECT_EQ(Str(all, "id"), "korvel_travenors");
  auto streams = json(all)["streams"];
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0]["stream_id"], 12345);
  EXPECT_EQ(streams[0]["activation_status"], "ACTIVATED");
  EXPECT_EQ(streams[0]["properties"][0]["property_id"], 111);
  EXPECT_TRUE(streams[0]["errors"].empty());

  for (const char* group : {"grp_8", "8"}) {
    api_->Reset();
    auto one = d.ReadOK(base::Sprintf(R"({"group_id":%q})", group), group);
    EXPECT_EQ(Str(one, "id"), "korvel_travenors_8") << group;
    EXPECT_EQ(json(one)["streams"].size(), 1u) << group;
    ASSERT_EQ(api_->Count(), 1u) << group;
    EXPECT_EQ(api_->Requests()[0].Target, std::string(kRoot) + "/streams?groupId=8") << group;
  }
  for (const char* group : {"grp_", "grp", "x1"}) {
    api_->Reset();
    auto [summary, _] = d.ReadError(base::Sprintf(R"({"group_id":%q})", group), group);
    EXPECT_EQ(summary.rfind("strconv.Atoi: parsing ", 0), 0u) << group << ": " << summary;
    EXPECT_EQ(api_->Count(), 0u) << group;
  }
}

// The computed sets keep every distinct element the platform lists.
std::string computedSetsStream(bool active) {
  return base::Sprintf(
      R"({"active":%t,"stream_name":"s","stream_type":"RAW_LOGS","template_name":"EDGE_LOGS",)"
      R"("contract_id":"C-1","group_id":"7","property_ids":["111"],"dataset_fields_ids":[1000],)"
      R"("config":[{"format":"STRUCTURED","delimiter":"SPACE","frequency":[{"time_in_sec":30}]}],)"
      R"("s3_connector":[{"connector_name":"s3","access_key":"AK","secret_access_key":"SK",)"
      R"("bucket":"logs","path":"edge","region":"eu-west-1"}]})",
      active);
}

TEST_P(DataSources, EveryActivationOfAStreamKept) {
  // Activated, deactivated and activated again: three entries.
  korvel::SetTestWaits(base::time::Millisecond * 2);
  korvel::testing::ResourceHarness stream(*provider_, "korvel_travenor");
  stream.Run({{.name = "create active", .config = computedSetsStream(true)},
              {.name = "deactivate", .config = computedSetsStream(false)},
              {.name = "activate again", .config = computedSetsStream(true)}});
  auto got =
      json(data("korvel_travenor_activation_history").ReadOK(R"({"stream_id":12345})", "history"));
  std::vector<std::string> entries;
  for (const auto& a : got.at("activations")) {
    entries.push_back(a["created_date"].get<std::string>() + " " + a["is_active"].dump());
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries,
            (std::vector<std::string>{"2026-01-01 true", "2026-01-02 false", "2026-01-03 true"}));
}

TEST_P(DataSources, EveryFieldOfEachGroupKept) {
  auto got = json(data("korvel_travenor_dataset_fields").ReadOK("{}", "fields"));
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

INSTANTIATE_TEST_SUITE_P(Serving, DataSources, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::travenor::testing
