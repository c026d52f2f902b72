// The canonical encoding of a rule tree: golden texts, round trips and lenient decoding.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "apiclient/pkg/vobo/rules.h"
#include "apiclient/pkg/vobo/ruletree.h"

namespace vobo {
namespace {

// Strips every trailing CR and LF, so a golden file may end in a line break although Marshal's
// text does not: `{}\r\n` reads as `{}`. A file that can't be opened gives an empty text rather
// than an error here, and the caller's comparison or decoding then fails.
std::string golden(const std::string& name) {
  auto path = std::filesystem::path(KORVEL_VOBO_TESTDATA) / name;
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Works for any tree, valid or not, since encoding runs no Validate. The error check is an EXPECT
// because gtest's ASSERT macros need a function that returns void; after a failure the text is
// still returned and compared.
std::string canonical(const RulesUpdate& tree) {
  auto [text, err] = base::json::Marshal(tree);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return text;
}

RulesUpdate fullTree() {
  RulesUpdate tree;
  // The angle brackets here, and the quotes and ampersand in AdvancedOverride below, bring the
  // encoder's escaping into the golden comparison.
  tree.Comments = "top <note>";
  Rules& r = tree.Rules;
  r.AdvancedOverride = "<match:request.type value=\"CLIENT_REQ\"> &amp;";
  // One map takes a string, an array, a fraction, a boolean, an object and a null through the
  // encoder, as options are free-form values and not typed members.
  RuleOptionsMap origin;
  origin["hostname"] = "origin.example.com";
  origin["ports"] = base::json::Value::Array{80, 443};
  origin["ratio"] = 0.5;
  origin["secure"] = false;
  origin["tls"] = base::json::Value::Object{{"sni", nullptr}};
  // Designated initializers must follow the declaration order of the struct, so reordering the
  // members of the behaviour record stops this from compiling.
  r.Behaviors.push_back({.Locked = true,
                         .Name = "origin",
                         .Options = origin,
                         .UUID = "beh-1",
                         .TemplateUuid = "tbeh-1"});
  // push_back stores a copy, so the child has to be complete before it is added; later changes to
  // the local would not reach the tree.
  Rules child;
  child.Name = "Static content";
  child.Behaviors.push_back(
      {.Name = "caching", .Options = RuleOptionsMap{{"behavior", "NO_STORE"}}});
  r.Children.push_back(child);
  r.Comments = "The default rule";
  r.Criteria.push_back({.Locked = true,
                        .Name = "path",
                        .Options = RuleOptionsMap{{"values", base::json::Value::Array{"/img/*"}}},
                        .UUID = "cri-1",
                        .TemplateUuid = "tcri-1"});
  r.CriteriaLocked = true;
  // Name and OverrideID are both needed: RulesValidation expects this tree to pass, and an
  // override with either one blank fails its check.
  r.CustomOverride = RuleCustomOverride{.Name = "mdc", .OverrideID = "cbo_12345"};
  r.Name = "default";
  r.Options.IsSecure = true;
  r.UUID = "rule-1";
  r.TemplateUuid = "trule-1";
  r.TemplateLink = "/platformtoolkit/service/ruletemplate/1/1";
  r.Variables.push_back({.Description = "origin path",
                         .Value = "/origin",
                         .Hidden = true,
                         .Name = "PMUSER_ORIGIN",
                         .Sensitive = true});
  r.CriteriaMustSatisfy = RuleCriteriaMustSatisfyAny;
  return tree;
}

// The two behaviours differ in unset against empty options, the two variables in null against
// blank texts. Other tests rely on this order by index, both on this tree and on its golden text.
RulesUpdate sparseTree() {
  RulesUpdate tree;
  Rules& r = tree.Rules;
  r.Name = "default";
  r.Behaviors.push_back({.Name = "caching"});
  r.Behaviors.push_back({.Name = "gzip", .Options = RuleOptionsMap{}});
  Rules child;
  child.Name = "child";
  r.Children.push_back(child);
  r.Variables.push_back({.Name = "PMUSER_EMPTY"});
  r.Variables.push_back({.Description = "", .Value = "", .Name = "PMUSER_BLANK"});
  return tree;
}

// The comparison is on the exact text, so member order, escaping and number format are all fixed
// by the golden file.
TEST(RulesEncoding, TreeWithEveryMemberMatchesGolden) {
  EXPECT_EQ(canonical(fullTree()), golden("rules_full.json"));
}

TEST(RulesEncoding, MembersLeftOutWhenEmptyMatchGolden) {
  // Empty texts, false flags, empty lists and an absent custom override are left out; "name"
  // and "options" of a rule always stand; a behaviour's absent options stay null and its empty
  // ones {}; a variable's null description and value stay null.
  EXPECT_EQ(canonical(sparseTree()), golden("rules_sparse.json"));
  // An untouched update encodes although its blank rule name would fail Validate.
  EXPECT_EQ(canonical(RulesUpdate{}), R"({"rules":{"name":"","options":{}}})");
}

// Decodes each golden text and encodes it again, so a member lost on either way shows as a
// difference. A failed ASSERT leaves the whole test, which means the second file is not tried once
// the first fails to decode.
TEST(RulesEncoding, GoldenTextsRoundTrip) {
  for (const char* name : {"rules_full.json", "rules_sparse.json"}) {
    SCOPED_TRACE(name);
    RulesUpdate tree;
    ASSERT_EQ(base::json::Unmarshal(golden(name), tree), nullptr);
    EXPECT_EQ(canonical(tree), golden(name));
  }
}

TEST(RulesEncoding, DecodingKeepsAbsentApartFromEmpty) {
  RulesUpdate tree;
  ASSERT_EQ(base::json::Unmarshal(golden("rules_sparse.json"), tree), nullptr);
  const Rules& r = tree.Rules;
  // The size and has_value checks that guard an index or a dereference are ASSERTs; an EXPECT
  // would carry on into undefined behaviour.
  ASSERT_EQ(r.Behaviors.size(), 2u);
  EXPECT_FALSE(r.Behaviors[0].Options.has_value());
  ASSERT_TRUE(r.Behaviors[1].Options.has_value());
  EXPECT_TRUE(r.Behaviors[1].Options->empty());
  ASSERT_EQ(r.Variables.size(), 2u);
  EXPECT_FALSE(r.Variables[0].Value.has_value());
  EXPECT_FALSE(r.Variables[0].Description.has_value());
  // Comparing with an engaged optional checks presence and value at once, since nullopt is not
  // equal to an optional that holds a blank text.
  EXPECT_EQ(r.Variables[1].Value, std::optional<std::string>(""));
}

// Unknown members are dropped beside "rules", in the rule, in the behaviour and in the rule's own
// options. Keys inside a behaviour's options all stay, because that map has no fixed members.
TEST(RulesEncoding, UnknownMembersDroppedAndNumbersCompareAsDoubles) {
  const std::string input = R"({
    "ignored": true,
    "rules": {
      "name": "default",
      "unknownMember": {"x": 1},
      "behaviors": [{
        "name": "a",
        "extra": "dropped",
        "options": {"n": 1, "m": 1.0, "big": 1e2, "nested": {"k": [1.50, true, null]}}
      }],
      "options": {"is_secure": false, "other": 1},
      "children": []
    }
  })";
  RulesUpdate tree;
  ASSERT_EQ(base::json::Unmarshal(input, tree), nullptr);
  const auto& options = *tree.Rules.Behaviors.at(0).Options;
  EXPECT_EQ(options.at("n"), options.at("m"));
  // Numbers lose their spelling (1.0 becomes 1, 1e2 becomes 100, 1.50 becomes 1.5) and option keys
  // come out sorted: big, m, n, nested. The false is_secure and the empty children vanish.
  EXPECT_EQ(canonical(tree),
            R"({"rules":{"behaviors":[{"name":"a","options":{"big":100,"m":1,"n":1,)"
            R"("nested":{"k":[1.5,true,null]}}}],"name":"default","options":{}}})");

