// Custom rules and their actions on the wire, with the rule selections.
#include "apiclient/pkg/appsec/controls_test.h"

namespace appsec::testing {
namespace {

constexpr char kBlankRule[] = "struct validation: ConfigID: cannot be blank; ID: cannot be blank.";
constexpr char kBlankConfig[] = "struct validation: ConfigID: cannot be blank.";
constexpr char kActions[] =
    R"([{"action":"deny","ruleId":11,"name":"a"},{"action":"alert","ruleId":12},)"
    R"({"action":"none","ruleId":11,"name":"b"}])";
constexpr char kRule[] =
    R"({"id":11,"name":"r","tag":["t"],"conditions":[{"type":"pathMatch","positiveMatch":true,)"
    R"("value":["/a"],"valueCase":false}],"loggingOptions":{"x":1}})";

std::vector<OpCase> customRuleCases() {
  std::vector<OpCase> c;
  c.push_back(
      {"GetCustomRules",
       DoCheck(&APPSEC::GetCustomRules, GetCustomRulesRequest{.ConfigID = 7, .ID = 11},
               [](const GetCustomRulesResponse& out) {
                 ASSERT_EQ(out.CustomRules.size(), 2u);
                 EXPECT_EQ(out.CustomRules[1].Name, "c");
               }),
       {"GET", "/appsec/v1/configs/7/custom-rules"},
       {200},
       R"({"customRules":[{"id":11,"name":"a"},{"id":12,"name":"b"},{"id":11,"name":"c"}]})",
       "get custom rules",
       Do(&APPSEC::GetCustomRules, GetCustomRulesRequest{.ID = 11}),
       kBlankConfig});
  c.push_back({"GetCustomRule",
               DoCheck(&APPSEC::GetCustomRule, GetCustomRuleRequest{.ConfigID = 7, .ID = 11},
                       [](const GetCustomRuleResponse& out) {
                         EXPECT_EQ(out.ID, 0);
                         ASSERT_EQ(out.Conditions.size(), 1u);
                         EXPECT_EQ(out.Conditions[0].ValueCase, std::optional<bool>(false));
                         EXPECT_EQ(out.Conditions[0].Value->bytes(), R"(["/a"])");
                         EXPECT_EQ(out.LoggingOptions->bytes(), R"({"x":1})");
                       }),
               {"GET", "/appsec/v1/configs/7/custom-rules/11"},
               {200},
               kRule,
               "get custom rule",
               Do(&APPSEC::GetCustomRule, GetCustomRuleRequest{}),
               kBlankRule});
  // The version is carried but sent nowhere.
  c.push_back({"CreateCustomRule",
               DoCheck(&APPSEC::CreateCustomRule,
                       CreateCustomRuleRequest{.ConfigID = 7,
                                               .JsonPayloadRaw = base::json::RawMessage(kDocument)},
                       [](const CreateCustomRuleResponse& out) { EXPECT_EQ(out.ID, 11); }),
               {"POST", "/appsec/v1/configs/7/custom-rules", {}, kDocument},
               {200, 201},
               kRule,
               "create custom rule",
               Do(&APPSEC::CreateCustomRule, CreateCustomRuleRequest{.Version = 3}),
               kBlankConfig});
  c.push_back({"UpdateCustomRule",
               DoCheck(&APPSEC::UpdateCustomRule,
                       UpdateCustomRuleRequest{.ConfigID = 7,
                                               .ID = 11,
                                               .Version = 3,
                                               .JsonPayloadRaw = base::json::RawMessage(kDocument)},
                       [](const UpdateCustomRuleResponse& out) { EXPECT_EQ(out.ID, 0); }),
               {"PUT", "/appsec/v1/configs/7/custom-rules/11", {}, kDocument},
               {200, 201},
               kRule,
               "update custom rule",
               Do(&APPSEC::UpdateCustomRule, UpdateCustomRuleRequest{}),
               kBlankRule});
  // Nothing of the answer is read, so no words of a decoding failure.
  c.push_back({"RemoveCustomRule",
               DoCheck(&APPSEC::RemoveCustomRule, RemoveCustomRuleRequest{.ConfigID = 7, .ID = 11},
                       [](const RemoveCustomRuleResponse& out) {
                         EXPECT_EQ(out.Name, "");
                         EXPECT_TRUE(out.Conditions.empty());
                       }),
               {"DELETE", "/appsec/v1/configs/7/custom-rules/11"},
               {200, 204},
               "<not read>",
               "",
               Do(&APPSEC::RemoveCustomRule, RemoveCustomRuleRequest{}),
               kBlankRule});
  c.push_back({"GetCustomRuleActions",
               DoCheck(&APPSEC::GetCustomRuleActions,
                       GetCustomRuleActionsRequest{
                           .ConfigID = 7, .Version = 3, .PolicyID = "p1", .RuleID = 11},
                       [](const GetCustomRuleActionsResponse& out) {
                         ASSERT_EQ(out.size(), 2u);
                         EXPECT_EQ(out[0].Name, "a");
                         EXPECT_EQ(out[1].Name, "b");
                       }),
               {"GET", "/appsec/v1/configs/7/versions/3/security-policies/p1/custom-rules"},
               {200},
               kActions,
               "get custom rule actions",
               Do(&APPSEC::GetCustomRuleActions, GetCustomRuleActionsRequest{}),
               kBlankPolicy,
               Do(&APPSEC::GetCustomRuleActions,
                  GetCustomRuleActionsRequest{.ConfigID = 7, .Version = 3, .PolicyID = kOddPolicy}),
               std::string("/appsec/v1/configs/7/versions/3/security-policies/") + kOddPolicyPath +
                   "/custom-rules",
               Do(&APPSEC::GetCustomRuleActions,
                  GetCustomRuleActionsRequest{.ConfigID = 7, .Version = 3, .PolicyID = ".."})});
  const GetCustomRuleActionRequest pick{
      .ConfigID = 7, .Version = 3, .PolicyID = "p1", .RuleID = 11};
  c.push_back({"GetCustomRuleAction",
               DoCheck(&APPSEC::GetCustomRuleAction, pick,
                       [](const GetCustomRuleActionResponse& out) {
                         EXPECT_EQ(out.Action, "deny");
                         EXPECT_EQ(out.Name, "a");
                       }),
               {"GET", "/appsec/v1/configs/7/versions/3/security-policies/p1/custom-rules"},
               {200},
               kActions,
               "get custom rule action",
               Do(&APPSEC::GetCustomRuleAction, GetCustomRuleActionRequest{}),
               kBlankPolicy});
  c.push_back(
      {"UpdateCustomRuleAction",
       Do(&APPSEC::UpdateCustomRuleAction,
          UpdateCustomRuleActionRequest{
              .ConfigID = 7, .Version = 3, .PolicyID = "p1", .RuleID = 11, .Action = "deny"}),
       {"PUT",
        "/appsec/v1/configs/7/versions/3/security-policies/p1/custom-rules/11",
        {},
        R"({"action":"deny"})"},
       {200, 201, 204},
       R"({"action":"deny","ruleId":11})",
       "update custom rule action",
       Do(&APPSEC::UpdateCustomRuleAction, UpdateCustomRuleActionRequest{}),
       "struct validation: ConfigID: cannot be blank; ID: cannot be blank; PolicyID: cannot be "
       "blank; Version: cannot be blank."});
  return c;
}

INSTANTIATE_TEST_SUITE_P(CustomRule, OperationTest, ::testing::ValuesIn(customRuleCases()),
                         CaseName);

// A rule the policy does not list gives an empty action and no error; a 204 to the update an
// empty record.
TEST(CustomRuleAction, MissingRuleAndEmptyAnswers) {
  auto api = session::testing::FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  api->Reply("GET", "/appsec/v1/configs/7/versions/3/security-policies/p1/custom-rules", kActions);
  api->Handle(
      "PUT", "/{rest...}",
      [](const session::testing::Call&, session::testing::FakeResponse& out) { out.Status = 204; });
  auto client = Client(session::testing::NewSession(api->server()));
  const GetCustomRuleActionRequest req{.ConfigID = 7, .Version = 3, .PolicyID = "p1", .RuleID = 99};
  auto [missing, err] = client->GetCustomRuleAction(base::Background(), req);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(missing.Action, "");
  EXPECT_EQ(missing.RuleID, 0);
  auto [updated, uerr] = client->UpdateCustomRuleAction(
      base::Background(),
      {.ConfigID = 7, .Version = 3, .PolicyID = "p1", .RuleID = 11, .Action = "deny"});
  ASSERT_EQ(uerr, nullptr) << base::Text(uerr);
  EXPECT_EQ(updated.Action, "");
}

}  // namespace
}  // namespace appsec::testing
