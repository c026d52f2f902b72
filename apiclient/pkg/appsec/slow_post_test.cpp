// Slow-post protection settings on the wire.
#include "apiclient/pkg/appsec/controls_test.h"

namespace appsec::testing {
namespace {

constexpr char kSlowPostPath[] = "/appsec/v1/configs/7/versions/3/security-policies/p1/slow-post";
constexpr char kSlowPostSettings[] =
    R"({"action":"abort","slowRateThreshold":{"rate":10,"period":30},"durationThreshold":{"timeout":5}})";

std::vector<OpCase> slowPostCases() {
  std::vector<OpCase> c;
  c.push_back(
      {"GetSlowPostProtectionSetting",
       DoCheck(&APPSEC::GetSlowPostProtectionSetting,
               GetSlowPostProtectionSettingRequest{.ConfigID = 7, .Version = 3, .PolicyID = "p1"},
               [](const GetSlowPostProtectionSettingResponse& out) {
                 EXPECT_EQ(out.SlowRateThreshold->Period, 30);
                 EXPECT_EQ(out.DurationThreshold->Timeout, 5);
               }),
       {"GET", kSlowPostPath},
       {200},
       kSlowPostSettings,
       "get slow post protection setting",
       Do(&APPSEC::GetSlowPostProtectionSetting, GetSlowPostProtectionSettingRequest{}),
       kBlankPolicy,
       Do(&APPSEC::GetSlowPostProtectionSetting,
          GetSlowPostProtectionSettingRequest{.ConfigID = 7, .Version = 3, .PolicyID = kOddPolicy}),
       std::string("/appsec/v1/configs/7/versions/3/security-policies/") + kOddPolicyPath +
           "/slow-post",
       Do(&APPSEC::GetSlowPostProtectionSetting,
          GetSlowPostProtectionSettingRequest{.ConfigID = 7, .Version = 3, .PolicyID = ".."})});
  c.push_back(
      {"GetSlowPostProtectionSettings",
       DoCheck(&APPSEC::GetSlowPostProtectionSettings,
               GetSlowPostProtectionSettingsRequest{.ConfigID = 7, .Version = 3, .PolicyID = "p1"},
               [](const GetSlowPostProtectionSettingsResponse& out) {
                 EXPECT_FALSE(out.SlowRateThreshold.has_value());
               }),
       {"GET", kSlowPostPath},
       {200},
       R"({"action":"alert"})",
       "get slow post protection settings",
       Do(&APPSEC::GetSlowPostProtectionSettings,
          GetSlowPostProtectionSettingsRequest{.ConfigID = 7, .Version = 3}),
       "struct validation: PolicyID: cannot be blank."});
  c.push_back(
      {"UpdateSlowPostProtectionSetting",
       Do(&APPSEC::UpdateSlowPostProtectionSetting,
          UpdateSlowPostProtectionSettingRequest{.ConfigID = 7, .Version = 3, .PolicyID = "p1"}),
       {"PUT",
        kSlowPostPath,
        {},
        R"({"configId":7,"version":3,"policyId":"p1","action":"",)"
        R"("slowRateThreshold":{"rate":0,"period":0},"durationThreshold":{"timeout":0}})"},
       {200, 201},
       kSlowPostSettings,
       "update slow post protection setting",
       Do(&APPSEC::UpdateSlowPostProtectionSetting, UpdateSlowPostProtectionSettingRequest{}),
       kBlankPolicy});
  return c;
}

INSTANTIATE_TEST_SUITE_P(SlowPost, OperationTest, ::testing::ValuesIn(slowPostCases()), CaseName);

// The update's build failure names it in words of its own.
TEST(SlowPost, UpdateBuildFailureText) {
  auto api = session::testing::FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  auto client = Client(session::testing::NewSession(api->server()));
  auto [out, err] = client->UpdateSlowPostProtectionSetting(
      base::Background(), {.ConfigID = 7, .Version = 3, .PolicyID = ".."});
  EXPECT_EQ(base::Text(err),
            "failed to create update UpdateSlowPostProtectionSetting request: invalid path "
            "segment \"..\"");
  EXPECT_EQ(api->Count(), 0u);
}

}  // namespace
}  // namespace appsec::testing
