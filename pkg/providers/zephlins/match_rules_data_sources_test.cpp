// The eight match-rule data sources in process and through the test host: a configuration using
// every block of its type rendered as the rules' JSON, the identifier from the rules' names, and
// refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "pkg/providers/zephlins/suite_test.h"

namespace providers::zephlins::testing {
namespace {

// Runs the match-rule data sources end to end on JSON configurations and checks the rendered
// rules, the identifier and the error texts. One test walks a table of types, reads a single rule
// of each and compares the `json` attribute with the expected rule; the other feeds configurations
// that must fail at different stages. Both go through the fixture's `data` helper, and the suite
// is instantiated over the serving modes, so one expectation has to hold in each of them.
class MatchRuleData : public Suite {};

// Sets each attribute of a criteria block, some to empty text or false, so that the expected JSON
// shows which of those survive rendering. The value "a<b" is there for the escaping check further
// down.
const std::string kCriteria =
    R"({"match_type":"header","match_value":"","match_operator":"equals","case_sensitive":true,)"
    R"("negate":false,"check_ips":"","object_match_value":[{"name":"X-A","type":"object",)"
    R"("name_case_sensitive":true,"name_has_wildcard":false,"options":[{"value":["a<b"],)"
    R"("value_has_wildcard":true,"value_case_sensitive":false,"value_escaped":true}]}]})";
// The empty `match_value` and `check_ips` are gone and so is the false `value_case_sensitive`,
// while the false `negate` and `name_has_wildcard` stay. The one-element sets `object_match_value`
// and `options` become plain objects instead of arrays.
const std::string kCriteriaJSON =
    R"({"matchType":"header","matchOperator":"equals","caseSensitive":true,"negate":false,)"
    R"("objectMatchValue":{"name":"X-A","type":"object","nameCaseSensitive":true,)"
    R"("nameHasWildcard":false,"options":{"value":["a<b"],"valueHasWildcard":true,)"
    R"("valueEscaped":true}}})";

TEST_P(MatchRuleData, EveryTypeRendersItsRules) {
  struct Case {
    std::string type;
    std::string rule;  // the rule block
    std::string json;  // the rendered rule
  };
  // Each row probes something of its own. The redirector expects `useIncomingSchemeAndHost`, which
  // its input never sets: it comes with `use_relative_url` being "copy_scheme_hostname". The
  // segmentation row turns the texts "10" and "-3" into the numbers 10 and -3, and the API row
  // shows that an empty `object_match_value` set counts as none. The order matters, because the
  // layout check below picks the phased release row by index 3.
  const std::vector<Case> cases = {
      {"korvel_zephlins_edge_redirector_match_rule",
       R"({"name":"r","start":1,"end":2,"matches":[)" + kCriteria +
           R"(],"use_relative_url":"copy_scheme_hostname","status_code":301,"redirect_url":"/x",)"
           R"("match_url":"example.com","use_incoming_query_string":true,"disabled":true})",
       R"({"name":"r","type":"erMatchRule","start":1,"end":2,"matches":[)" + kCriteriaJSON +
           R"(],"useRelativeUrl":"copy_scheme_hostname","statusCode":301,"redirectURL":"/x",)"
           R"("matchURL":"example.com","useIncomingQueryString":true,)"
           R"("useIncomingSchemeAndHost":true,"disabled":true})"},
      {"korvel_zephlins_forward_rewrite_match_rule",
       R"({"name":"r","matches":[)" + kCriteria +
           R"(],"match_url":"u","disabled":false,"forward_settings":[{"origin_id":"o",)"
           R"("use_incoming_query_string":true,"path_and_qs":""}]})",
       R"({"name":"r","type":"frMatchRule","matches":[)" + kCriteriaJSON +
           R"(],"matchURL":"u","forwardSettings":{"useIncomingQueryString":true,"originId":"o"}})"},
      {"korvel_zephlins_audience_segmentation_match_rule",
       R"({"name":"r","matches":[{"match_type":"range","object_match_value":[{"type":"range",)"
       R"("value":["10","-3"]}]}],"forward_settings":[{"path_and_qs":"/p"}]})",
       R"({"name":"r","type":"asMatchRule","matches":[{"matchType":"range","caseSensitive":false,)"
       R"("negate":false,"objectMatchValue":{"type":"range","value":[10,-3]}}],)"
       R"("forwardSettings":{"pathAndQS":"/p"}})"},
      {"korvel_zephlins_phased_release_match_rule",
       R"({"name":"r","matches_always":true,"forward_settings":[{"origin_id":"o","percent":40}]})",
       R"({"name":"r","type":"cdMatchRule","forwardSettings":{"originId":"o","percent":40},)"
       R"("matchesAlways":true})"},
      {"korvel_zephlins_api_prioritization_match_rule",
       R"({"name":"r","matches":[{"match_type":"path","match_value":"/a&b",)"
       R"("object_match_value":[]}],"pass_through_percent":-1,"match_url":"u"})",
       R"({"name":"r","type":"apMatchRule","matches":[{"matchType":"path","matchValue":"/a&b",)"
       R"("caseSensitive":false,"negate":false}],"matchURL":"u","passThroughPercent":-1})"},
      {"korvel_zephlins_visitor_prioritization_match_rule",
       R"({"name":"r","matches":[{"match_type":"cookie","object_match_value":[{"type":"simple",)"
       R"("value":["a","b"]}]}],"pass_through_percent":12.5,"disabled":true})",
       R"({"name":"r","type":"vpMatchRule","matches":[{"matchType":"cookie","caseSensitive":false,)"
       R"("negate":false,"objectMatchValue":{"type":"simple","value":["a","b"]}}],)"
       R"("passThroughPercent":12.5,"disabled":true})"},
      {"korvel_zephlins_request_control_match_rule",
       R"({"name":"r","matches":[{"match_type":"clientip","match_value":"1.2.3.4",)"
       R"("check_ips":"CONNECTING_IP XFF_HEADERS"}],"allow_deny":"deny"})",
       R"({"name":"r","type":"igMatchRule","matches":[{"matchType":"clientip",)"
       R"("matchValue":"1.2.3.4","caseSensitive":false,"negate":false,)"
       R"("checkIPs":"CONNECTING_IP XFF_HEADERS"}],"allowDeny":"deny"})"},
      {"korvel_zephlins_application_load_balancer_match_rule",
       R"({"name":"r","id":42,"matches":[{"match_type":"range","check_ips":"XFF_HEADERS",)"
       R"("object_match_value":[{"type":"range","value":["1","100"]}]}],)"
       R"("forward_settings":[{"origin_id":"dc_1"}],"matches_always":true})",
       R"({"name":"r","type":"albMatchRule","id":42,"matches":[{"matchType":"range",)"
       R"("caseSensitive":false,"negate":false,"checkIPs":"XFF_HEADERS",)"
       R"("objectMatchValue":{"type":"range","value":[1,100]}}],"matchesAlways":true,)"
       R"("forwardSettings":{"originId":"dc_1"}})"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.type);
    Value got = data(tc.type).ReadOK(R"({"match_rules":[)" + tc.rule + "]}", tc.type);
    const std::string json = Str(got, "json");
    // Parsing without exceptions turns malformed output into a discarded value, which equals
    // nothing, so the comparison fails and prints the raw text. Comparing parsed values ignores
    // spacing and key order.
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    EXPECT_EQ(parsed, nlohmann::json::parse("[" + tc.json + "]")) << json;
    EXPECT_EQ(json.find('<'), std::string::npos) << json;
    EXPECT_EQ(json.find('&'), std::string::npos) << json;
  }
  // Two spaces a level; the identifier follows the rules' names only.
  Value one = data(cases[3].type).ReadOK(R"({"match_rules":[)" + cases[3].rule + "]}");
  // Compares the exact text, since the parsed comparison above cannot see indentation or key
  // order.
  EXPECT_EQ(Str(one, "json"),
            "[\n  {\n    \"name\": \"r\",\n    \"type\": \"cdMatchRule\",\n    "
            "\"forwardSettings\": {\n      \"originId\": \"o\",\n      \"percent\": 40\n    },\n"
            "    \"matchesAlways\": true\n  }\n]");
  // The SHA-1, in hex, of "id:r": the fixed start "id", then a colon and the name of the single
  // rule.
  EXPECT_EQ(Str(one, "id"), "46aa0cf7882087ff64da4f110a319753662e5dd3");
}

TEST_P(MatchRuleData, RefusalsCarryTheirTexts) {
  auto& er = data("korvel_zephlins_edge_redirector_match_rule");
  EXPECT_EQ(er.ReadError("{}").first, "value not found: match_rules");
  // An empty criteria block passes the reader's parsing, with no match value and no object match
  // value, and is stopped only by the check of the finished rules. That is why the text below
  // names the fields by path and lacks the "'match_rules' - " prefix.
  auto ap = data("korvel_zephlins_api_prioritization_match_rule")
                .ReadError(R"({"match_rules":[{"pass_through_percent":5,"matches":[{}]}]})");
  EXPECT_EQ(ap.first,
            "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchValue: cannot be blank when "
            "ObjectMatchValue is blank\n\t\tObjectMatchValue: cannot be blank when MatchValue is "
            "blank\n\t}\n}");
  auto range = data("korvel_zephlins_application_load_balancer_match_rule")
                   .ReadError(R"({"match_rules":[{"forward_settings":[{"origin_id":"o"}],)"
                              R"("matches":[{"object_match_value":[{"type":"range",)"
                              R"("value":["1.5"]}]}]}]})");
  // This failure arises while the rule is being built, before the rules are checked, so it carries
  // the prefix. The number parser stops at the point in "1.5" and refuses the rest.
  EXPECT_EQ(range.first,
            "'match_rules' - cannot parse 1.5 value as an integer: strconv.ParseInt: parsing "
            "\"1.5\": invalid syntax");
  auto regex = data("korvel_zephlins_phased_release_match_rule")
                   .Read(R"({"match_rules":[{"forward_settings":[{"origin_id":"o","percent":1}],)"
                         R"("matches":[{"match_type":"regex","match_value":"x"}]}]})");
  // An assertion, not an expectation, because the next line indexes the first error.
  ASSERT_EQ(regex.errors().size(), 1u);
  // A result of 0 from `rfind` with start 0 means the text begins with this prefix; the rest of
  // the list of match types is left open.
  EXPECT_EQ(regex.errors()[0].rfind("expected match_type to be one of ['header', ", 0), 0u)
      << regex.errors()[0];
}

INSTANTIATE_TEST_SUITE_P(Serving, MatchRuleData, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::zephlins::testing
