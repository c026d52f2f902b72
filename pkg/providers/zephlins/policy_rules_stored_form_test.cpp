// The policy's match rules as users write them (keys the records leave out when empty, keys they
// always write left out, zero values, empty lists, members no record has): applied once, they
// plan nothing more, and no new version; a changed value still plans, applies and settles; a
// text the records refuse keeps its errors; states the current read wrote plan nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg/providers/zephlins/suite_test.h"

namespace providers::zephlins::testing {
namespace {

constexpr char kRulesPolicy[] = "korvel_zephlins_policy";

std::string rulesPolicyConfig(const std::string& code, const std::string& rules) {
  return R"({"name":"p1","zephlin_code":")" + code + R"(","group_id":"grp_1","match_rules":)" +
         quoted(rules) + "}";
}

class PolicyRulesStoredForm : public ServedSuite {
 protected:
  ResourceHarness& r() { return res(kRulesPolicy); }
};

struct StoredFormCase {
  const char* name;
  const char* code;
  std::string rules;    // as a user writes them
  std::string changed;  // the same with one value changed
};

const std::vector<StoredFormCase>& storedFormCases() {
  static const std::vector<StoredFormCase> cases = {
      {"edge redirector with zeros, false and empty texts, without the query and host flags", "ER",
       R"([{"name":"r1","type":"erMatchRule","start":0,"end":0,"id":0,"disabled":false,)"
       R"("matchURL":"","matches":[{"matchType":"path","matchValue":"/a",)"
       R"("matchOperator":"equals"}],"statusCode":301,"redirectURL":"/b"}])",
       R"([{"name":"r1","type":"erMatchRule","start":0,"end":0,"id":0,"disabled":false,)"
       R"("matchURL":"","matches":[{"matchType":"path","matchValue":"/a",)"
       R"("matchOperator":"equals"}],"statusCode":301,"redirectURL":"/c"}])"},
      {"edge redirector whose object match values leave out what the records always write", "ER",
       R"([{"type":"erMatchRule","statusCode":302,"redirectURL":"/b","useRelativeUrl":"",)"
       R"("matches":[{"matchType":"query","objectMatchValue":{"type":"object","name":"q",)"
       R"("options":{"value":["x"],"valueHasWildcard":false,"valueEscaped":false}}},)"
       R"({"matchType":"header","checkIPs":"","objectMatchValue":{"type":"simple",)"
       R"("value":["h"]}}]}])",
       R"([{"type":"erMatchRule","statusCode":302,"redirectURL":"/b","useRelativeUrl":"",)"
       R"("matches":[{"matchType":"query","objectMatchValue":{"type":"object","name":"q",)"
       R"("options":{"value":["y"],"valueHasWildcard":false,"valueEscaped":false}}},)"
       R"({"matchType":"header","checkIPs":"","objectMatchValue":{"type":"simple",)"
       R"("value":["h"]}}]}])"},
      {"forward rewrite with empty and false forward settings", "FR",
       R"([{"type":"frMatchRule","name":"f","matches":[{"matchType":"path","matchValue":"/x",)"
       R"("negate":false}],"forwardSettings":{"pathAndQS":"/y","useIncomingQueryString":false,)"
       R"("originId":""}}])",
       R"([{"type":"frMatchRule","name":"f","matches":[{"matchType":"path","matchValue":"/x",)"
       R"("negate":false}],"forwardSettings":{"pathAndQS":"/z","useIncomingQueryString":false,)"
       R"("originId":""}}])"},
      {"audience segmentation without forward settings", "AS",
       R"([{"type":"asMatchRule","matchURL":"/s","disabled":false,"matches":[]}])",
       R"([{"type":"asMatchRule","matchURL":"/t","disabled":false,"matches":[]}])"},
      {"phased release with matchesAlways false and no criteria", "CD",
       R"([{"type":"cdMatchRule","matchesAlways":false,"matchURL":"/p","matches":[],)"
       R"("forwardSettings":{"originId":"o1","percent":10}}])",
       R"([{"type":"cdMatchRule","matchesAlways":false,"matchURL":"/p","matches":[],)"
       R"("forwardSettings":{"originId":"o1","percent":20}}])"},
      {"request control with an empty list of criteria", "IG",
       R"([{"type":"igMatchRule","matchesAlways":true,"allowDeny":"allow","matches":[],)"
       R"("disabled":false}])",
       R"([{"type":"igMatchRule","matchesAlways":true,"allowDeny":"deny","matches":[],)"
       R"("disabled":false}])"},
      {"API prioritization with a percent written as a fraction", "AP",
       R"([{"type":"apMatchRule","passThroughPercent":50.0,"matchURL":"/q","disabled":false}])",
       R"([{"type":"apMatchRule","passThroughPercent":12.5,"matchURL":"/q","disabled":false}])"},
      {"visitor prioritization with empty options", "VP",
       R"([{"type":"vpMatchRule","name":"v","passThroughPercent":-1,"matches":[{"matchType":)"
       R"("header","objectMatchValue":{"type":"object","name":"h","options":{}}}]}])",
       R"([{"type":"vpMatchRule","name":"v","passThroughPercent":100,"matches":[{"matchType":)"
       R"("header","objectMatchValue":{"type":"object","name":"h","options":{}}}]}])"},
      {"application load balancer without matchesAlways, with a range", "ALB",
       R"([{"type":"albMatchRule","forwardSettings":{"originId":"alb_1"},"matches":[{)"
       R"("matchType":"range","objectMatchValue":{"type":"range","value":[1,5]}}]}])",
       R"([{"type":"albMatchRule","forwardSettings":{"originId":"alb_1"},"matches":[{)"
       R"("matchType":"range","objectMatchValue":{"type":"range","value":[1,6]}}]}])"},
      {"members no record has, the platform's own among them", "ER",
       R"([{"type":"erMatchRule","statusCode":307,"redirectURL":"/x","location":"/mine",)"
       R"("zuqRuleId":7,"comment":"kept by nobody"}])",
       R"([{"type":"erMatchRule","statusCode":308,"redirectURL":"/x","location":"/mine",)"
       R"("zuqRuleId":7,"comment":"kept by nobody"}])"},
      {"an empty list", "ER", "[]",
       R"([{"type":"erMatchRule","statusCode":301,"redirectURL":"/x"}])"},
      {"null", "ER", "null", R"([{"type":"erMatchRule","statusCode":301,"redirectURL":"/x"}])"},
  };
  return cases;
}

TEST_P(PolicyRulesStoredForm, AppliedOnceThenNothingMore) {
  for (const auto& c : storedFormCases()) {
    SCOPED_TRACE(c.name);
    fake().Reset();
    // Each apply reads and plans again: no change, so no new version either.
    Value state = r().Run({{.name = "create",
                            .config = rulesPolicyConfig(c.code, c.rules),
                            .state = {{"version", "1"}}}});
    const auto written = api().Requests().size();
    r().ExpectNoChange(r().Read(state, "refresh"), r().Config(rulesPolicyConfig(c.code, c.rules)),
                       "after a refresh");
    EXPECT_EQ(api().Requests().size(), written + 2) << "a refresh reads, a plan sends nothing";

    auto planned = r().Plan(state, r().Config(rulesPolicyConfig(c.code, c.changed)), "changed");
    ASSERT_EQ(planned.errors(), std::vector<std::string>{});
    EXPECT_EQ(Str(planned.value, "version"), "<unknown>");
    EXPECT_EQ(Str(planned.value, "warnings"), "<unknown>");
    state = r().Run({{.name = "changed value applied",
                      .config = rulesPolicyConfig(c.code, c.changed),
                      .state = {{"version", "1"}}}},
                    state);
    EXPECT_NE(Str(state, "match_rules"), "");
    // And back: the first document is a change from the second.
    r().Run({{.name = "first document again", .config = rulesPolicyConfig(c.code, c.rules)}},
            state);
  }
}

// The configured text stands through the apply and refreshes while the platform holds the same
// rules; the read that completes an import stores the records' encoding, as the build before
// this one stored every read: the platform's own members gone, keys in the records' order, every
// key the records always write.
TEST_P(PolicyRulesStoredForm, TheReadStoresTheRecordsEncoding) {
  const auto& c = storedFormCases().front();
  const Value config = r().Config(rulesPolicyConfig(c.code, c.rules));
  Value state = r().Run({{.name = "create", .config = rulesPolicyConfig(c.code, c.rules)}});
  EXPECT_EQ(Str(state, "match_rules"), c.rules);
  EXPECT_EQ(Str(r().Read(state, "refresh"), "match_rules"), c.rules);
  const Value imported = r().Import("p1", "import");
  r().ExpectNoChange(imported, config, "imported");
  EXPECT_EQ(Str(imported, "match_rules"), R"([
  {
    "name": "r1",
    "type": "erMatchRule",
    "matches": [
      {
        "matchType": "path",
        "matchValue": "/a",
        "matchOperator": "equals",
        "caseSensitive": false,
        "negate": false
      }
    ],
    "statusCode": 301,
    "redirectURL": "/b",
    "useIncomingQueryString": false,
    "useIncomingSchemeAndHost": false
  }
])");
  EXPECT_TRUE(fake().Version(100, 1)["matchRules"][0].contains("location"));
}

// A group configured with its prefix stands as configured while the platform's group stays the
// same; an import stores the platform's bare number, and so did the build before this one: the
// prefixed configuration plans nothing over either.
TEST_P(PolicyRulesStoredForm, APrefixedGroupStandsAsConfigured) {
  const auto& c = storedFormCases().front();
  Value state = r().Run({{.name = "create",
                          .config = rulesPolicyConfig(c.code, c.rules),
                          .state = {{"group_id", "grp_1"}}}});
  EXPECT_EQ(Str(r().Read(state, "refresh"), "group_id"), "grp_1");
  // A change of name sends the group bare, as before.
  const std::string renamed = R"({"name":"p2","zephlin_code":")" + std::string(c.code) +
                              R"(","group_id":"grp_1","match_rules":)" + quoted(c.rules) + "}";
  api().Reset();
  state = r().Run(
      {{.name = "renamed", .config = renamed, .state = {{"group_id", "grp_1"}, {"name", "p2"}}}},
      state);
  const auto puts = api().RequestsTo("PUT", kPolicies + "/100");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(puts[0].Body)["groupId"], 1);

  const Value imported = r().Import("p2", "import");
  EXPECT_EQ(Str(imported, "group_id"), "1");
  r().ExpectNoChange(imported, r().Config(renamed), "imported");

  nlohmann::json raw = nlohmann::json::parse(korvel::testing::JSONOf(state));
  raw["group_id"] = "1";
  auto upgraded = r().Upgrade(0, raw.dump());
  ASSERT_EQ(Errors(upgraded.diagnostics), std::vector<std::string>{});
  const Value earlier = r().Decode(upgraded.upgraded_state);
  r().ExpectNoChange(earlier, r().Config(renamed), "the earlier state");
  const Value refreshed = r().Read(earlier, "the earlier state refreshed");
  EXPECT_EQ(Str(refreshed, "group_id"), "1");
  r().ExpectNoChange(refreshed, r().Config(renamed), "the earlier state refreshed");
}

