// Match rules: one rule of every type through decoding and writing, the decoding failures,
// and the checks with their texts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/zephlins/errors.h"
#include "apiclient/pkg/zephlins/matchrules.h"
#include "apiclient/pkg/zephlins/versions.h"
#include "base/json/json.h"

namespace zephlins {
namespace {

// A gtest ASSERT needs a function returning void, so a failed decode is only recorded here and the
// caller still gets whatever was read. Callers that index into the rules therefore assert the size
// first.
MatchRules decode(std::string_view text) {
  MatchRules rules;
  auto err = rules.UnmarshalJSON(text);
  EXPECT_EQ(err, nullptr) << (err ? err->Text() : "");
  return rules;
}

// Writes through the json library rather than a method of MatchRules, so the tests see the same
// text as any caller that marshals the rules as part of something larger.
std::string encode(const MatchRules& rules) {
  auto [text, err] = base::json::Marshal(rules);
  EXPECT_EQ(err, nullptr);
  return text;
}

TEST(MatchRulesJSON, OneRuleOfEveryTypeRoundTrips) {
  const std::vector<std::string> golden = {
      R"({"name":"alb","type":"albMatchRule","start":1,"end":2,"id":3,"matches":[{"matchType":"range","caseSensitive":false,"negate":false,"objectMatchValue":{"type":"range","value":[1,5]}}],"matchURL":"/a","matchesAlways":true,"forwardSettings":{"originId":"dc_1"},"disabled":true})",
      R"({"name":"ap","type":"apMatchRule","matches":[{"matchType":"header","caseSensitive":true,"negate":false,"objectMatchValue":{"name":"X-H","type":"object","nameCaseSensitive":false,"nameHasWildcard":true,"options":{"value":["a","b"],"valueHasWildcard":true,"valueCaseSensitive":true,"valueEscaped":true}}}],"passThroughPercent":12.5})",
      R"({"name":"as","type":"asMatchRule","matches":[{"matchType":"path","matchValue":"/x","matchOperator":"equals","caseSensitive":false,"negate":true,"checkIPs":"XFF_HEADERS"}],"forwardSettings":{"pathAndQS":"/y?q=1","useIncomingQueryString":true,"originId":"o"}})",
      R"({"name":"cd","type":"cdMatchRule","forwardSettings":{"originId":"o","percent":50},"matchesAlways":true})",
      R"({"name":"er","type":"erMatchRule","useRelativeUrl":"none","statusCode":301,"redirectURL":"https://example.com/\u003cp\u003e?a=1\u0026b=2","matchURL":"example.com/a","useIncomingQueryString":false,"useIncomingSchemeAndHost":false})",
      R"({"name":"fr","type":"frMatchRule","matches":[{"matchType":"clientip","caseSensitive":false,"negate":false,"objectMatchValue":{"type":"simple","value":["1.2.3.4"]}}],"forwardSettings":{}})",
      R"({"name":"ig","type":"igMatchRule","matchesAlways":true,"allowDeny":"denybranded"})",
      R"({"name":"vp","type":"vpMatchRule","passThroughPercent":null})",
  };
  // Each rule runs alone in its own one-element array, because the decoder takes only a list and a
  // failure should point at a single rule.
  for (const auto& rule : golden) {
    SCOPED_TRACE(rule);
    auto rules = decode("[" + rule + "]");
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(encode(rules), "[" + rule + "]");
  }
  // The record is picked by the "type" text.
  auto rules = decode(
      R"([{"type":"cdMatchRule"},{"type":"igMatchRule","NAME":"n","unknown":1,"location":"/l"}])");
  // The type texts do not match the C++ names: cdMatchRule gives MatchRulePR and igMatchRule gives
  // MatchRuleRC. Renaming either side must leave the JSON text alone.
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<MatchRulePR>(rules.Rules()[0]));
  ASSERT_TRUE(std::holds_alternative<MatchRuleRC>(rules.Rules()[1]));
  // Field keys match without regard to case, so "NAME" fills Name. The "type" key is stricter: the
  // failure cases below refuse "Type".
  EXPECT_EQ(std::get<MatchRuleRC>(rules.Rules()[1]).Name, "n");
  // The unknown keys, "location" among them, are dropped without an error. Unset originId, percent
  // and allowDeny are still written, as "", 0 and "".
  EXPECT_EQ(encode(rules),
            R"([{"type":"cdMatchRule","forwardSettings":{"originId":"","percent":0}},)"
            R"({"name":"n","type":"igMatchRule","allowDeny":""}])");
}

// Reading null or [] leaves the rules unset, and unset rules are written as null. Only
// MatchRules::Empty() gives a list that is written as [], so a caller who wants to send an empty
// list has to start from it.
TEST(MatchRulesJSON, UnsetEmptyAndAppending) {
  EXPECT_EQ(encode(decode("null")), "null");
  EXPECT_EQ(encode(decode("[]")), "null");
  EXPECT_EQ(encode(MatchRules::Empty()), "[]");
  auto rules = decode(R"([{"type":"vpMatchRule"},{"type":"apMatchRule"}])");
  // A second decode into the same object adds to it: two rules are held, one is read, three
  // remain, and the new one stands last. Code that reuses a MatchRules must not expect the old
  // rules to be replaced.
  ASSERT_EQ(rules.UnmarshalJSON(R"([{"type":"erMatchRule"}])"), nullptr);
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<MatchRuleER>(rules.Rules()[2]));
  // A version's rules come through the same decoding.
  PolicyVersion v;
  ASSERT_EQ(base::json::Unmarshal(R"({"matchRules":[{"type":"frMatchRule"}]})", v), nullptr);
  EXPECT_EQ(v.MatchRules.size(), 1u);
}

