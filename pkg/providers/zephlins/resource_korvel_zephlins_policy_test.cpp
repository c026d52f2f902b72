// The policy resource in process and through the test host: rules from JSON, their comparison,
// versions written in place or anew, import by name, the code's letter case and a description
// alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg/providers/zephlins/suite_test.h"

namespace providers::zephlins::testing {
namespace {

constexpr char kPolicyType[] = "korvel_zephlins_policy";

const std::string kRule =
    R"({"name":"r1","type":"erMatchRule","matches":[{"matchType":"path","matchValue":"/a",)"
    R"("matchOperator":"equals","caseSensitive":false,"negate":false}],"statusCode":301,)"
    R"("redirectURL":"/b","useIncomingQueryString":false,"useIncomingSchemeAndHost":false})";
// The same rule with its members in another order and a number written otherwise.
const std::string kReordered =
    R"({"useIncomingSchemeAndHost":false,"useIncomingQueryString":false,"redirectURL":"/b",)"
    R"("statusCode":3.01e2,"matches":[{"negate":false,"caseSensitive":false,"matchOperator":)"
    R"("equals","matchValue":"/a","matchType":"path"}],"type":"erMatchRule","name":"r1"})";

std::string policyConfig(const std::string& rules, const std::string& extra = "") {
  return R"({"name":"p1","zephlin_code":"ER","group_id":"grp_1","match_rules":)" +
         quoted("[" + rules + "]") + extra + "}";
}

class Policy : public Suite {
 protected:
  ResourceHarness& r() { return res(kPolicyType); }
};

TEST_P(Policy, LifeWithRulesFromJSON) {
  const std::string p = kPolicies + "/100";
  Value state = r().Run({{
      .name = "create",
      .config = policyConfig(kRule),
      .state = {{"id", "100"},
                {"version", "1"},
                {"zephlin_id", "0"},
                {"zephlin_code", "ER"},
                {"group_id", "grp_1"},
                {"match_rules", "[" + kRule + "]"},
                {"warnings", ""}},
      .requests = std::vector<std::string>{"POST " + kPolicies, "PUT " + p + "/versions/1",
                                           "GET " + p, "GET " + p + "/versions/1"},
  }});
  EXPECT_EQ(bodies("POST", kPolicies),
            std::vector<std::string>{R"({"name":"p1","zephlinId":0,"groupId":1})"});
  EXPECT_EQ(fake().Version(100, 1)["matchRules"][0]["statusCode"], 301);

  r().ExpectNoChange(state, r().Config(policyConfig(kReordered)), "reordered JSON");

  std::string changed = kRule;
  changed.replace(changed.find("301"), 3, "302");
  state = r().Run(
      {{.name = "a rule changed", .config = policyConfig(changed), .state = {{"version", "1"}}}},
      state);
  EXPECT_EQ(fake().Version(100, 1)["matchRules"][0]["statusCode"], 302);

  api().Reset();
  Value imported = r().Import("p1", "import by name");
  EXPECT_EQ(Str(imported, "id"), "100");
  EXPECT_EQ(Str(imported, "version"), "1");
  EXPECT_EQ(Str(imported, "group_id"), "1");
  r().ExpectNoChange(imported, r().Config(policyConfig(changed)), "after import");

  api().Reset();
  r().Run({{.name = "destroy",
            .destroy = true,
            .requests = std::vector<std::string>{"GET " + p + "/versions",
                                                 "DELETE " + p + "/versions/1", "DELETE " + p}}},
          imported);
}

// A version written without a format gets the platform's ("1.0"): where the apply writes the
// version over a stored state without a format, the plan leaves the format to it; over the
// platform's, it keeps that.
TEST_P(Policy, AVersionWrittenWithoutAFormatGetsThePlatforms) {
  const Value described = r().Config(policyConfig(kRule, R"(,"description":"d")"));
  Value state = r().Run(
      {{.name = "create", .config = policyConfig(kRule), .state = {{"match_rule_format", "1.0"}}}});
  auto planned = r().Plan(state, described, "a description over the platform's format");
  ASSERT_EQ(planned.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(planned.value, "match_rule_format"), "1.0");

  nlohmann::json raw = nlohmann::json::parse(korvel::testing::JSONOf(state));
  raw["match_rule_format"] = "";
  auto upgraded = r().Upgrade(0, raw.dump());
  ASSERT_EQ(Errors(upgraded.diagnostics), std::vector<std::string>{});
  const Value without = r().Decode(upgraded.upgraded_state);
  r().ExpectNoChange(without, r().Config(policyConfig(kRule)), "nothing written");
  planned = r().Plan(without, described, "a description over no format");
  ASSERT_EQ(planned.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(planned.value, "match_rule_format"), "<unknown>");
  auto done = r().Change(without, described, "a description over no format");
  ASSERT_EQ(Errors(done.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(done.state, "match_rule_format"), "1.0");
  r().ExpectNoChange(done.state, described, "after the write");
}

TEST_P(Policy, ALowerCaseCodeAndADescriptionWithoutRules) {
  const std::string config =
      R"({"name":"p2","zephlin_code":"er","group_id":"1","description":"the first"})";
  Value state = r().Run({{.name = "create",
                          .config = config,
                          .state = {{"zephlin_code", "ER"}, {"description", "the first"}}}});
  // The description reached version 1, with no rules.
  EXPECT_EQ(bodies("PUT", kPolicies + "/100/versions/1"),
            std::vector<std::string>{R"({"description":"the first","matchRules":null,)"
                                     R"("deleted":false})"});
  r().ExpectNoChange(state, r().Config(config), "lower-case code");

  // Another policy type is another policy.
  auto out = r().Change(state,
                        r().Config(R"({"name":"p2","zephlin_code":"fr","group_id":"1",)"
                                   R"("description":"the first"})"),
                        "another type");
  EXPECT_EQ(out.replace, std::vector<std::string>{"zephlin_code"});
}

// A policy made without rules or description has no warnings stored yet; the write of a
// description later gives them, so the plan leaves them to the apply.
TEST_P(Policy, ADescriptionAddedLater) {
  r().Run({{.name = "create", .config = R"({"name":"p2","zephlin_code":"ER","group_id":"1"})"},
           {.name = "description added",
            .config = R"({"name":"p2","zephlin_code":"ER","group_id":"1","description":"d"})",
            .state = {{"description", "d"}, {"version", "1"}, {"warnings", ""}}}});
}

TEST_P(Policy, AnActivatedVersionGetsASuccessor) {
  int64_t id = fake().Seed("p3");
  Value state = r().Import("p3", "import");
  // Version 1 is active somewhere: the rules go to a new version.
  auto& activation = res("korvel_zephlins_policy_activation");
  activation.Run(
      {{.name = "activate",
        .config = R"({"policy_id":)" + std::to_string(id) +
                  R"(,"network":"staging","version":1,"associated_properties":["a"]})"}});
  state = r().Run({{.name = "rules on an activated version",
                    .config = R"({"name":"p3","zephlin_code":"ER","group_id":"1","match_rules":)" +
                              quoted("[" + kRule + "]") + "}",
                    .state = {{"version", "2"}}}},
                  state);
  EXPECT_EQ(api().RequestsTo("POST", kPolicies + "/" + std::to_string(id) + "/versions").size(),
            1u);
}

TEST_P(Policy, RefusedImportsAndConfigurations) {
  auto missing = r().ImportRaw("nobody");
  EXPECT_EQ(Errors(missing.diagnostics),
            std::vector<std::string>{"policy 'nobody' does not exist"});
  auto empty = r().ImportRaw("");
  EXPECT_EQ(Errors(empty.diagnostics), std::vector<std::string>{"policy name cannot be empty"});
  auto wrong = r().PlanAndApplyErrors(
      r().Null(), r().Config(R"({"name":"p","zephlin_code":"XX","group_id":"1"})"), "bad code");
  ASSERT_EQ(wrong.size(), 1u);
  EXPECT_EQ(wrong[0].rfind("expected zephlin_code to be one of", 0), 0u) << wrong[0];
  auto rules = r().PlanAndApplyErrors(
      r().Null(),
      r().Config(R"({"name":"p","zephlin_code":"ER","group_id":"1","match_rules":"[{}]"})"),
      "rules without a type");
  EXPECT_EQ(rules, std::vector<std::string>{"unmarshalling match rules JSON: unmarshalling "
                                            "MatchRules: match rule entry should contain 'type' "
                                            "field"});
}

// A policy's rules or description that another resource of the same apply makes, where the
// stored value is the empty text the unknown one reads as: the version they write is planned
// unknown.
TEST_P(Policy, ValuesKnownOnlyAtApply) {
  const std::string bare = R"({"name":"p1","zephlin_code":"ER","group_id":"grp_1"})";
  struct Case {
    std::string attr;
    std::string edited;
  };
  const std::vector<Case> cases = {
      {"match_rules", policyConfig(kRule)},
      {"description", R"({"name":"p1","zephlin_code":"ER","group_id":"grp_1","description":"d"})"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.attr);
    fake().Reset();
    Value state = r().Run({{.name = "create", .config = bare, .state = {{"version", "1"}}}});
    const Value edited = r().Config(tc.edited);
    auto done = r().ChangeWithUnknowns(state, WithUnknown(edited, {tc.attr}), edited, "edit");
    EXPECT_EQ(Errors(done.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(done.planned, "version"), "<unknown>");
    EXPECT_EQ(Str(done.state, "version"), "1");
    r().ExpectNoChange(r().Read(done.state, "read"), edited, "after the apply");
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, Policy, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::zephlins::testing
