// The rule operations on the wire, the rule filter and the empty condition test; golden JSON of
// the condition and exception documents, and the raw documents that the rule, attack group and
// evaluation updates send as they stand.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

constexpr char kRuleBlank[] =
    "struct validation: ConfigID: cannot be blank; PolicyID: cannot be blank; RuleID: cannot be "
    "blank; Version: cannot be blank.";
const std::map<std::string, std::string> kRulesWithConditions = {
    {"includeConditionException", "true"}};

constexpr char kRules[] =
    R"({"ruleActions":[{"id":7,"action":"deny"},)"
    R"({"id":8,"action":"alert",)"
    R"("conditionException":{"exception":{"anyHeaderCookieOrParam":["ARGS"]}}},)"
    R"({"id":7,"action":"none"}]})";

std::vector<OpCase> ruleCases() {
  std::vector<OpCase> c;
  c.push_back(OnPolicyCase<GetRuleRequest, GetRuleResponse>(
      {.name = "GetRule",
       .want = {"GET", "/rules/7", kRulesWithConditions},
       .answer = R"({"action":"deny","conditionException":{"conditions":[{"type":"ipMatch",)"
                 R"("ips":["192.0.2.1"],"positiveMatch":false}]}})",
       .words = "get rule",
       .blankText = kRuleBlank},
      &APPSEC::GetRule, {.RuleID = 7}, [](const GetRuleResponse& out) {
        EXPECT_EQ(out.Action, "deny");
        ASSERT_TRUE(out.ConditionException && out.ConditionException->Conditions);
        EXPECT_EQ(out.ConditionException->Conditions->at(0).Ips,
                  std::vector<std::string>{"192.0.2.1"});
        EXPECT_FALSE(out.IsEmptyConditionException());
      }));
  c.push_back(OnPolicyCase<GetRulesRequest, GetRulesResponse>(
      {.name = "GetRules",
       .want = {"GET", "/rules", kRulesWithConditions},
       .answer = kRules,
       .words = "get rules"},
      &APPSEC::GetRules, {}, [](const GetRulesResponse& out) {
        ASSERT_EQ(out.Rules.size(), 3u);  // RuleID 0 keeps every rule
        EXPECT_EQ(out.Rules[1].ID, 8);
        EXPECT_TRUE(out.Rules[1].ConditionException.has_value());
      }));
  c.push_back(OnPolicyCase<UpdateRuleRequest, UpdateRuleResponse>(
      {.name = "UpdateRule",
       .want = {"PUT",
                "/rules/7/action-condition-exception",
                {},
                R"({"action":"alert","conditionException":{"exception":{"a":1}}})"},
       .statuses = {200, 201},
       .answer = R"({"action":"alert"})",
       .words = "update rule",
       .blankText = kRuleBlank},
      &APPSEC::UpdateRule,
      {.RuleID = 7,
       .Action = "alert",
       .JsonPayloadRaw = base::json::RawMessage(R"({"exception":{"a":1}})")},
      [](const UpdateRuleResponse& out) { EXPECT_EQ(out.Action, "alert"); }));
  {
    UpdateConditionExceptionRequest req;
    req.RuleID = 7;
    req.Exception = RuleException{.AnyHeaderCookieOrParam = {"ARGS"}};
    c.push_back(OnPolicyCase<UpdateConditionExceptionRequest, UpdateConditionExceptionResponse>(
        {.name = "UpdateRuleConditionException",
         .want = {"PUT",
                  "/rules/7/condition-exception",
                  {},
                  R"({"exception":{"anyHeaderCookieOrParam":["ARGS"]}})"},
         .statuses = {200, 201},
         .answer = R"({"exception":{"anyHeaderCookieOrParam":["ARGS"]}})",
         .words = "update rule condition exception",
         .blankText = kRuleBlank},
        &APPSEC::UpdateRuleConditionException, req,
        [](const UpdateConditionExceptionResponse& out) {
          ASSERT_TRUE(out.Exception.has_value());
          EXPECT_EQ(out.Exception->AnyHeaderCookieOrParam, std::vector<std::string>{"ARGS"});
        }));
  }
  c.push_back(OnPolicyCase<GetRuleUpgradeRequest, GetRuleUpgradeResponse>(
      {.name = "GetRuleUpgrade",
       .want = {"GET", "/rules/upgrade-details"},
       .answer = R"({"current":"KRS 1.0","latest":"KRS 2.0","TRSToLatestUpdates":)"
                 R"({"newRules":[{"id":950003,"title":"New"}],)"
                 R"("deletedAttackGroups":[{"group":12,"groupName":"Old"}]}})",
       .words = "get rule upgrade"},
      &APPSEC::GetRuleUpgrade, {}, [](const GetRuleUpgradeResponse& out) {
        EXPECT_EQ(out.Latest, "KRS 2.0");
        EXPECT_FALSE(out.TRSToEvalUpdates.has_value());
        ASSERT_TRUE(out.TRSToLatestUpdates && out.TRSToLatestUpdates->NewRules);
        EXPECT_EQ(out.TRSToLatestUpdates->NewRules->at(0).ID, 950003);
        ASSERT_TRUE(out.TRSToLatestUpdates->DeletedAttackGroups);
        EXPECT_EQ(out.TRSToLatestUpdates->DeletedAttackGroups->at(0).Group, 12);
      }));
  c.push_back(OnPolicyCase<UpdateRuleUpgradeRequest, UpdateRuleUpgradeResponse>(
      {.name = "UpdateRuleUpgrade",
       .want = {"PUT", "/rules", {}, R"({"upgrade":false})"},
       .statuses = {200, 201},
       .answer = R"({"current":"a","mode":"KRS","eval":"disabled"})",
       .words = "update rule upgrade"},
      &APPSEC::UpdateRuleUpgrade, {},
      [](const UpdateRuleUpgradeResponse& out) { EXPECT_EQ(out.Eval, "disabled"); }));
  return c;
}

