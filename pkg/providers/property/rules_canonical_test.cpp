/*
 * Checks the one-pass encoder against the slower route through the records, which serves as the
 * reference. Each text goes through expectAgrees, which first checks whether the encoder answers
 * at all and then compares the answer byte for byte, both compact and indented. Hand-written texts
 * cover the plain form, the order of members and the forms that must be declined; the fixture
 * files add real trees.
 */
#include "pkg/providers/property/rules_canonical.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apiclient/pkg/vobo/rules.h"
#include "base/json/json.h"

namespace providers::property {
namespace {

// What the records make of a text: their canonical encoding, or none when it does not decode.
std::optional<std::string> viaRecords(const std::string& text) {
  vobo::RulesUpdate doc;
  // An error converts to true, so a text that does not decode ends here with no result.
  if (base::json::Unmarshal(text, doc)) return std::nullopt;
  auto [out, err] = base::json::Marshal(doc);
  if (err) return std::nullopt;
  return out;
}

// The include stores the indented form, made from the canonical text.
void expectIndentsAsTheRecords(const std::string& text, const std::string& canonical) {
  // Decoded afresh because the indented reference is made from the records and not from their
  // compact text. Comparing the two shows that indenting the canonical text can replace encoding
  // the records a second time.
  vobo::RulesUpdate doc;
  ASSERT_EQ(base::json::Unmarshal(text, doc), nullptr);
  auto [want, werr] = base::json::MarshalIndent(doc, "", "  ");
  auto [got, gerr] = base::json::Indent(canonical, "", "  ");
  ASSERT_EQ(werr, nullptr);
  ASSERT_EQ(gerr, nullptr);
  EXPECT_EQ(got, want) << text;
}

// The one-pass encoding, where it answers, is the records' encoding.
void expectAgrees(const std::string& text, bool answers) {
  auto quick = quickCanonicalRules(text);
  // Both directions matter: an encoder that declined everything would never be wrong, so the tests
  // also state where it must answer.
  EXPECT_EQ(quick.has_value(), answers) << text;
  // A declined text is finished here; what the records make of it is not examined.
  if (!quick) return;
  auto records = viaRecords(text);
  // The fatal check leaves only this helper, so the caller's loop goes on with its next text.
  ASSERT_TRUE(records.has_value()) << text;
  EXPECT_EQ(*quick, *records) << text;
  expectIndentsAsTheRecords(text, *quick);
}

TEST(QuickCanonicalRules, PlainTreesAreWrittenAsTheRecordsWriteThem) {
  // The texts mix white space between tokens, empty and null values, unknown members, escapes with
  // a surrogate pair, raw UTF-8, and numbers such as 2.50, -0 and 1e3 whose spelling could change
  // on the way. The 30-digit number is too large for a 64-bit integer.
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
  // In the second text the children come before the behaviors, in the first after them. Empty
  // lists and empty strings are included because whether a member is written affects where the
  // commas go.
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
  // Each text departs from the plain form in one way. Among them are a missing closing brace, a
  // key in another letter case, a repeated key, a number with a leading zero, 1e999 beyond the
  // range of a double, a lone surrogate, a byte that is not UTF-8, a raw tab in a string, and
  // variable B listed before A.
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

// Every rule tree of the product's fixtures.
TEST(QuickCanonicalRules, FixtureTreesAgreeWithTheRecords) {
  int answered = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(KORVEL_PROPERTY_TESTDATA)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // A cheap filter on the quoted key; files of other kinds may still pass it, and the encoder is
    // then free to decline them.
    if (text.find("\"rules\"") == std::string::npos) continue;
    auto quick = quickCanonicalRules(text);
    if (!quick) continue;
    ++answered;
    auto records = viaRecords(text);
    ASSERT_TRUE(records.has_value()) << entry.path();
    EXPECT_EQ(*quick, *records) << entry.path();
    expectIndentsAsTheRecords(text, *quick);
  }
  // Without at least one answer the agreement above would have been shown for nothing.
  EXPECT_GT(answered, 0);
}

}  // namespace
}  // namespace providers::property