  // The same content with its members shuffled and 1.0 moved from "m" to "n" has to give the same
  // text, which is what lets two trees be compared by their canonical texts.
  RulesUpdate other;
  ASSERT_EQ(base::json::Unmarshal(
                R"({"rules":{"options":{},"name":"default","behaviors":[{"options":)"
                R"({"nested":{"k":[1.5,true,null]},"big":100,"n":1.0,"m":1},"name":"a"}]}})",
                other),
            nullptr);
  EXPECT_EQ(canonical(other), canonical(tree));
}

// Decoding forgives unknown members but not wrong types: a list for an object, an object for a
// list, a number for a text. The last input is a document cut off after its key.
TEST(RulesEncoding, TreesThatDoNotFitTheRecordFailToDecode) {
  for (const char* input :
       {R"({"rules":[]})", R"({"rules":{"behaviors":{}}})", R"({"rules":{"name":5}})",
        R"({"rules":{"behaviors":[{"options":[]}]}})", R"({"rules":{"variables":[{"value":3}]}})",
        R"({"rules":)"}) {
    SCOPED_TRACE(input);
    RulesUpdate tree;
    EXPECT_NE(base::json::Unmarshal(input, tree), nullptr);
  }
}

TEST(RuleTreeResponseEncoding, EnvelopeFirstAndItsEtagGivesWay) {
  // The whole answer is rendered as a data source's rules: envelope members (left out when
  // empty) first, then the tree's own members with its own etag.
  GetRuleTreeResponse empty;
  // The ids, version, etag and format of the property are written even when blank or zero, while
  // the account, contract and group ids, the errors and the comments are left out.
  EXPECT_EQ(base::json::Marshal(empty).value,
            R"({"propertyId":"","propertyVersion":0,"etag":"","ruleFormat":"",)"
            R"("rules":{"name":"","options":{}}})");

  GetRuleTreeResponse resp;
  const std::string input =
      R"({"accountId":"act_1","contractId":"ctr_1","groupId":"grp_1","etag":"tree-etag",)"
      R"("errors":[null,{"type":"t","detail":"d","behaviorName":"origin","statusCode":400}],)"
      R"("propertyId":"prp_1","propertyVersion":3,"ruleFormat":"v2023-01-05",)"
      R"("rules":{"name":"default"},"comments":"c"})";
  ASSERT_EQ(base::json::Unmarshal(input, resp), nullptr);
  EXPECT_EQ(resp.Etag, "tree-etag");
  ASSERT_EQ(resp.Errors.size(), 2u);
  EXPECT_EQ(resp.Errors[0], nullptr);
  EXPECT_EQ(resp.Errors[1]->BehaviorName, "origin");
  // Output follows the record's order and not the input's: "etag" came fourth and is written after
  // "propertyVersion". The null in the error list survives as a null pointer, and the rule gains
  // its "options".
  EXPECT_EQ(
      base::json::Marshal(resp).value,
      R"({"accountId":"act_1","contractId":"ctr_1","groupId":"grp_1","errors":[null,)"
      R"({"type":"t","detail":"d","behaviorName":"origin","statusCode":400}],)"
      R"("propertyId":"prp_1","propertyVersion":3,"etag":"tree-etag",)"
      R"("ruleFormat":"v2023-01-05","rules":{"name":"default","options":{}},"comments":"c"})");
}

TEST(RulesValidation, EveryRuleNeedsANameDownTheTree) {
  RulesUpdate tree = sparseTree();
  tree.Rules.Children[0].Name = "";
  // The child has no behaviours in sparseTree, so this nameless one gets index 0 in the expected
  // message.
  tree.Rules.Children[0].Behaviors.push_back({});
  tree.Rules.Variables[0].Name = "";
  auto err = tree.Validate();
  ASSERT_NE(err, nullptr);
  // List failures are keyed by index and each level is sorted by member name, so Behaviors stands
  // before Name and Children before Variables. The blank CriteriaMustSatisfy is not reported.
  EXPECT_EQ(base::Text(err),
            "Rules: (Children: (0: (Behaviors: (0: (Name: cannot be blank.).); Name: cannot be "
            "blank.).); Variables: (0: (Name: cannot be blank.).).).");
  EXPECT_EQ(fullTree().Validate(), nullptr);
}

}  // namespace
}  // namespace vobo