TEST(MatchRulesJSON, DecodingFailuresNameTheRule) {
  struct Case {
    std::string input;
    std::string prefix;           // of the error's text
    const base::error* criteria;  // also recognised, when not null
  };
  // The inputs go from the outside in: the list itself, the "type" key, the rule's fields, then
  // the criteria. 4294967296 is 2^32, which would become 0 if cut to 32 bits, so it has to be
  // refused as a number that does not fit. A range value is already refused for erMatchRule while
  // decoding, before any Validate call.
  const std::vector<Case> cases = {
      {R"({"type":"erMatchRule"})", "unmarshalling MatchRules: ", nullptr},
      {R"([{"Type":"erMatchRule"}])",
       "unmarshalling MatchRules: match rule entry should contain 'type' field", nullptr},
      {R"([null])", "unmarshalling MatchRules: match rule entry should contain 'type' field",
       nullptr},
      {R"([{"type":1}])",
       "unmarshalling MatchRules: 'type' field on match rule entry should be a string", nullptr},
      {R"([{"type":"ERMatchRule"}])",
       "unmarshalling MatchRules: unsupported match rule type: ERMatchRule", nullptr},
      {R"([{"type":"erMatchRule","statusCode":"301"}])",
       "unmarshalling MatchRules: json: ", nullptr},
      {R"([{"type":"erMatchRule","statusCode":4294967296}])",
       "unmarshalling MatchRules: json: ", nullptr},
      {R"([{"type":"erMatchRule","matches":[{"objectMatchValue":{"type":"range","value":[1]}}]}])",
       "unmarshalling MatchRules: unmarshalling MatchCriteriaER: objectMatchValue has "
       "unexpected type: 'range'",
       nullptr},
      {R"([{"type":"asMatchRule","matches":[{"objectMatchValue":{"type":"simple","value":[1]}}]}])",
       "unmarshalling MatchRules: unmarshalling MatchCriteriaAS: json: ", nullptr},
      {R"([{"type":"frMatchRule","matches":[{"objectMatchValue":[1]}]}])",
       "unmarshalling MatchRules: unmarshalling MatchCriteriaFR: structure of objectMatchValue "
       "should be 'map', but was '[]interface {}'",
       nullptr},
      {R"([{"type":"vpMatchRule","matches":[{"objectMatchValue":{"value":["a"]}}]}])",
       "unmarshalling MatchRules: unmarshalling MatchCriteriaVP: objectMatchValue should "
       "contain 'type' field",
       nullptr},
      {R"([{"type":"apMatchRule","matches":[{"objectMatchValue":{"type":true}}]}])",
       "unmarshalling MatchRules: unmarshalling MatchCriteriaAP: 'type' should be a string",
       nullptr},
      {R"([{"type":"igMatchRule","matches":[{"negate":"yes"}]}])",
       "unmarshalling MatchRules: unmarshalling MatchCriteriaRC: json: ", nullptr},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.input);
    MatchRules rules;
    auto err = rules.UnmarshalJSON(tc.input);
    ASSERT_NE(err, nullptr);
    // rfind with position 0 can match only at the start, so this is a starts-with test. Texts
    // ending in "json: " are left open there because the rest comes from the json library.
    EXPECT_EQ(err->Text().rfind(tc.prefix, 0), 0u) << err->Text();
    EXPECT_TRUE(base::Is(err, ErrUnmarshallMatchRules));
    // Even when the text says "unmarshalling MatchCriteriaER", the criterion's error cannot be
    // found with base::Is once the rules have wrapped it. Callers of the rules can test for
    // ErrUnmarshallMatchRules only.
    EXPECT_FALSE(base::Is(err, ErrUnmarshallMatchCriteriaER));
  }
  // The rules before the failing element stay.
  MatchRules rules;
  // The {} in the middle has no type and stops the decoding, so the valid third rule is not read
  // and the size is 1, not 2. After an error the object may thus be partly filled.
  EXPECT_NE(rules.UnmarshalJSON(R"([{"type":"erMatchRule"},{},{"type":"erMatchRule"}])"), nullptr);
  EXPECT_EQ(rules.size(), 1u);
  // A criterion alone wraps its own error; null leaves the value absent; ranges only where
  // they are taken.
  MatchCriteriaALB alb;
  ASSERT_EQ(base::json::Unmarshal(R"({"objectMatchValue":{"type":"range","value":[1,5]}})", alb),
            nullptr);
  // As gives a null pointer when another type is held, so this assertion has to come before the
  // value is read through it.
  ASSERT_NE(alb.ObjectMatchValue.As<ObjectMatchValueRange>(), nullptr);
  EXPECT_EQ(alb.ObjectMatchValue.As<ObjectMatchValueRange>()->Value, (std::vector<int64_t>{1, 5}));
  MatchCriteriaER er;
  EXPECT_TRUE(
      base::Is(er.UnmarshalJSON(R"({"objectMatchValue":"x"})"), ErrUnmarshallMatchCriteriaER));
  // The same criterion is used again after the failed decode above, and a null object value must
  // leave it empty. The text below then has no objectMatchValue key at all.
  ASSERT_EQ(er.UnmarshalJSON(R"({"matchValue":"v","objectMatchValue":null})"), nullptr);
  EXPECT_TRUE(er.ObjectMatchValue.empty());
  EXPECT_EQ(base::json::Marshal(er).value,
            R"({"matchValue":"v","caseSensitive":false,"negate":false})");
}