// A state the current read wrote, or one holding a text no read writes (compact, with the
// platform's members), upgraded as Terraform 0.13 and 1.x send it: planned against the
// configuration without a refresh and after one, nothing changes.
TEST_P(PolicyRulesStoredForm, EarlierStatesPlanNothing) {
  const auto& c = storedFormCases().front();
  const std::string everyKey =
      R"([{"name":"r1","type":"erMatchRule","matches":[{"matchType":"path","matchValue":"/a",)"
      R"("matchOperator":"equals","caseSensitive":false,"negate":false}],"statusCode":301,)"
      R"("redirectURL":"/b","useIncomingQueryString":false,"useIncomingSchemeAndHost":false}])";
  Value made = r().Run({{.name = "create", .config = rulesPolicyConfig(c.code, c.rules)}});
  struct Earlier {
    const char* name;
    std::string stored;
  };
  const std::vector<Earlier> earlier = {
      {"as the read stores it", Str(made, "match_rules")},
      {"compact, with the platform's members",
       R"([{"location":"/l","zuqRuleId":9,"name":"r1","type":"erMatchRule","matches":[{)"
       R"("matchType":"path","matchValue":"/a","matchOperator":"equals","caseSensitive":false,)"
       R"("negate":false}],"statusCode":301,"redirectURL":"/b","useIncomingQueryString":false,)"
       R"("useIncomingSchemeAndHost":false}])"},
  };
  for (const auto& e : earlier) {
    SCOPED_TRACE(e.name);
    nlohmann::json raw = nlohmann::json::parse(korvel::testing::JSONOf(made));
    raw["match_rules"] = e.stored;
    auto upgraded = r().Upgrade(0, raw.dump());
    ASSERT_EQ(Errors(upgraded.diagnostics), std::vector<std::string>{});
    const Value state = r().Decode(upgraded.upgraded_state);
    for (const std::string& rules : {c.rules, everyKey}) {
      const Value config = r().Config(rulesPolicyConfig(c.code, rules));
      r().ExpectNoChange(state, config, "without a refresh");
      r().ExpectNoChange(r().Read(state, "refresh"), config, "after a refresh");
    }
  }
}

