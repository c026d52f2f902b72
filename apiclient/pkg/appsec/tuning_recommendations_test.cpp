// The tuning recommendation reads on the wire: the rule-set type in the query, the checks, and
// the records' times and absent members.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

constexpr char kRecommendations[] =
    R"({"attackGroupRecommendations":[{"description":"d","group":"SQL",)"
    R"("evidences":[{"hostEvidences":["a.example"],"pathEvidences":["/x"]}],)"
    R"()"
    R"("exception":{"specificHeaderCookieParamXmlOrJsonNames":)"
    R"([{"names":["q"],"selector":"ARGS"}]}}],)"
    R"("ruleRecommendations":[{"ruleId":950002,"evidences":[]}],)"
    R"("evaluationPeriodStart":"2026-12-01T00:00:00Z",)"
    R"("evaluationPeriodEnd":"2026-12-08T12:30:00Z"})";

std::map<std::string, std::string> query(const std::string& type) {
  return {{"standardException", "true"}, {"type", type}};
}

std::vector<OpCase> tuningCases() {
  std::vector<OpCase> c;
  c.push_back(OnPolicyCase<GetTuningRecommendationsRequest, GetTuningRecommendationsResponse>(
      {.name = "GetTuningRecommendations",
       .want = {"GET", "/recommendations", query("active")},
       .answer = kRecommendations,
       .words = "get tuning recommendations"},
      &APPSEC::GetTuningRecommendations, {.RulesetType = "active"},
      [](const GetTuningRecommendationsResponse& out) {
        ASSERT_EQ(out.AttackGroupRecommendations.size(), 1u);
        const auto& group = out.AttackGroupRecommendations[0];
        ASSERT_TRUE(group.Evidence && group.Exception);
        EXPECT_EQ(group.Evidence->at(0).PathEvidences, std::vector<std::string>{"/x"});
        ASSERT_EQ(out.RuleRecommendations.size(), 1u);
        EXPECT_EQ(out.RuleRecommendations[0].RuleId, 950002);
        EXPECT_EQ(base::json::Marshal(out.EvaluationPeriodEnd).value, R"("2026-12-08T12:30:00Z")");
      }));
  c.push_back(
      OnPolicyCase<GetAttackGroupRecommendationsRequest, GetAttackGroupRecommendationsResponse>(
          {.name = "GetAttackGroupRecommendations",
           .want = {"GET", "/recommendations/attack-groups/SQL", query("evaluation")},
           .answer = R"({"description":"d","group":"SQL"})",
           .words = "get attack group recommendations",
           .blankText = "struct validation: ConfigID: cannot be blank; Group: cannot be blank; "
                        "PolicyID: cannot be blank; Version: cannot be blank."},
          &APPSEC::GetAttackGroupRecommendations, {.Group = "SQL", .RulesetType = "evaluation"},
          [](const GetAttackGroupRecommendationsResponse& out) {
            EXPECT_EQ(out.Group, "SQL");
            EXPECT_FALSE(out.Evidence.has_value());
          }));
  c.push_back(OnPolicyCase<GetRuleRecommendationsRequest, GetRuleRecommendationsResponse>(
      {.name = "GetRuleRecommendations",
       .want = {"GET", "/recommendations/rules/950002", query("")},
       .answer = R"({"ruleId":950002,"description":"r"})",
       .words = "get rule recommendations",
       .blankText = "struct validation: ConfigID: cannot be blank; PolicyID: cannot be blank; "
                    "RuleID: cannot be blank; Version: cannot be blank."},
      &APPSEC::GetRuleRecommendations, {.RuleID = 950002},
      [](const GetRuleRecommendationsResponse& out) { EXPECT_EQ(out.Description, "r"); }));
  return c;
}

INSTANTIATE_TEST_SUITE_P(TuningRecommendations, OperationTest, ::testing::ValuesIn(tuningCases()),
                         CaseName);

TEST(TuningRecommendations, RulesetTypeCheck) {
  struct Case {
    const char* type;
    std::string text;
  };
  for (const Case& c : {Case{"active", ""}, Case{"evaluation", ""}, Case{"", ""},
                        Case{"Active",
                             "RulesetType: value 'Active' is invalid. Must be one of: 'active', "
                             "'evaluation' or '' (empty)."}}) {
    EXPECT_EQ(TextOf(OnPolicy(GetTuningRecommendationsRequest{.RulesetType = c.type}).Validate()),
              c.text)
        << c.type;
  }
  // Several failures together, in key order.
  EXPECT_EQ(TextOf(GetRuleRecommendationsRequest{.RulesetType = "x"}.Validate()),
            "ConfigID: cannot be blank; PolicyID: cannot be blank; RuleID: cannot be blank; "
            "RulesetType: value 'x' is invalid. Must be one of: 'active', 'evaluation' or '' "
            "(empty); Version: cannot be blank.");
}

TEST(TuningRecommendations, EmptyTypeIsSentAndTheHeaderIsTheOperations) {
  Fake l("{}");
  ASSERT_TRUE(l.ok());
  ASSERT_EQ(
      l.Client()
          .GetTuningRecommendations(base::Background(), OnPolicy(GetTuningRecommendationsRequest{}))
          .err,
      nullptr);
  ASSERT_EQ(l.Sent().size(), 1u);
  EXPECT_EQ(l.Sent()[0].RawQuery, "standardException=true&type=");
  EXPECT_EQ(l.Sent()[0].Body, "");
}

TEST(TuningRecommendations, RecordsKeepAbsentMembersAbsentAndWriteTimesAlways) {
  GetTuningRecommendationsResponse empty;
  ASSERT_EQ(base::json::Unmarshal("{}", empty), nullptr);
  EXPECT_EQ(base::json::Marshal(empty).value, R"({"evaluationPeriodStart":"0001-01-01T00:00:00Z",)"
                                              R"("evaluationPeriodEnd":"0001-01-01T00:00:00Z"})");

  RuleRecommendation rule;
  ASSERT_EQ(base::json::Unmarshal(R"({"ruleId":1,"evidences":[]})", rule), nullptr);
  ASSERT_TRUE(rule.Evidence.has_value());
  EXPECT_EQ(base::json::Marshal(rule).value, R"({"evidences":[],"ruleId":1})");
  AttackGroupRecommendation group;
  ASSERT_EQ(base::json::Unmarshal(R"({"group":"g"})", group), nullptr);
  EXPECT_EQ(base::json::Marshal(group).value, R"({"group":"g"})");
}

// A period time that is not RFC 3339 text fails the exchange.
TEST(TuningRecommendations, BadTimeFailsTheRead) {
  Fake l(R"({"evaluationPeriodStart":"yesterday"})");
  ASSERT_TRUE(l.ok());
  auto [out, err] = l.Client().GetTuningRecommendations(
      base::Background(), OnPolicy(GetTuningRecommendationsRequest{}));
  EXPECT_TRUE(base::Is(err, session::ErrDecodeOutput)) << TextOf(err);
  EXPECT_EQ(TextOf(err).rfind("get tuning recommendations request failed: ", 0), 0u);
}

}  // namespace
}  // namespace appsec::testing
