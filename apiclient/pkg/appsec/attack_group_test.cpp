// The attack group operations on the wire and the attack group filter.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

// Both reads are expected to carry this query; the update expects none, shown by the empty braces
// in its case.
const std::map<std::string, std::string> kWithConditions = {{"includeConditionException", "true"}};

// "SQL" stands twice and "sql" once, so a filter on "SQL" that ignored case would keep three
// entries, not two. Only the third entry, "XSS", has a "conditionException".
constexpr char kGroups[] =
    R"({"attackGroupActions":[{"group":"SQL","action":"deny"},)"
    R"({"group":"sql","action":"alert"},)"
    R"({"group":"XSS","action":"none","conditionException":{"exception":)"
    R"({"specificHeaderCookieParamXmlOrJsonNames":[{"names":["a"],"selector":"ARGS"}]}}},)"
    R"({"group":"SQL","action":"none"}]})";

// Each case pairs the request that must go out with a canned answer and a check of the record
// decoded from it.
std::vector<OpCase> attackGroupCases() {
  std::vector<OpCase> c;
  // The answer fills only "advancedExceptions", so the check follows one nested key through two
  // optional levels.
  c.push_back(OnPolicyCase<GetAttackGroupRequest, GetAttackGroupResponse>(
      {.name = "GetAttackGroup",
       .want = {"GET", "/attack-groups/SQL", kWithConditions},
       .answer = R"({"action":"deny","conditionException":{"advancedExceptions":)"
                 R"({"conditionOperator":"AND"}}})",
       .words = "get attack group"},
      &APPSEC::GetAttackGroup, {.Group = "SQL"}, [](const GetAttackGroupResponse& out) {
        EXPECT_EQ(out.Action, "deny");
        // A failed ASSERT leaves the lambda here, so the next line does not dereference an
        // optional without a value.
        ASSERT_TRUE(out.ConditionException && out.ConditionException->AdvancedExceptionsList);
        EXPECT_EQ(out.ConditionException->AdvancedExceptionsList->ConditionOperator, "AND");
        EXPECT_FALSE(out.IsEmptyConditionException());
      }));
  c.push_back(OnPolicyCase<GetAttackGroupsRequest, GetAttackGroupsResponse>(
      {.name = "GetAttackGroups",
       .want = {"GET", "/attack-groups", kWithConditions},
       .answer = kGroups,
       .words = "get attack groups"},
      &APPSEC::GetAttackGroups, {}, [](const GetAttackGroupsResponse& out) {
        ASSERT_EQ(out.AttackGroups.size(), 4u);  // no group named: every group
        // Index 2 is the "XSS" entry; the presence check comes first because the next line
        // dereferences the optional.
        ASSERT_TRUE(out.AttackGroups[2].ConditionException);
        EXPECT_TRUE(out.AttackGroups[2].ConditionException->Exception.has_value());
      }));
  // The expected body holds the caller's document unchanged under "conditionException", even its
  // empty "exception" object. Both 200 and 201 must count as success.
  c.push_back(OnPolicyCase<UpdateAttackGroupRequest, UpdateAttackGroupResponse>(
      {.name = "UpdateAttackGroup",
       .want = {"PUT",
                "/attack-groups/SQL/action-condition-exception",
                {},
                R"({"action":"alert","conditionException":{"exception":{}}})"},
       .statuses = {200, 201},
       .answer = R"({"action":"alert"})",
       .words = "update attack group"},
      &APPSEC::UpdateAttackGroup,
      {.Group = "SQL",
       .Action = "alert",
       .JsonPayloadRaw = base::json::RawMessage(R"({"exception":{}})")},
      [](const UpdateAttackGroupResponse& out) { EXPECT_EQ(out.Action, "alert"); }));
  return c;
}

INSTANTIATE_TEST_SUITE_P(AttackGroups, OperationTest, ::testing::ValuesIn(attackGroupCases()),
                         CaseName);