INSTANTIATE_TEST_SUITE_P(Rules, OperationTest, ::testing::ValuesIn(ruleCases()), CaseName);

TEST(RulesFilter, KeepsEveryMatchInOrderAndNothingWhenNoneMatches) {
  Fake l(kRules, 200);
  ASSERT_TRUE(l.ok());
  auto [seven, err] =
      l.Client().GetRules(base::Background(), OnPolicy(GetRulesRequest{.RuleID = 7}));
  ASSERT_EQ(err, nullptr) << base::Text(err);
  ASSERT_EQ(seven.Rules.size(), 2u);
  EXPECT_EQ(seven.Rules[0].Action, "deny");
  EXPECT_EQ(seven.Rules[1].Action, "none");

  auto [none, nerr] =
      l.Client().GetRules(base::Background(), OnPolicy(GetRulesRequest{.RuleID = 9}));
  ASSERT_EQ(nerr, nullptr) << base::Text(nerr);
  EXPECT_TRUE(none.Rules.empty());
  auto [text, merr] = base::json::Marshal(none);
  ASSERT_EQ(merr, nullptr);
  EXPECT_EQ(text, "{}");
}

TEST(RulesFilter, RuleZeroIsSentButRefusedForOneRule) {
  Fake l(R"({"action":"deny"})", 200);
  ASSERT_TRUE(l.ok());
  auto [one, err] = l.Client().GetRule(base::Background(), OnPolicy(GetRuleRequest{}));
  EXPECT_EQ(base::Text(err), "struct validation: RuleID: cannot be blank.");
  EXPECT_TRUE(l.Sent().empty());
}

TEST(RuleResponse, EmptyConditionExceptionMeansAbsentOrNull) {
  struct Case {
    const char* body;
    bool empty;
  };
  for (const Case& c : {Case{R"({"action":"deny"})", true},
                        Case{R"({"action":"deny","conditionException":null})", true},
                        Case{R"({"action":"deny","conditionException":{}})", false}}) {
    GetRuleResponse out;
    ASSERT_EQ(base::json::Unmarshal(c.body, out), nullptr) << c.body;
    EXPECT_EQ(out.IsEmptyConditionException(), c.empty) << c.body;
  }
}

// The writes accept 200 and 201 only: 204 is the API's refusal record.
TEST(RuleWrites, NoContentIsARefusal) {
  Fake l("", 204);
  ASSERT_TRUE(l.ok());
  std::vector<base::error> errs;
  errs.push_back(
      l.Client().UpdateRule(base::Background(), OnPolicy(UpdateRuleRequest{.RuleID = 1})).err);
  errs.push_back(l.Client()
                     .UpdateRuleConditionException(
                         base::Background(), OnPolicy(UpdateConditionExceptionRequest{.RuleID = 1}))
                     .err);
  errs.push_back(
      l.Client().UpdateRuleUpgrade(base::Background(), OnPolicy(UpdateRuleUpgradeRequest{})).err);
  for (const auto& err : errs) {
    EXPECT_TRUE(IsRefusal(err, 204));
  }
}

