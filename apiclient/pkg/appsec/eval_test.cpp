// The evaluation operations on the wire: the mode record, the evaluation command, the rules,
// groups and penalty box under evaluation, and their filters.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

// Checks the evaluation calls against a fake that gives canned answers and records what was sent.
// evalCases builds one OpCase per operation, pairing the expected request with an answer and a
// check of the decoded result, and the suite instantiation hands the list to OperationTest. The
// tests after it set up their own Fake for what a single case does not show: list filters, paired
// operations that send equal requests, actions refused before sending, and a 204 answer. OnPolicy
// wraps each request made there, so those tests set only the members they are about.
constexpr char kEvalRuleBlank[] =
    "struct validation: ConfigID: cannot be blank; PolicyID: cannot be blank; RuleID: cannot be "
    "blank; Version: cannot be blank.";
// The blank fields are listed in alphabetical order, so Action comes first. A penalty box update
// has no RuleID but does need an Action, which the rule text above does not ask for.
constexpr char kActionBlank[] =
    "struct validation: Action: cannot be blank; ConfigID: cannot be blank; PolicyID: cannot be "
    "blank; Version: cannot be blank.";
// Expected on the rule and group reads, single and list alike; the mode and penalty box reads are
// expected without it.
const std::map<std::string, std::string> kEvalWithConditions = {
    {"includeConditionException", "true"}};

constexpr char kEvalMode[] =
    R"({"current":"KRS 1.0","mode":"KRS","eval":"enabled","evaluating":"KRS 2.0",)"
    R"("expires":"2026-12-31T00:00:00Z"})";
// Rule 1 is listed twice on purpose: a filter on its identifier must return both entries, 3
// entries in all when unfiltered.
constexpr char kEvalRules[] =
    R"({"evalRuleActions":[{"id":1,"action":"alert"},{"id":2,"action":"deny"},)"
    R"({"id":1,"action":"none","conditionException":{}}]})";
constexpr char kEvalGroups[] =
    R"({"attackGroupActions":[{"group":"SQL","action":"alert"},{"group":"XSS","action":"deny"}]})";

// Shared by GetEval and GetEvals, which read the same record.
void expectMode(const GetEvalResponse& out) {
  EXPECT_EQ(out.Current, "KRS 1.0");
  EXPECT_EQ(out.Evaluating, "KRS 2.0");
  EXPECT_EQ(out.Expires, "2026-12-31T00:00:00Z");
}

