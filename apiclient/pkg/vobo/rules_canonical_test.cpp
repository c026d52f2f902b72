#include "apiclient/pkg/vobo/rules_canonical.h"

#include <gtest/gtest.h>

#include <string>

#include "apiclient/pkg/vobo/rules.h"
#include "base/json/json.h"

namespace vobo {
namespace {

// What the records make of a text: their canonical encoding, or none when it does not decode.
std::optional<std::string> viaRecords(const std::string& text) {
  RulesUpdate doc;
  if (base::json::Unmarshal(text, doc)) return std::nullopt;
  auto [out, err] = base::json::Marshal(doc);
  if (err) return std::nullopt;
  return out;
}

// The include stores the indented form, made from the canonical text.
void expectIndentsAsTheRecords(const std::string& text, const std::string& canonical) {
  RulesUpdate doc;
  ASSERT_EQ(base::json::Unmarshal(text, doc), nullptr);
  auto [want, werr] = base::json::MarshalIndent(doc, "", "  ");
  auto [got, gerr] = base::json::Indent(canonical, "", "  ");
  ASSERT_EQ(werr, nullptr);
  ASSERT_EQ(gerr, nullptr);
  EXPECT_EQ(got, want) << text;
}

// The one-pass encoding, where it answers, is the records' encoding.
void expectAgrees(const std::string& text, bool answers) {
  auto quick = QuickCanonicalRules(text);
  EXPECT_EQ(quick.has_value(), answers) << text;
  if (!quick) return;
  auto records = viaRecords(text);
  ASSERT_TRUE(records.has_value()) << text;
  EXPECT_EQ(*quick, *records) << text;
  expectIndentsAsTheRecords(text, *quick);
}

TEST(QuickCanonicalRules, PlainTreesAreWrittenAsTheRecordsWriteThem) {
  const char* plain[] = {
      R"({"rules":{"name":"default"}})",
      R"({})",
      R"( { "comments" : "" , "rules" : { } } )",
      R"({"rules":{"options":{"is_secure":true},"name":"default","comments":"c",
          "criteriaMustSatisfy":"all","uuid":"u","templateUuid":"","templateLink":"l",
          "advancedOverride":"<xml>&","criteriaLocked":true,
          "customOverride":{"overrideId":"cbo_1","name":"o"},
          "behaviors":[{"name":"origin","options":{"z":1,"a":[1,2.50,-0,1e3,{"y":null,"b":true}],
                        "m":"x\u00e9\n\"\\\/\t\b\f\u2028<>&\ud83d\ude00"}},
                       {"options":null,"locked":true,"uuid":"b1","templateUuid":"t"},
                       {"name":"empty","options":{}}],
          "criteria":[{"name":"path","options":{"values":["/a/*"],"matchOperator":"MATCHES_ONE_OF"}}],
          "variables":[{"name":"PMUSER_A","value":"1","description":null,"hidden":true},
                       {"sensitive":true,"name":"PMUSER_B"}],
          "children":[{"name":"c1","children":[]},{"name":"c2","behaviors":[],"unknown":{"x":[1]}}]},
        "comments":"top é", "extra":[null,{"k":"v"}]})",
      R"({"rules":{"name":"n","options":{"is_secure":false},"criteriaLocked":false,
          "behaviors":[{"name":"b","locked":false,"options":{"n":123456789012345678901234567890}}]}})",
  };
  for (const char* text : plain) expectAgrees(text, true);
}

// The children are written in place: whatever order a rule's members come in (the fields that
// go before the children coming after them, children at every depth, none), and comments before
// or after the rules.
TEST(QuickCanonicalRules, MemberOrderDoesNotCount) {
  const char* orders[] = {
      R"({"rules":{"behaviors":[{"name":"a"}],"children":[{"name":"c"}],"name":"r"}})",
      R"({"rules":{"children":[{"name":"c"}],"behaviors":[{"name":"a"}],"name":"r"}})",
      R"({"rules":{"children":[{"name":"c"}],"advancedOverride":"x","name":"r"}})",
      R"({"rules":{"behaviors":[{"name":"a"}],"children":[{"name":"c"}],"advancedOverride":"x"}})",
      R"({"rules":{"children":[{"name":"c"}],"behaviors":[],"advancedOverride":""}})",
      R"({"rules":{"children":[],"behaviors":[{"name":"a"}],"name":"r"}})",
      R"({"rules":{"name":"r","children":[{"children":[{"name":"g","behaviors":[{"name":"b"}]}],
          "behaviors":[{"name":"m"}],"options":{"is_secure":true}},{"name":"d","children":[]}],
          "comments":"c","advancedOverride":"o","behaviors":[{"name":"a"}]}})",
      R"({"rules":{"children":[{"name":"c"}]},"comments":"after"})",
      R"({"comments":"before","rules":{"children":[{"name":"c"}],"behaviors":[{"name":"a"}]}})",
      R"({"rules":{"children":[{"name":"c"}]},"comments":""})",
  };
  for (const char* text : orders) expectAgrees(text, true);
}