TEST(RuleWrites, EmptyMembersStayOutButActionAndUpgradeAreAlwaysSent) {
  Fake l("{}", 200);
  ASSERT_TRUE(l.ok());
  ASSERT_EQ(l.Client().UpdateRule(base::Background(), OnPolicy(UpdateRuleRequest{.RuleID = 1})).err,
            nullptr);
  ASSERT_EQ(l.Client()
                .UpdateRuleConditionException(
                    base::Background(), OnPolicy(UpdateConditionExceptionRequest{.RuleID = 1}))
                .err,
            nullptr);
  ASSERT_EQ(
      l.Client()
          .UpdateRuleUpgrade(base::Background(), OnPolicy(UpdateRuleUpgradeRequest{.Mode = "KRS"}))
          .err,
      nullptr);
  auto sent = l.Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].Body, R"({"action":""})");
  EXPECT_EQ(sent[1].Body, "{}");
  EXPECT_EQ(sent[2].Body, R"({"upgrade":false,"mode":"KRS"})");
}

// ---------------------------------------------------------------------------------------------
// Condition and exception documents.

std::string compact(const std::string& text) {
  auto [out, err] = base::json::Compact(text);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return out;
}

// Decoding the golden document and encoding it again gives the document: every member of every
// record is read under its key and written back in the record's order with its omission rule.
template <class T>
void roundTrip(const std::string& file) {
  const std::string want = compact(Golden(file));
  ASSERT_FALSE(want.empty()) << file;
  T record{};
  ASSERT_EQ(base::json::Unmarshal(want, record), nullptr) << file;
  auto [text, err] = base::json::Marshal(record);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(text, want) << file;
}

TEST(ConditionExceptionGolden, RuleStyle) {
  roundTrip<RuleConditionException>("rule_condition_exception.json");
}

TEST(ConditionExceptionGolden, AttackGroupStyle) {
  roundTrip<AttackGroupConditionException>("attack_group_condition_exception.json");
}

TEST(ConditionExceptionGolden, ExportEvaluationSection) {
  roundTrip<WebApplicationFirewallEvaluation>("waf_evaluation.json");
}

TEST(ConditionExceptionGolden, EmptyRecordsKeepOnlyTheMembersAlwaysWritten) {
  struct Case {
    base::Result<std::string> got;
    const char* want;
  };
  AttackGroupSpecificHeaderCookieOrParamNameValAdvancedEntry nameValue;
  WebApplicationFirewallEvaluation::RuleAction ruleAction;
  for (const Case& c : {
           Case{base::json::Marshal(RuleCondition{}), R"({"positiveMatch":false})"},
           Case{base::json::Marshal(AttackGroupCondition{}), R"({"positiveMatch":false})"},
           Case{base::json::Marshal(RuleConditionException{}), "{}"},
           Case{base::json::Marshal(AttackGroupConditionException{}), "{}"},
           Case{base::json::Marshal(AttackGroupHeaderCookieOrParamValuesAdvancedEntry{}),
                R"({"valueWildcard":false})"},
           Case{base::json::Marshal(nameValue),
                R"({"namesValues":null,"selector":"","valueWildcard":false,"wildcard":false})"},
           Case{base::json::Marshal(AttackGroupNamesValues{}), R"({"names":null,"values":null})"},
           Case{base::json::Marshal(ruleAction), R"({"action":"","id":0})"},
           Case{base::json::Marshal(WebApplicationFirewallEvaluation{}),
                R"({"evaluationId":0,"evaluationVersion":0,"rulesetVersionId":0})"},
       }) {
    ASSERT_EQ(c.got.err, nullptr);
    EXPECT_EQ(c.got.value, c.want);
  }
}

// A present but empty list is written back, as an absent one is not.
TEST(ConditionExceptionGolden, PresentEmptyListsStay) {
  RuleConditionException record;
  ASSERT_EQ(base::json::Unmarshal(R"({"conditions":[],"exception":{}})", record), nullptr);
  ASSERT_TRUE(record.Conditions.has_value());
  EXPECT_TRUE(record.Conditions->empty());
  auto [text, err] = base::json::Marshal(record);
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(text, R"({"conditions":[],"exception":{}})");
}