std::vector<OpCase> evalCases() {
  std::vector<OpCase> c;
  // Filled in so that the case would notice if they leaked into the request: want names only a
  // method and a path.
  GetEvalRequest withMode;  // members the read never sends
  withMode.Current = "x";
  withMode.Mode = "y";
  withMode.Eval = "z";
  c.push_back(OnPolicyCase<GetEvalRequest, GetEvalResponse>(
      {.name = "GetEval", .want = {"GET", "/mode"}, .answer = kEvalMode, .words = "get eval"},
      &APPSEC::GetEval, withMode, &expectMode));
  c.push_back(OnPolicyCase<GetEvalsRequest, GetEvalsResponse>(
      {.name = "GetEvals", .want = {"GET", "/mode"}, .answer = kEvalMode, .words = "get evals"},
      &APPSEC::GetEvals, {}, [](const GetEvalsResponse& out) { expectMode(out); }));
  {
    // Current and Mode are set, yet the expected body holds eval alone, so neither may reach the
    // wire.
    UpdateEvalRequest req;
    req.Current = "KRS 1.0";
    req.Mode = "KRS";
    req.Eval = "START";
    c.push_back(OnPolicyCase<UpdateEvalRequest, UpdateEvalResponse>(
        {.name = "UpdateEval",
         .want = {"POST", "/eval", {}, R"({"eval":"START"})"},
         .statuses = {200, 201},
         .answer = R"({"current":"a","eval":"enabled","mode":"KRS"})",
         .words = "update eval"},
        &APPSEC::UpdateEval, req,
        [](const UpdateEvalResponse& out) { EXPECT_EQ(out.Eval, "enabled"); }));
    // Stopping is also a POST to /eval. The command comes from the request's Eval, not from
    // RemoveEval itself: with Eval left blank the body carries an empty command, as
    // PairsSendTheSameRequest shows.
    RemoveEvalRequest stop;
    stop.Mode = "KRS";
    stop.Eval = "STOP";
    c.push_back(OnPolicyCase<RemoveEvalRequest, RemoveEvalResponse>(
        {.name = "RemoveEval",
         .want = {"POST", "/eval", {}, R"({"eval":"STOP"})"},
         .statuses = {200, 201},
         .answer = R"({"current":"a","eval":"disabled","mode":"KRS"})",
         .words = "remove eval"},
        &APPSEC::RemoveEval, stop,
        [](const RemoveEvalResponse& out) { EXPECT_EQ(out.Eval, "disabled"); }));
  }
  // The rule number becomes the last path segment, and blankText lists RuleID because this read
  // cannot do without it.
  c.push_back(OnPolicyCase<GetEvalRuleRequest, GetEvalRuleResponse>(
      {.name = "GetEvalRule",
       .want = {"GET", "/eval-rules/950002", kEvalWithConditions},
       .answer = R"({"action":"alert","conditionException":{"exception":)"
                 R"({"headerCookieOrParamValues":["x"]}}})",
       .words = "get eval rule",
       .blankText = kEvalRuleBlank},
      &APPSEC::GetEvalRule, {{.RuleID = 950002}}, [](const GetEvalRuleResponse& out) {
        // ASSERT_TRUE returns from the lambda on failure, so the next line never dereferences a
        // missing condition or exception.
        ASSERT_TRUE(out.ConditionException && out.ConditionException->Exception);
        EXPECT_EQ(out.ConditionException->Exception->HeaderCookieOrParamValues,
                  std::vector<std::string>{"x"});
      }));
  // With no RuleID set nothing is filtered, and the repeated rule 1 is kept: 3 entries, not 2.
  c.push_back(OnPolicyCase<GetEvalRulesRequest, GetEvalRulesResponse>(
      {.name = "GetEvalRules",
       .want = {"GET", "/eval-rules", kEvalWithConditions},
       .answer = kEvalRules,
       .words = "get eval rules"},
      &APPSEC::GetEvalRules, {},
      [](const GetEvalRulesResponse& out) { EXPECT_EQ(out.Rules.size(), 3u); }));
  // The write goes to a longer path than the read. With no condition or exception set, the body is
  // the action alone.
  c.push_back(OnPolicyCase<UpdateEvalRuleRequest, UpdateEvalRuleResponse>(
      {.name = "UpdateEvalRule",
       .want = {"PUT", "/eval-rules/950002/action-condition-exception", {}, R"({"action":"deny"})"},
       .statuses = {200, 201},
       .answer = R"({"action":"deny"})",
       .words = "update eval rule",
       .blankText = kEvalRuleBlank},
      &APPSEC::UpdateEvalRule, {{.RuleID = 950002, .Action = "deny"}},
      [](const UpdateEvalRuleResponse& out) { EXPECT_EQ(out.Action, "deny"); }));
  // The evaluation group calls reuse the attack group request and response types; only the method
  // and the path set them apart.
  c.push_back(OnPolicyCase<GetAttackGroupRequest, GetAttackGroupResponse>(
      {.name = "GetEvalGroup",
       .want = {"GET", "/eval-groups/XSS", kEvalWithConditions},
       .answer = R"({"action":"deny"})",
       .words = "get eval group"},
      &APPSEC::GetEvalGroup, {.Group = "XSS"}, [](const GetAttackGroupResponse& out) {
        EXPECT_EQ(out.Action, "deny");
        // The answer has no conditionException key, which must read as empty rather than as an
        // error.
        EXPECT_TRUE(out.IsEmptyConditionException());
      }));
  c.push_back(OnPolicyCase<GetAttackGroupsRequest, GetAttackGroupsResponse>(
      {.name = "GetEvalGroups",
       .want = {"GET", "/eval-groups", kEvalWithConditions},
       .answer = kEvalGroups,
       .words = "get eval groups"},
      &APPSEC::GetEvalGroups, {},
      [](const GetAttackGroupsResponse& out) { EXPECT_EQ(out.AttackGroups.size(), 2u); }));
  // JsonPayloadRaw is not sent as the whole body: it is nested under conditionException beside the
  // action, so {"exception":{}} appears one level down.
  c.push_back(OnPolicyCase<UpdateAttackGroupRequest, UpdateAttackGroupResponse>(
      {.name = "UpdateEvalGroup",
       .want = {"PUT",
                "/eval-groups/XSS/action-condition-exception",
                {},
                R"({"action":"none","conditionException":{"exception":{}}})"},
       .statuses = {200, 201},
       .answer = R"({"action":"none"})",
       .words = "update eval group"},
      &APPSEC::UpdateEvalGroup,
      {.Group = "XSS",
       .Action = "none",
       .JsonPayloadRaw = base::json::RawMessage(R"({"exception":{}})")},
      [](const UpdateAttackGroupResponse& out) { EXPECT_EQ(out.Action, "none"); }));
  c.push_back(OnPolicyCase<GetPenaltyBoxRequest, GetPenaltyBoxResponse>(
      {.name = "GetEvalPenaltyBox",
       .want = {"GET", "/eval-penalty-box"},
       .answer = R"({"action":"alert","penaltyBoxProtection":true})",
       .words = "get eval penalty box"},
      &APPSEC::GetEvalPenaltyBox, {}, [](const GetPenaltyBoxResponse& out) {
        EXPECT_EQ(out.Action, "alert");
        EXPECT_TRUE(out.PenaltyBoxProtection);
      }));
  // PenaltyBoxProtection is never set here, yet the body must still carry it as false; leaving out
  // a false value would break this case.
  c.push_back(OnPolicyCase<UpdatePenaltyBoxRequest, UpdatePenaltyBoxResponse>(
      {.name = "UpdateEvalPenaltyBox",
       .want =
           {"PUT", "/eval-penalty-box", {}, R"({"action":"deny","penaltyBoxProtection":false})"},
       .statuses = {200, 201},
       .answer = R"({"action":"deny","penaltyBoxProtection":false})",
       .words = "update eval penalty box",
       .blankText = kActionBlank},
      &APPSEC::UpdateEvalPenaltyBox, {.Action = "deny"},
      [](const UpdatePenaltyBoxResponse& out) { EXPECT_EQ(out.Action, "deny"); }));
  return c;
}