// What the records refuse is compared as written and refused at apply with the decoder's texts.
TEST_P(PolicyRulesStoredForm, RefusedDocumentsKeepTheirErrors) {
  const auto& c = storedFormCases().front();
  EXPECT_EQ(r().PlanAndApplyErrors(r().Null(), r().Config(rulesPolicyConfig("ER", "[{}]")),
                                   "create without a type"),
            std::vector<std::string>{"unmarshalling match rules JSON: unmarshalling MatchRules: "
                                     "match rule entry should contain 'type' field"});
  Value state = r().Run({{.name = "create", .config = rulesPolicyConfig(c.code, c.rules)}});
  const std::string unsupported = R"([{"type":"xxMatchRule","statusCode":301}])";
  auto planned = r().Plan(state, r().Config(rulesPolicyConfig("ER", unsupported)), "unsupported");
  ASSERT_EQ(planned.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(planned.value, "version"), "<unknown>");
  EXPECT_EQ(r().PlanAndApplyErrors(state, r().Config(rulesPolicyConfig("ER", unsupported)),
                                   "update with an unsupported type"),
            std::vector<std::string>{
                "unmarshalling MatchRules: unsupported match rule type: xxMatchRule"});
  // A kind the criteria refuse: an edge redirector's range.
  const std::string range =
      R"([{"type":"erMatchRule","statusCode":301,"redirectURL":"/b","matches":[{)"
      R"("matchType":"path","objectMatchValue":{"type":"range","value":[1]}}]}])";
  EXPECT_EQ(r().PlanAndApplyErrors(state, r().Config(rulesPolicyConfig("ER", range)),
                                   "update with a range"),
            std::vector<std::string>{"unmarshalling MatchRules: unmarshalling MatchCriteriaER: "
                                     "objectMatchValue has unexpected type: 'range'"});
}

INSTANTIATE_TEST_SUITE_P(Serving, PolicyRulesStoredForm, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::zephlins::testing