// The fake's answer holds all four groups even though the request names one, so the narrowing has
// to happen in the client after decoding.
TEST(AttackGroupsFilter, ComparesGroupsExactly) {
  Fake l(kGroups);
  ASSERT_TRUE(l.ok());
  auto [sql, err] = l.Client().GetAttackGroups(base::Background(),
                                               OnPolicy(GetAttackGroupsRequest{.Group = "SQL"}));
  ASSERT_EQ(err, nullptr) << TextOf(err);
  ASSERT_EQ(sql.AttackGroups.size(), 2u);  // "sql" differs in case only, and is dropped
  EXPECT_EQ(sql.AttackGroups[0].Action, "deny");
  // The matches keep the order of the answer: "deny" comes from its first entry and "none" from
  // its fourth.
  EXPECT_EQ(sql.AttackGroups[1].Action, "none");

  // A group that matches nothing gives an empty list with a null error, so callers must look at
  // the list to learn that the group is absent.
  auto [none, nerr] = l.Client().GetAttackGroups(base::Background(),
                                                 OnPolicy(GetAttackGroupsRequest{.Group = "CMD"}));
  ASSERT_EQ(nerr, nullptr) << TextOf(nerr);
  EXPECT_TRUE(none.AttackGroups.empty());
}

// An empty group would put the request on the list's endpoint (or an empty segment): it is
// refused before anything is sent.
TEST(AttackGroups, EmptyGroupIsNotSent) {
  Fake l;
  ASSERT_TRUE(l.ok());
  auto [one, err] =
      l.Client().GetAttackGroup(base::Background(), OnPolicy(GetAttackGroupRequest{}));
  EXPECT_EQ(TextOf(err), "failed to create GetAttackGroup request: invalid path segment \"\"");
  auto [put, perr] =
      l.Client().UpdateAttackGroup(base::Background(), OnPolicy(UpdateAttackGroupRequest{}));
  EXPECT_EQ(TextOf(perr), "failed to create UpdateAttackGroup request: invalid path segment \"\"");
  // One check after both calls covers the read and the update: neither may have reached the wire.
  EXPECT_TRUE(l.Sent().empty());
}

// "action" is declared without omitempty and is written even when empty, while an empty
// JsonPayloadRaw drops its key. With neither set, the body is {"action":""}.
TEST(AttackGroups, UpdateSendsTheActionAloneWithoutADocument) {
  Fake l;
  ASSERT_TRUE(l.ok());
  ASSERT_EQ(
      l.Client()
          .UpdateAttackGroup(base::Background(), OnPolicy(UpdateAttackGroupRequest{.Group = "SQL"}))
          .err,
      nullptr);
  ASSERT_EQ(l.Sent().size(), 1u);
  EXPECT_EQ(l.Sent()[0].Body, R"({"action":""})");

  // 204 is not among the update's accepted statuses, 200 and 201, so an answer without a body must
  // come back as a refusal.
  l.Answer(204, "");
  auto [out, err] = l.Client().UpdateAttackGroup(
      base::Background(), OnPolicy(UpdateAttackGroupRequest{.Group = "SQL"}));
  EXPECT_TRUE(IsRefusal(err, 204));
}

// A missing key and a null both leave the optional without a value, while {} gives it one although
// no field inside is set.
TEST(AttackGroupResponse, EmptyConditionExceptionMeansAbsentOrNull) {
  for (auto [body, empty] :
       {std::pair{R"({"action":"deny"})", true}, std::pair{R"({"conditionException":null})", true},
        std::pair{R"({"conditionException":{}})", false}}) {
    // A new record for each row keeps a value decoded from one body out of the next check.
    GetAttackGroupResponse out;
    ASSERT_EQ(base::json::Unmarshal(body, out), nullptr) << body;
    EXPECT_EQ(out.IsEmptyConditionException(), empty) << body;
  }
}

}  // namespace
}  // namespace appsec::testing