// gtest needs parameter names that are unique within the suite and made of letters, digits or
// underscores, so a new case must not repeat a name.
INSTANTIATE_TEST_SUITE_P(Eval, OperationTest, ::testing::ValuesIn(evalCases()), CaseName);

TEST(EvalFilters, RulesByIdentifierAndGroupsByExactName) {
  Fake l(kEvalRules);
  ASSERT_TRUE(l.ok());
  // Both entries for rule 1 come back in the order of the answer, alert before none. The size is
  // asserted first because the lines after it index the list.
  auto [one, err] =
      l.Client().GetEvalRules(base::Background(), OnPolicy(GetEvalRulesRequest{{.RuleID = 1}}));
  ASSERT_EQ(err, nullptr) << TextOf(err);
  ASSERT_EQ(one.Rules.size(), 2u);
  EXPECT_EQ(one.Rules[0].Action, "alert");
  EXPECT_EQ(one.Rules[1].Action, "none");
  // An identifier that matches nothing gives an empty list and no error.
  auto [missing, merr] =
      l.Client().GetEvalRules(base::Background(), OnPolicy(GetEvalRulesRequest{{.RuleID = 3}}));
  ASSERT_EQ(merr, nullptr) << TextOf(merr);
  EXPECT_TRUE(missing.Rules.empty());

  // Replaces the canned answer, so the calls below read groups from the same fake.
  l.Answer(200, kEvalGroups);
  auto [xss, gerr] = l.Client().GetEvalGroups(base::Background(),
                                              OnPolicy(GetAttackGroupsRequest{.Group = "XSS"}));
  ASSERT_EQ(gerr, nullptr) << TextOf(gerr);
  ASSERT_EQ(xss.AttackGroups.size(), 1u);
  EXPECT_EQ(xss.AttackGroups[0].Action, "deny");
  // Group names are compared with case: "xss" does not match "XSS" and yields an empty list, again
  // without an error.
  auto [lower, lerr] = l.Client().GetEvalGroups(base::Background(),
                                                OnPolicy(GetAttackGroupsRequest{.Group = "xss"}));
  ASSERT_EQ(lerr, nullptr) << TextOf(lerr);
  EXPECT_TRUE(lower.AttackGroups.empty());
}