// Anything the records decode differently, fail on, or normalise is left to them.
TEST(QuickCanonicalRules, AnythingButThePlainFormIsLeftToTheRecords) {
  const char* others[] = {
      "",
      "null",
      "[]",
      R"({"rules":{"name":"x"}} trailing)",
      R"({"rules":{"name":"x"})",
      R"({"rules":{"Name":"x"}})",
      R"({"Rules":{"name":"x"}})",
      R"({"rules":{"name":"x","name":"y"}})",
      R"({"rules":{"name":null}})",
      R"({"rules":{"name":5}})",
      R"({"rules":{"behaviors":null}})",
      R"({"rules":{"options":null}})",
      R"({"rules":{"customOverride":null}})",
      R"({"rules":{"behaviors":[{"name":"b","options":{"k":1,"k":2}}]}})",
      R"({"rules":{"behaviors":[{"name":"b","options":{"k":01}}]}})",
      R"({"rules":{"behaviors":[{"name":"b","options":{"k":1e999}}]}})",
      R"({"rules":{"name":"\ud800"}})",
      "{\"rules\":{\"name\":\"\xff\"}}",
      "{\"rules\":{\"name\":\"a\tb\"}}",
      R"({"rules":{"variables":[{"name":"B"},{"name":"A"}]}})",
      R"({"rules":{"criteriaLocked":"true"}})",
  };
  for (const char* text : others) expectAgrees(text, false);
}

// A text to be sent is written only when the records' check would pass it; a tree the check
// refuses is left to the records, which give the request its field errors.
TEST(QuickCanonicalRules, TextsToBeSentPassTheRecordsCheck) {
  struct Case {
    const char* text;
    bool refused;
  };
  const Case cases[] = {
      {R"({"rules":{"name":"default"}})", false},
      {R"({"rules":{"name":" ","criteriaMustSatisfy":"any"}})", false},
      {R"({"rules":{"name":"r","criteriaMustSatisfy":""}})", false},
      {R"({"rules":{"name":"r","customOverride":{"name":"o","overrideId":"cbo_1"},
          "variables":[{"name":"PMUSER_A"}],"criteria":[{"name":"path"}],
          "children":[{"name":"c","behaviors":[{"name":"b","options":{}}]}]}})",
       false},
      {R"({})", true},
      {R"({"comments":"c"})", true},
      {R"({"rules":{}})", true},
      {R"({"rules":{"name":""}})", true},
      {R"({"rules":{"name":"r","criteriaMustSatisfy":"some"}})", true},
      {R"({"rules":{"name":"r","behaviors":[{"options":{}}]}})", true},
      {R"({"rules":{"name":"r","criteria":[{"name":""}]}})", true},
      {R"({"rules":{"name":"r","variables":[{"name":""}]}})", true},
      {R"({"rules":{"name":"r","customOverride":{"name":"o"}}})", true},
      {R"({"rules":{"name":"r","customOverride":{"overrideId":"cbo_1"}}})", true},
      {R"({"rules":{"name":"r","children":[{"name":"c"},{"behaviors":[]}]}})", true},
      {R"({"rules":{"name":"r","children":[{"name":"c","children":[{"name":"g",
          "behaviors":[{"name":"b"},{"name":""}]}]}]}})",
       true},
  };
  for (const auto& c : cases) {
    RulesUpdate doc;
    ASSERT_EQ(base::json::Unmarshal(c.text, doc), nullptr) << c.text;
    EXPECT_EQ(doc.Validate() != nullptr, c.refused) << c.text;
    auto sent = QuickCanonicalRules(c.text, RulesCheck::AsSent);
    EXPECT_EQ(sent.has_value(), !c.refused) << c.text;
    auto plain = QuickCanonicalRules(c.text);
    ASSERT_TRUE(plain.has_value()) << c.text;
    if (sent) {
      EXPECT_EQ(*sent, *plain) << c.text;
    }
  }
}

// A bare rule (an answer's "rules") is written as its record encodes, or left to the records.
TEST(QuickCanonicalRules, BareRulesAreWrittenAsTheirRecord) {
  struct Case {
    const char* text;
    bool answers;
  };
  const Case cases[] = {
      {R"({"name":"default"})", true},
      {R"( {} )", true},
      {R"({"children":[{"name":"c","behaviors":[{"name":"b","options":{"z":1,"a":[true]}}]}],
          "name":"r","comments":"<&>","criteriaMustSatisfy":"all","unknown":[1,{"x":null}]})",
       true},
      {R"({"name":5})", false},
      {R"({"Name":"r"})", false},
      {R"({"name":"r"} x)", false},
      {"null", false},
      {"[]", false},
  };
  for (const auto& c : cases) {
    auto quick = QuickCanonicalRule(c.text);
    EXPECT_EQ(quick.has_value(), c.answers) << c.text;
    if (!quick) continue;
    Rules rule;
    ASSERT_EQ(base::json::Unmarshal(c.text, rule), nullptr) << c.text;
    auto [want, err] = base::json::Marshal(rule);
    ASSERT_EQ(err, nullptr);
    EXPECT_EQ(*quick, want) << c.text;
  }
}

}  // namespace
}  // namespace vobo