// The text of the rules' check, with the given rules.
std::string checkText(std::vector<MatchRule> list) {
  // The rules are built in code, not decoded, so the checks also meet states that decoding
  // refuses, such as a range in an erMatchRule criterion.
  MatchRules rules = MatchRules::Empty();
  for (auto& r : list) rules.Add(std::move(r));
  auto err = rules.Validate();
  return err ? err->Text() : "";
}

template <class Criteria>
Criteria plain(std::string value = "v") {
  // MatchType stays empty on purpose. Whether that passes depends on the kind of criterion: it
  // does for MatchCriteriaVP and fails for MatchCriteriaFR.
  Criteria c;
  c.MatchValue = std::move(value);
  return c;
}

// The least an erMatchRule needs to pass. Cases start from it and spoil chosen fields, so the
// expected text holds only the problems they put in. Type is set by hand because a new rule has
// none.
MatchRuleER redirect() {
  MatchRuleER r;
  r.Type = "erMatchRule";
  r.StatusCode = 301;
  r.RedirectURL = "/x";
  return r;
}

TEST(MatchRulesCheck, FailuresAndTheirTexts) {
  struct Case {
    std::string name;
    MatchRule rule;
    std::string want;  // the lines of the rule at position 0; "" passes
  };
  // Takes the rule by value and returns the changed copy, so one lambda serves every rule type and
  // can be used inside the case list.
  auto withType = [](auto r, const char* type) {
    r.Type = type;
    return r;
  };
  MatchRuleER neither = redirect();
  neither.StatusCode = 300;
  neither.Matches = {MatchCriteriaER{}};
  MatchRuleER both = redirect();
  MatchCriteriaER bothValues = plain<MatchCriteriaER>();
  // With both values set only the clash is reported, and the object's own check is not run.
  bothValues.ObjectMatchValue = ObjectMatchValueSimple{.Type = "simple"};
  both.Matches = {bothValues};
  MatchRuleER rangeER = redirect();
  MatchCriteriaER ranged;
  ranged.ObjectMatchValue = ObjectMatchValueRange{.Type = "range"};
  rangeER.Matches = {ranged};
  MatchRuleALB rangeALB = withType(MatchRuleALB{}, "albMatchRule");
  // This rule must pass, so it needs the origin that albMatchRule requires. Without it the case
  // would fail for a reason unrelated to the range.
  rangeALB.ForwardSettings.OriginID = "o";
  MatchCriteriaALB albRanged;
  albRanged.ObjectMatchValue = ObjectMatchValueRange{.Type = "range"};
  rangeALB.Matches = {albRanged};
  MatchRulePR pr = withType(MatchRulePR{}, "cdMatchRule");
  pr.ForwardSettings = {.OriginID = "o", .Percent = 101};
  MatchRuleRC rc = withType(MatchRuleRC{}, "igMatchRule");
  rc.MatchesAlways = true;
  rc.AllowDeny = "DENY";
  // This criterion also lacks the match type its kind requires, yet the expected text has no line
  // for it: once matchesAlways forbids criteria, they are not checked one by one.
  rc.Matches = {plain<MatchCriteriaRC>()};
  MatchRuleAP ap = withType(MatchRuleAP{}, "apMatchRule");
  ap.PassThroughPercent = -1.5;
  MatchRuleVP vp = withType(MatchRuleVP{}, "vpMatchRule");
  vp.PassThroughPercent = 99.5;
  MatchCriteriaVP emptyType = plain<MatchCriteriaVP>();
  vp.Matches = {emptyType};
  MatchRuleFR fr = withType(MatchRuleFR{}, "frMatchRule");
  fr.ForwardSettings.PathAndQS = "/p";
  MatchCriteriaFR frType = plain<MatchCriteriaFR>();
  fr.Matches = {frType};
  MatchRuleAS as = withType(MatchRuleAS{}, "asMatchRule");
  as.ForwardSettings.PathAndQS = "/p";
  // 8193 is one more than the longest value allowed, which tests the edge of the limit.
  MatchCriteriaAS regex = plain<MatchCriteriaAS>(std::string(8193, 'x'));
  regex.MatchType = "regex";
  MatchCriteriaAS object;
  object.MatchType = "Path";
  // An object with neither name nor type. Its problems appear as Name and Type directly inside
  // Matches[1], with no ObjectMatchValue heading around them.
  object.ObjectMatchValue = ObjectMatchValueObject{};
  as.Matches = {regex, object};
  MatchRuleER relative = redirect();
  relative.UseRelativeURL = "absolute";
  relative.Start = -1;
  // Zero is the lowest time allowed, so End adds no line to the expected text while the -1 in
  // Start does.
  relative.End = 0;

  const std::vector<Case> cases = {
      {"a valid redirect", redirect(), ""},
      {"neither value, and a status outside the list", neither,
       "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchValue: cannot be blank when ObjectMatchValue "
       "is blank\n\t\tObjectMatchValue: cannot be blank when MatchValue is blank\n\t}\n\t"
       "StatusCode: value '300' is invalid. Must be one of: 301, 302, 303, 307 or 308\n}"},
      {"both values", both,
       "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchValue: must be blank when ObjectMatchValue is "
       "set\n\t\tObjectMatchValue: must be blank when MatchValue is set\n\t}\n}"},
      {"a range where only simple and object are taken", rangeER,
       "MatchRules[0]: {\n\tMatches[0]: {\n\t\tObjectMatchValue: type "
       "*zephlins.ObjectMatchValueRange is invalid. Must be one of: 'simple' or 'object'\n\t}\n}"},
      {"a range where it is taken", rangeALB, ""},
      {"another type's text", withType(MatchRuleALB{.ForwardSettings = {"o"}}, "erMatchRule"),
       "MatchRules[0]: {\n\tType: value 'erMatchRule' is invalid. Must be: 'albMatchRule'\n}"},
      {"no type, no origin", MatchRuleALB{},
       "MatchRules[0]: {\n\tForwardSettings.OriginID: cannot be blank\n\tType: cannot be "
       "blank\n}"},
      {"a percent over 100", pr,
       "MatchRules[0]: {\n\tForwardSettings.Percent: must be no greater than 100\n}"},
      {"criteria under matchesAlways, a capital DENY", rc,
       "MatchRules[0]: {\n\tAllowDeny: value 'DENY' is invalid. Must be one of: 'allow', 'deny' "
       "or 'denybranded'\n\tMatches: must be blank when 'matchesAlways' is set\n}"},
      {"a pass-through percent under -1", ap,
       "MatchRules[0]: {\n\tPassThroughPercent: must be no less than -1\n}"},
      {"a fraction and an empty match type that the visitor rule takes", vp, ""},
      {"an empty match type that forward rewrite refuses", fr,
       "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchType: cannot be blank\n\t}\n}"},
      {"a long value, a case-sensitive match type, an empty object", as,
       "MatchRules[0]: {\n\tMatches[0]: {\n\t\tMatchValue: the length must be between 1 and "
       "8192\n\t}\n\tMatches[1]: {\n\t\tMatchType: value 'Path' is invalid. Must be one of: "
       "'header', 'hostname', 'path', 'extension', 'query', 'range', 'regex', 'cookie', "
       "'deviceCharacteristics', 'clientip', 'continent', 'countrycode', 'regioncode', "
       "'protocol', 'method', 'proxy'\n\t\tName: cannot be blank\n\t\tType: cannot be "
       "blank\n\t}\n}"},
      {"a negative start, an unknown relative form", relative,
       "MatchRules[0]: {\n\tStart: must be no less than 0\n\tUseRelativeURL: value 'absolute' is "
       "invalid. Must be one of: 'none', 'copy_scheme_hostname', 'relative_url' or '' "
       "(empty)\n}"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // The whole text is compared, so a problem too many fails a case just as a missing one does.
    EXPECT_EQ(checkText({tc.rule}), tc.want);
  }
  EXPECT_EQ(checkText({}), "");
}

TEST(MatchRulesCheck, TheListItself) {
  // One rule over the limit. Every one of these empty rules is invalid too, but the length problem
  // is the only text expected, since the rules are not checked singly when the list is too long.
  std::vector<MatchRule> many(5001, MatchRule(MatchRuleER{}));
  EXPECT_EQ(checkText(many), "MatchRules: the length must be no more than 5000");
  // Twelve rules give positions of two digits. Positions are sorted as text, so "10" comes before
  // "2", and the test pins that order.
  std::vector<MatchRule> twelve(12, MatchRule(redirect()));
  twelve[2] = MatchRuleER{};
  twelve[10] = MatchRuleER{};
  const std::string text = checkText(twelve);
  EXPECT_LT(text.find("MatchRules[10]"), text.find("MatchRules[2]")) << text;
  // The version checks carry the list's text under its key.
  CreatePolicyVersionRequest req;
  req.MatchRules.Add(MatchRuleER{});
  auto err = req.Validate();
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text().rfind("MatchRules: MatchRules[0]: {\n", 0), 0u) << err->Text();
}

}  // namespace
}  // namespace zephlins