// The pairs differ only in their names: the same request and the same answer.
TEST(Eval, PairsSendTheSameRequest) {
  // One canned answer serves all four calls below, the two writes included.
  Fake l(kEvalMode);
  ASSERT_TRUE(l.ok());
  auto [eval, err] = l.Client().GetEval(base::Background(), OnPolicy(GetEvalRequest{}));
  auto [evals, serr] = l.Client().GetEvals(base::Background(), OnPolicy(GetEvalsRequest{}));
  ASSERT_EQ(err, nullptr);
  ASSERT_EQ(serr, nullptr);
  // Comparing the encoded text covers every encoded member at once and needs no equality operator
  // on the records.
  EXPECT_EQ(base::json::Marshal(eval).value, base::json::Marshal(evals).value);

  UpdateEvalRequest update;
  update.Eval = "";
  RemoveEvalRequest remove;
  ASSERT_EQ(l.Client().UpdateEval(base::Background(), OnPolicy(update)).err, nullptr);
  ASSERT_EQ(l.Client().RemoveEval(base::Background(), OnPolicy(remove)).err, nullptr);
  // Requests are recorded in call order: 0 and 1 are the reads, 2 and 3 the writes.
  auto sent = l.Sent();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].Path, sent[1].Path);
  EXPECT_EQ(sent[2].Path, sent[3].Path);
  EXPECT_EQ(sent[2].Body, R"({"eval":""})");  // an empty command is still sent
  EXPECT_EQ(sent[3].Body, sent[2].Body);
}

// "Deny" shows that the list is matched with case, since "deny" is accepted elsewhere.
TEST(EvalPenaltyBox, RefusesActionsOutsideTheList) {
  Fake l;
  ASSERT_TRUE(l.ok());
  for (const char* action : {"block", "Deny"}) {
    auto [out, err] = l.Client().UpdateEvalPenaltyBox(
        base::Background(), OnPolicy(UpdatePenaltyBoxRequest{.Action = action}));
    // The full text is compared, so Action must be the only complaint.
    EXPECT_EQ(TextOf(err), std::string("struct validation: Action: value '") + action +
                               "' is invalid. Must be one of: 'alert', 'deny' or 'none'.");
  }
  // Validation fails before anything goes out, so the fake has recorded no request.
  EXPECT_TRUE(l.Sent().empty());
}

TEST(EvalWrites, NoContentIsARefusal) {
  Fake l("", 204);
  ASSERT_TRUE(l.ok());
  // Left blank, since UpdateEval accepts an empty command. The other requests set just what their
  // validation needs, so that each call gets as far as the 204.
  UpdateEvalRequest update;
  std::vector<base::error> errs = {
      l.Client().UpdateEval(base::Background(), OnPolicy(update)).err,
      l.Client()
          .UpdateEvalRule(base::Background(), OnPolicy(UpdateEvalRuleRequest{{.RuleID = 1}}))
          .err,
      l.Client()
          .UpdateEvalGroup(base::Background(), OnPolicy(UpdateAttackGroupRequest{.Group = "g"}))
          .err,
      l.Client()
          .UpdateEvalPenaltyBox(base::Background(),
                                OnPolicy(UpdatePenaltyBoxRequest{.Action = "none"}))
          .err,
  };
  // The error must carry the status: a 204 is not among the statuses these writes accept, even
  // though it is a 2xx.
  for (const auto& err : errs) {
    EXPECT_TRUE(IsRefusal(err, 204));
  }
}

}  // namespace
}  // namespace appsec::testing