// The document of each update reaches the wire as written, big integers and unknown members
// included; only the blanks between tokens go.
constexpr char kAsWritten[] =
    R"({"conditions":[{"ruleHits":12345678901234567890123,"n":9007199254740993}],)"
    R"("limits":[-0,1.50,1e400,0.1e-7],"text":"caf\u00e9 käse \"q\"","x":{"kept":null}})";

struct RawUpdate {
  std::string name;
  std::string path;
  std::function<base::error(APPSEC&, const base::Context&, const base::json::RawMessage&)> send;
};

std::vector<RawUpdate> rawUpdates() {
  return {
      {"UpdateRule", "/rules/7/action-condition-exception",
       [](APPSEC& api, const base::Context& ctx, const base::json::RawMessage& doc) {
         return api
             .UpdateRule(ctx, OnPolicy(UpdateRuleRequest{
                                  .RuleID = 7, .Action = "deny", .JsonPayloadRaw = doc}))
             .err;
       }},
      {"UpdateEvalRule", "/eval-rules/7/action-condition-exception",
       [](APPSEC& api, const base::Context& ctx, const base::json::RawMessage& doc) {
         return api
             .UpdateEvalRule(ctx, OnPolicy(UpdateEvalRuleRequest{
                                      {.RuleID = 7, .Action = "deny", .JsonPayloadRaw = doc}}))
             .err;
       }},
      {"UpdateAttackGroup", "/attack-groups/SQL/action-condition-exception",
       [](APPSEC& api, const base::Context& ctx, const base::json::RawMessage& doc) {
         return api
             .UpdateAttackGroup(ctx, OnPolicy(UpdateAttackGroupRequest{
                                         .Group = "SQL", .Action = "deny", .JsonPayloadRaw = doc}))
             .err;
       }},
      {"UpdateEvalGroup", "/eval-groups/SQL/action-condition-exception",
       [](APPSEC& api, const base::Context& ctx, const base::json::RawMessage& doc) {
         return api
             .UpdateEvalGroup(ctx, OnPolicy(UpdateAttackGroupRequest{
                                       .Group = "SQL", .Action = "deny", .JsonPayloadRaw = doc}))
             .err;
       }},
  };
}

TEST(RawConditionException, ReachesTheWireAsWritten) {
  const std::string pretty = Golden("raw_condition_exception.json");
  ASSERT_FALSE(pretty.empty());
  for (const RawUpdate& u : rawUpdates()) {
    SCOPED_TRACE(u.name);
    Fake l(R"({"action":"deny"})", 200);
    ASSERT_TRUE(l.ok());
    ASSERT_EQ(u.send(l.Client(), base::Background(), base::json::RawMessage(kAsWritten)), nullptr);
    ASSERT_EQ(u.send(l.Client(), base::Background(), base::json::RawMessage(pretty)), nullptr);
    ASSERT_EQ(u.send(l.Client(), base::Background(), base::json::RawMessage()), nullptr);
    auto sent = l.Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].Path, PolicyPath(u.path));
    EXPECT_EQ(sent[0].Body,
              std::string(R"({"action":"deny","conditionException":)") + kAsWritten + "}");
    EXPECT_EQ(sent[1].Body, R"({"action":"deny","conditionException":)" + compact(pretty) + "}");
    EXPECT_NE(sent[1].Body.find("12345678901234567890123"), std::string::npos);
    EXPECT_NE(sent[1].Body.find("9007199254740993"), std::string::npos);
    // No document: the action alone.
    EXPECT_EQ(sent[2].Body, R"({"action":"deny"})");
  }
}

// A document that is not JSON fails the encoding, and nothing is sent.
TEST(RawConditionException, InvalidDocumentIsNotSent) {
  const std::map<std::string, std::string> words = {{"UpdateRule", "update rule"},
                                                    {"UpdateEvalRule", "update eval rule"},
                                                    {"UpdateAttackGroup", "update attack group"},
                                                    {"UpdateEvalGroup", "update eval group"}};
  for (const RawUpdate& u : rawUpdates()) {
    SCOPED_TRACE(u.name);
    Fake l("{}", 200);
    ASSERT_TRUE(l.ok());
    base::error err = u.send(l.Client(), base::Background(), base::json::RawMessage("{\"a\":"));
    EXPECT_TRUE(base::Is(err, session::ErrEncodeInput)) << base::Text(err);
    EXPECT_EQ(base::Text(err).rfind(words.at(u.name) + " request failed: marshaling input: ", 0),
              0u)
        << base::Text(err);
    EXPECT_TRUE(l.Sent().empty());
  }
}

}  // namespace
}  // namespace appsec::testing
