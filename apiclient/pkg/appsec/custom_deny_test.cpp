// Custom denies on the wire, with the identifier selection over texts and numbers.
#include "apiclient/pkg/appsec/controls_test.h"

namespace appsec::testing {
namespace {

constexpr char kBlankDeny[] =
    "struct validation: ConfigID: cannot be blank; ID: cannot be blank; Version: cannot be blank.";
constexpr char kDeny[] =
    R"({"id":"deny_custom_1","name":"n","parameters":[{"displayName":"x","name":"k","value":"v"}]})";

std::vector<OpCase> customDenyCases() {
  std::vector<OpCase> c;
  c.push_back({"GetCustomDenyList",
               DoCheck(&APPSEC::GetCustomDenyList,
                       GetCustomDenyListRequest{.ConfigID = 7, .Version = 3, .ID = "42"},
                       [](const GetCustomDenyListResponse& out) {
                         ASSERT_EQ(out.CustomDenyList.size(), 2u);
                         EXPECT_EQ(out.CustomDenyList[0].Name, "number");
                         EXPECT_EQ(out.CustomDenyList[1].Name, "text");
                       }),
               {"GET", "/appsec/v1/configs/7/versions/3/custom-deny"},
               {200},
               R"({"customDenyList":[{"id":42,"name":"number"},{"id":"deny_1","name":"other"},)"
               R"({"id":"42","name":"text"},{"id":null,"name":"none"}]})",
               "get custom deny list",
               Do(&APPSEC::GetCustomDenyList, GetCustomDenyListRequest{.ID = "42"}),
               kBlankConfigVersion});
  c.push_back(
      {"GetCustomDeny",
       DoCheck(&APPSEC::GetCustomDeny,
               GetCustomDenyRequest{.ConfigID = 7, .Version = 3, .ID = "deny_custom_1"},
               [](const GetCustomDenyResponse& out) {
                 EXPECT_EQ(out.ID.value, "");
                 ASSERT_EQ(out.Parameters.size(), 1u);
                 EXPECT_EQ(out.Parameters[0].DisplayName, "");
               }),
       {"GET", "/appsec/v1/configs/7/versions/3/custom-deny/deny_custom_1"},
       {200},
       kDeny,
       "get custom deny",
       Do(&APPSEC::GetCustomDeny, GetCustomDenyRequest{}),
       kBlankDeny,
       Do(&APPSEC::GetCustomDeny,
          GetCustomDenyRequest{.ConfigID = 7, .Version = 3, .ID = kOddPolicy}),
       std::string("/appsec/v1/configs/7/versions/3/custom-deny/") + kOddPolicyPath,
       Do(&APPSEC::GetCustomDeny, GetCustomDenyRequest{.ConfigID = 7, .Version = 3, .ID = ".."})});
  c.push_back(
      {"CreateCustomDeny",
       DoCheck(
           &APPSEC::CreateCustomDeny,
           CreateCustomDenyRequest{
               .ConfigID = 7, .Version = 3, .JsonPayloadRaw = base::json::RawMessage(kDocument)},
           [](const CreateCustomDenyResponse& out) { EXPECT_EQ(out.ID.value, "deny_custom_1"); }),
       {"POST", "/appsec/v1/configs/7/versions/3/custom-deny", {}, kDocument},
       {200, 201},
       kDeny,
       "create custom deny",
       Do(&APPSEC::CreateCustomDeny, CreateCustomDenyRequest{}),
       kBlankConfigVersion});
  c.push_back({"UpdateCustomDeny",
               DoCheck(&APPSEC::UpdateCustomDeny,
                       UpdateCustomDenyRequest{.ConfigID = 7,
                                               .Version = 3,
                                               .ID = "deny_custom_1",
                                               .JsonPayloadRaw = base::json::RawMessage(kDocument)},
                       [](const UpdateCustomDenyResponse& out) { EXPECT_EQ(out.ID.value, ""); }),
               {"PUT", "/appsec/v1/configs/7/versions/3/custom-deny/deny_custom_1", {}, kDocument},
               {200, 201},
               kDeny,
               "update custom deny",
               Do(&APPSEC::UpdateCustomDeny, UpdateCustomDenyRequest{}),
               kBlankDeny});
  c.push_back({"RemoveCustomDeny",
               Do(&APPSEC::RemoveCustomDeny,
                  RemoveCustomDenyRequest{.ConfigID = 7, .Version = 3, .ID = "deny_custom_1"}),
               {"DELETE", "/appsec/v1/configs/7/versions/3/custom-deny/deny_custom_1"},
               {200, 204},
               R"({"id":"deny_custom_1"})",
               "remove custom deny",
               Do(&APPSEC::RemoveCustomDeny, RemoveCustomDenyRequest{}),
               kBlankDeny});
  return c;
}

INSTANTIATE_TEST_SUITE_P(CustomDeny, OperationTest, ::testing::ValuesIn(customDenyCases()),
                         CaseName);

TEST(Records, CustomDenyIdentifierTakesATextOrANumber) {
  struct Case {
    const char* json;
    const char* want;
  };
  const Case cases[] = {
      {R"("deny_custom_1")", "deny_custom_1"},
      {"42", "42"},
      {"-7", "-7"},
      {"12345678901234567890123", "12345678901234567890123"},
      {"42.9", "42"},
      {"-0.5", "0"},
      {"4.2e1", "42"},
      {"null", ""},
      {"true", ""},
      {"{}", ""},
      {"[1]", ""},
  };
  for (const auto& c : cases) {
    GetCustomDenyListResponse out;
    std::string body = std::string(R"({"customDenyList":[{"name":"n","id":)") + c.json + "}]}";
    auto err = base::json::Unmarshal(body, out);
    ASSERT_EQ(err, nullptr) << c.json << ": " << base::Text(err);
    ASSERT_EQ(out.CustomDenyList.size(), 1u);
    EXPECT_EQ(out.CustomDenyList[0].ID.value, c.want) << c.json;
  }
  CreateCustomDenyResponse created;
  created.ID = customDenyID("42");
  EXPECT_EQ(encode(created), R"({"name":"","id":"42","parameters":null})");
}

}  // namespace
}  // namespace appsec::testing
