// SIEM definitions and settings on the wire, and the definitions filter.
#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

constexpr char kBlank[] = "struct validation: ConfigID: cannot be blank; Version: cannot be blank.";
constexpr char kSettings[] =
    R"({"enableForAllPolicies":false,"enableSiem":true,"enabledSnarvSiemEvents":true,)"
    R"("siemDefinitionId":1,"firewallPolicyIds":["p_1"]})";

std::vector<OpCase> siemCases() {
  std::vector<OpCase> c;
  c.push_back({"GetSiemDefinitions",
               Do(&APPSEC::GetSiemDefinitions, GetSiemDefinitionsRequest{.ID = 3}),
               {"GET", "/appsec/v1/siem-definitions"},
               {200},
               R"({"siemDefinitions":[{"id":1,"name":"SIEM"}]})",
               "get siem definitions"});
  c.push_back({"GetSiemSettings",
               Do(&APPSEC::GetSiemSettings, GetSiemSettingsRequest{.ConfigID = 7, .Version = 3},
                  std::function<void(const GetSiemSettingsResponse&)>(
                      [](const GetSiemSettingsResponse& out) {
                        EXPECT_TRUE(out.EnableSiem);
                        EXPECT_EQ(out.FirewallPolicyIds, std::vector<std::string>{"p_1"});
                      })),
               {"GET", "/appsec/v1/configs/7/versions/3/siem"},
               {200},
               kSettings,
               "get siem settings",
               Do(&APPSEC::GetSiemSettings, GetSiemSettingsRequest{}),
               kBlank});
  c.push_back({"UpdateSiemSettings",
               Do(&APPSEC::UpdateSiemSettings,
                  UpdateSiemSettingsRequest{.ConfigID = 7,
                                            .Version = 3,
                                            .EnableSiem = true,
                                            .SiemDefinitionID = 1,
                                            .FirewallPolicyIds = std::vector<std::string>{"p_1"}}),
               {"PUT",
                "/appsec/v1/configs/7/versions/3/siem",
                {},
                R"({"enableForAllPolicies":false,"enableSiem":true,"enabledSnarvSiemEvents":false,)"
                R"("siemDefinitionId":1,"firewallPolicyIds":["p_1"]})"},
               {200, 201},
               kSettings,
               "update siem settings",
               Do(&APPSEC::UpdateSiemSettings, UpdateSiemSettingsRequest{.ConfigID = 7}),
               "struct validation: Version: cannot be blank."});
  c.push_back(
      {"RemoveSiemSettings",
       Do(&APPSEC::RemoveSiemSettings, RemoveSiemSettingsRequest{.ConfigID = 7,
                                                                 .Version = 3,
                                                                 .EnableForAllPolicies = true,
                                                                 .EnableSiem = false,
                                                                 .EnabledSnarvSiemEvents = true,
                                                                 .SiemDefinitionID = 1,
                                                                 .FirewallPolicyIds = {"p_1"}}),
       {"PUT", "/appsec/v1/configs/7/versions/3/siem", {}, R"({"enableSiem":false})"},
       {200, 201},
       R"({"enableSiem":false})",
       "remove siem settings",
       Do(&APPSEC::RemoveSiemSettings, RemoveSiemSettingsRequest{}),
       kBlank});
  return c;
}

INSTANTIATE_TEST_SUITE_P(Siem, OperationTest, ::testing::ValuesIn(siemCases()), CaseName);

TEST(Siem, DefinitionsFilterByExactName) {
  Fake fake(R"({"siemDefinitions":[{"id":1,"name":"SIEM"},{"id":2,"name":"siem"},)"
            R"({"id":3,"name":"SIEM"}]})");
  auto ids = [&](std::string name) {
    auto [out, err] =
        fake.Client().GetSiemDefinitions(base::Background(), {.ID = 2, .SiemDefinitionName = name});
    EXPECT_EQ(err, nullptr) << base::Text(err);
    std::vector<int> got;
    for (const auto& d : out.SiemDefinitions) got.push_back(d.ID);
    return got;
  };
  EXPECT_EQ(ids(""), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ids("SIEM"), (std::vector<int>{1, 3}));
  EXPECT_EQ(ids("Siem"), std::vector<int>{});
}

TEST(Siem, ExportRecordOmitsWhatIsEmpty) {
  auto [text, err] = base::json::Marshal(Siemexp{});
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(text, R"({"enableSiem":false})");
}

}  // namespace
}  // namespace appsec::testing
