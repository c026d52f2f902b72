/*
 * Holds the one-pass encoders to what the records give: a text is encoded directly, then decoded
 * and encoded through RulesUpdate, and both results must be the same bytes. The expect helpers do
 * the comparing, while the tests supply tables of texts along with whether an answer is due, so a
 * wrong refusal fails as a wrong encoding does. IsQuickCanonicalRules is measured against the
 * writer, by whether the written text equals the one given. The tests share no state and can run
 * in any order.
 */
#include "apiclient/pkg/vobo/rules_canonical.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apiclient/pkg/vobo/rules.h"
#include "base/json/json.h"

namespace vobo {
namespace {

// What the records make of a text: their canonical encoding, or none when it does not decode.
std::optional<std::string> viaRecords(const std::string& text) {
  RulesUpdate doc;
  // UnmarshalRules returns null on success, so a true condition means that the text did not
  // decode.
  if (UnmarshalRules(text, doc)) return std::nullopt;
  auto [out, err] = base::json::Marshal(doc);
  if (err) return std::nullopt;
  return out;
}

// The include stores the indented form, made from the canonical text.
void expectIndentsAsTheRecords(const std::string& text, const std::string& canonical) {
  RulesUpdate doc;
  ASSERT_EQ(UnmarshalRules(text, doc), nullptr);
  // The two sides indent at different moments: want is indented while the record is encoded, got
  // is made from the finished compact text. Their equality is what lets the indented form be made
  // without the records.
  auto [want, werr] = base::json::MarshalIndent(doc, "", "  ");
  auto [got, gerr] = base::json::Indent(canonical, "", "  ");
  ASSERT_EQ(werr, nullptr);
  ASSERT_EQ(gerr, nullptr);
  EXPECT_EQ(got, want) << text;
}

// The one-pass encoding, where it answers, is the records' encoding.
void expectAgrees(const std::string& text, bool answers) {
  auto quick = QuickCanonicalRules(text);
  // Checked before the early return, since a writer that refused every text would otherwise skip
  // the comparisons and pass.
  EXPECT_EQ(quick.has_value(), answers) << text;
  if (!quick) return;
  auto records = viaRecords(text);
  // The writer must not accept what the records refuse, so an answer obliges them to decode the
  // text as well. It is an ASSERT because the next step dereferences the result.
  ASSERT_TRUE(records.has_value()) << text;
  EXPECT_EQ(*quick, *records) << text;
  expectIndentsAsTheRecords(text, *quick);
}

// In the large tree the option keys z, a, m must come out as a, m, z, the numbers 2.50, -0 and 1e3
// as 2.5, 0 and 1000, and the unknown members must vanish. Null options stay null and empty ones
// stay {}.
TEST(QuickCanonicalRules, PlainTreesAreWrittenAsTheRecordsWriteThem) {
  // The empty document is a plain form too: its encoding is {"rules":{"name":"","options":{}}},
  // because the rules, a rule's name and its options are written even when empty.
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
  // The encoding has advancedOverride, then behaviors, then children, then the other members. In
  // the second text the behaviours come after the children and have to end up in front of them.
  // The texts with an empty list or an empty override in that place check that nothing is put
  // there.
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
      R"({"rules":{"criteriaLocked":"true"}})",
  };
  // With no answer expected, expectAgrees returns before it asks the records, so what they make of
  // these texts is not tested here.
  for (const char* text : others) expectAgrees(text, false);
}

// The canonical text keeps a rule's variables as they come, and tells where lists lie that
// came out of name order; the normalised one has them in name order, as the records sort them
// (variables of one name in the order they come).
TEST(QuickCanonicalRules, VariablesAsTheyComeOrInNameOrder) {
  // var("A", "1") gives {"name":"A","value":"1"}.
  auto var = [](const char* name, const char* value) {
    return std::string(R"({"name":")") + name + R"(","value":")" + value + R"("})";
  };
  // The tail is pasted in after the children, still inside the root rule, so a tail that is not
  // empty has to start with a comma.
  auto tree = [](const std::vector<std::string>& root, const std::vector<std::string>& child,
                 const char* tail = "") {
    auto list = [](const std::vector<std::string>& vs) {
      std::string out;
      for (const auto& v : vs) out += (out.empty() ? "" : ",") + v;
      return out;
    };
    return R"({"rules":{"name":"default","variables":[)" + list(root) +
           R"(],"children":[{"name":"c","variables":[)" + list(child) + "]}]" + tail + "}}";
  };
  // Names are ordered by their bytes, with upper case before lower, so b, B is out of order. Equal
  // neighbours are in order: A, A counts 0. B, A, B with the values 1, 2, 3 counts 1 and is sorted
  // to A, B, B with the values 2, 1, 3.
  struct Case {
    const char* name;
    std::string text;
    size_t unordered;  // lists out of name order
  } cases[] = {
      {"in order", tree({var("A", "1"), var("B", "2")}, {var("C", "3")}), 0},
      {"out of order at the root",
       tree({var("PMUSER_V0020", "20"), var("PMUSER_V0003", "3"), var("PMUSER_V0010", "10")},
            {var("C", "3")}),
       1},
      {"out of order in a child", tree({var("A", "1")}, {var("b", "2"), var("B", "1")}), 1},
      {"out of order in both", tree({var("B", "1"), var("A", "2")}, {var("b", "2"), var("B", "1")}),
       2},
      {"one name twice, side by side", tree({var("A", "1"), var("A", "2")}, {var("C", "3")}), 0},
      {"one name twice, apart",
       tree({var("B", "1"), var("A", "2"), var("B", "3")}, {var("C", "3")}), 1},
      // Behaviours after the children: what came before the children is written again.
      {"out of order, the rule written again",
       tree({var("B", "1"), var("A", "2")}, {var("b", "2"), var("B", "1")},
            R"(,"behaviors":[{"name":"x","options":{}}])"),
       2},
  };
  for (const auto& c : cases) {
    expectAgrees(c.text, true);
    UnorderedVariables unordered;
    auto quick = QuickCanonicalRules(c.text, RulesCheck::None, &unordered);
    ASSERT_TRUE(quick.has_value()) << c.name;
    // This counts lists, not variables: three misplaced names in one rule still make one entry.
    EXPECT_EQ(unordered.size(), c.unordered) << c.name;
    UnorderedVariables checked;
    // The canonical text keeps its variables as they came, so it is its own encoding even with
    // lists out of order. Checking it must therefore report the same lists, at the same offsets,
    // as writing it did.
    EXPECT_TRUE(IsQuickCanonicalRules(*quick, &checked)) << c.name;
    // The loop below indexes both vectors by one counter, so different sizes must end the test
    // here.
    ASSERT_EQ(checked.size(), unordered.size()) << c.name;
    for (size_t i = 0; i < unordered.size(); ++i) {
      EXPECT_EQ(checked[i].at, unordered[i].at) << c.name;
      EXPECT_EQ(checked[i].ordered, unordered[i].ordered) << c.name;
    }
    // The records' normalised text: each rule's variables sorted, one name kept in its order.
    RulesUpdate doc;
    ASSERT_EQ(UnmarshalRules(c.text, doc), nullptr) << c.name;
    // A lambda cannot name itself, so it gets itself as an argument. The return type has to be
    // spelled out, since the recursive call stands in the body before a type could be deduced.
    auto sortAll = [](auto& self, Rules& r) -> void {
      // The sort has to be stable: std::sort could swap two variables of one name, and their order
      // is part of what is compared.
      std::stable_sort(
          r.Variables.begin(), r.Variables.end(),
          [](const RuleVariable& a, const RuleVariable& b) { return a.Name < b.Name; });
      for (auto& child : r.Children) self(self, child);
    };
    sortAll(sortAll, doc.Rules);
    const std::string want = base::json::Marshal(doc).value;
    // Three ways must lead to the one text: splicing the lists noted earlier, normalising the
    // source, and normalising its canonical text. The last shows that keeping only the canonical
    // form loses nothing the normalised one needs.
    EXPECT_EQ(NormalisedRules(*quick, unordered), want) << c.name;
    EXPECT_EQ(QuickNormalisedRules(c.text), want) << c.name;
    EXPECT_EQ(QuickNormalisedRules(*quick), want) << c.name;
  }
}

// A text to be sent is written only when the records' check would pass it; a tree the check
// refuses is left to the records, which give the request its field errors.
TEST(QuickCanonicalRules, TextsToBeSentPassTheRecordsCheck) {
  struct Case {
    const char* text;
    bool refused;
  };
  // The check asks for text that is not empty, not for a meaningful one: a name of one space
  // passes and "" does not. {} is refused because its root rule has no name. The last two texts
  // put the fault in a second child and in a grandchild's second behaviour, so a check that
  // stopped at the first element or level would miss it.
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
    // These texts hold no numbers, so plain Unmarshal gives the same records as UnmarshalRules
    // would.
    ASSERT_EQ(base::json::Unmarshal(c.text, doc), nullptr) << c.text;
    // Ties the table to the records' own check, so that a changed rule in Validate shows up here
    // and not only as a disagreement with the writer.
    EXPECT_EQ(doc.Validate() != nullptr, c.refused) << c.text;
    auto sent = QuickCanonicalRules(c.text, RulesCheck::AsSent);
    EXPECT_EQ(sent.has_value(), !c.refused) << c.text;
    auto plain = QuickCanonicalRules(c.text);
    // Without the check each of these texts is written, so a refusal above comes from the check
    // and not from the text's form.
    ASSERT_TRUE(plain.has_value()) << c.text;
    if (sent) {
      EXPECT_EQ(*sent, *plain) << c.text;
    }
  }
}

// The check without writing answers what writing would: whether the text is exactly what
// QuickCanonicalRules writes for it, wherever the first byte that differs is.
TEST(IsQuickCanonicalRules, AnswersWhatWritingWould) {
  // The source has its members out of order and leaves some out; what is tested below starts from
  // the encoding of it, not from this text.
  auto written = QuickCanonicalRules(
      R"({"comments":"top","rules":{"name":"default","advancedOverride":"<a>",
          "behaviors":[{"name":"origin","options":{"port":80,"host":"h"}}],
          "children":[{"name":"a","criteria":[{"name":"path","options":{"values":["/a"]}}],
                       "criteriaMustSatisfy":"all"},{"name":"b","children":[{"name":"c"}]}],
          "options":{"is_secure":true},
          "variables":[{"name":"A","value":"1","description":null},{"name":"B","value":"2"}]}})");
  ASSERT_TRUE(written.has_value());
  const std::string canonical = *written;
  // Replaces the first occurrence only, so a pattern needs enough around it to be found at the
  // intended place.
  auto with = [&](std::string_view from, std::string_view to) {
    std::string t = canonical;
    size_t at = t.find(from);
    // An EXPECT, because gtest's ASSERT macros return without a value and this lambda returns a
    // string. The condition that follows then keeps replace from being called with npos, which
    // would throw.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
  };
  auto [indented, ierr] = base::json::Indent(canonical, "", "  ");
  ASSERT_EQ(ierr, nullptr);
  // Everything up to and including the first comma from the midpoint on, so that a space added
  // after it falls between two tokens.
  const std::string middle = canonical.substr(0, canonical.find(',', canonical.size() / 2) + 1);
  struct Case {
    const char* name;
    std::string text;
    // Whether the text is its own encoding, not whether it is the tree above: port 81 is as
    // canonical as port 80. With "zost" for "host" it is not, since keys are written in order and
    // zost belongs after port.
    bool canonical;
  } cases[] = {
      {"the canonical text", canonical, true},
      {"another tree's canonical text", with(R"("port":80)", R"("port":81)"), true},
      {"a space before it", " " + canonical, false},
      {"a space in the middle", middle + " " + canonical.substr(middle.size()), false},
      {"a space after it", canonical + " ", false},
      {"a line break after it", canonical + "\n", false},
      {"its first byte changed", "[" + canonical.substr(1), false},
      {"a byte of a key changed in the middle (keys out of order)", with(R"("host")", R"("zost")"),
       false},
      {"its last byte changed", canonical.substr(0, canonical.size() - 1) + "]", false},
      {"a prefix of it", canonical.substr(0, canonical.size() - 1), false},
      {"half of it", middle, false},
      {"longer than it", canonical + "}", false},
      {"a member name in another letter case", with(R"("name":"a")", R"("Name":"a")"), false},
      {"the rules key in another letter case", with(R"("rules")", R"("Rules")"), false},
      {"variables out of order (kept as they come)",
       with(R"({"description":null,"value":"1","hidden":false,"name":"A")",
            R"({"description":null,"value":"1","hidden":false,"name":"C")"),
       true},
      {"indented", indented, false},
      {"an empty list kept",
       with(R"({"name":"c","options":{}})", R"({"children":[],"name":"c","options":{}})"), false},
      {"an empty text kept",
       with(R"({"name":"c","options":{}})", R"({"name":"c","options":{},"uuid":""})"), false},
      {"behaviours before the children",
       R"({"rules":{"behaviors":[{"name":"x","options":{}}],"children":[{"name":"c","options":{}}],"name":"r","options":{}}})",
       true},
      {"behaviours after the children",
       R"({"rules":{"children":[{"name":"c","options":{}}],"behaviors":[{"name":"x","options":{}}],"name":"r","options":{}}})",
       false},
      {"comments before the rules", R"({"comments":"c","rules":{"name":"r","options":{}}})", true},
      {"comments after the rules", R"({"rules":{"name":"r","options":{}},"comments":"c"})", false},
      {"a byte escaped that the encoding writes as it is",
       with(R"("default")", R"("d\u0065fault")"), false},
      {"a byte written as it is that the encoding escapes", with(R"("\u003ca\u003e")", R"("<a>")"),
       false},
      {"a number written another way", with(R"("port":80)", R"("port":8e1)"), false},
      {"an unknown member",
       with(R"({"name":"c","options":{}})", R"({"name":"c","options":{},"x":1})"), false},
      {"the empty document", "{}", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    auto quick = QuickCanonicalRules(c.text);
    // No answer and a different answer count alike as not canonical.
    EXPECT_EQ(quick && *quick == c.text, c.canonical) << c.name << ": " << c.text;
    EXPECT_EQ(IsQuickCanonicalRules(c.text), c.canonical) << c.name << ": " << c.text;
    // The lists are told only of a text that is its own encoding (a space after it is found
    // only once the whole text is read).
    UnorderedVariables told = {{.at = 1, .size = 2, .ordered = "before"}};
    // The list handed in already holds an entry, so that being left alone can be told from being
    // cleared or filled.
    EXPECT_EQ(IsQuickCanonicalRules(c.text, &told), c.canonical) << c.name;
    if (!c.canonical) {
      ASSERT_EQ(told.size(), 1u) << c.name;
      EXPECT_EQ(told[0].ordered, "before") << c.name;
    }
  }
}

// A bare rule (an answer's "rules") is written as its record encodes, or left to the records.
TEST(QuickCanonicalRules, BareRulesAreWrittenAsTheirRecord) {
  struct Case {
    const char* text;
    bool answers;
  };
  // A rule must be an object, so null and [] are refused although they are valid JSON. The spaced
  // {} is answered, as {"name":"","options":{}}.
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
    // No prefix is given, so the result can be compared directly with the encoded Rules record.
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

// The writer's fast paths (members written straight into the output while they come in order,
// strings scanned a block at a time) give what the records give, and the check answers what
// writing would, wherever an order breaks and wherever a byte that counts falls in a block.
void expectSameAnswers(const std::string& text, bool answers) {
  auto quick = QuickCanonicalRules(text);
  EXPECT_EQ(quick.has_value(), answers) << text;
  // Where the writer gives nothing the right side is false, so the check has to say no as well.
  EXPECT_EQ(IsQuickCanonicalRules(text), quick && *quick == text) << text;
  if (!quick) return;
  auto records = viaRecords(text);
  ASSERT_TRUE(records.has_value()) << text;
  EXPECT_EQ(*quick, *records) << text;
  // Encoding twice changes nothing: whatever was written must pass as its own encoding, even when
  // the text it came from did not.
  EXPECT_TRUE(IsQuickCanonicalRules(*quick)) << *quick;
}

// The options are given as a whole JSON value, braces included.
std::string withOptions(const std::string& options) {
  return R"({"rules":{"name":"r","behaviors":[{"name":"b","options":)" + options + "}]}}";
}

TEST(QuickCanonicalRules, OptionsInAnyKeyOrder) {
  struct Case {
    const char* options;
    bool answers;
  };
  const Case cases[] = {
      {R"({"a":1,"b":"x","c":[true]})", true},
      {R"({"b":1,"a":2,"c":3})", true},
      {R"({"a":1,"c":2,"b":3,"d":4})", true},
      {R"({"a":1,"b":2,"d":3,"c":4})", true},
      {R"({"a":{"y":1,"x":[{"q":1,"p":2}]},"c":"<&>","b":{"k":{"n":null,"m":-1.5e2}}})", true},
      {R"({"a":{"z":1,"y":{"k":2,"j":3}},"b":[{"d":1,"c":2}]})", true},
      {R"({"\u0062":1,"a":2,"\u00e9":3,"\u00e8":4})", true},
      {R"({"a\"":1,"a":2,"a\\":3})", true},
      {R"({"a":1,"a":2})", false},
      {R"({"a":1,"b":2,"a":3})", false},
      {R"({"b":1,"a":2,"b":3})", false},
      {R"({"a":1,"\u0061":2})", false},
      {R"({"c":1,"b":{"y":1,"y":2}})", false},
      {R"({"a":{"y":1,"x":2,"y":3}})", false},
  };
  for (const auto& c : cases) expectSameAnswers(withOptions(c.options), c.answers);
}

// Every order of a behaviour's members, each present or not.
TEST(QuickCanonicalRules, BehaviourMembersInAnyOrder) {
  // Each row starts with a form that carries a value, followed by its empty or default ones.
  // Options has three forms because null and {} must stay different.
  const std::vector<std::vector<std::string>> variants = {
      {R"("locked":true)", R"("locked":false)"},
      {R"("name":"b")", R"("name":"")"},
      {R"("options":{"y":1,"x":{"b":2,"a":3}})", R"("options":null)", R"("options":{})"},
      {R"("uuid":"u")", R"("uuid":"")"},
      {R"("templateUuid":"t")", R"("templateUuid":"")"},
  };
  int cases = 0;
  // The bits of present choose the members: 5, binary 101, takes numbers 0 and 2, which are locked
  // and options.
  for (unsigned present = 0; present < 32; ++present) {
    std::vector<int> members;
    for (int m = 0; m < 5; ++m) {
      // Pushed in rising order, which next_permutation needs: it goes through every order only
      // when it starts from the sorted one.
      if ((present & (1u << m)) != 0) members.push_back(m);
    }
    // The body runs before the first permutation is asked for, so the empty set gets its turn too,
    // as the behaviour {}.
    do {
      // Each member's first form, and one case with each member in its other forms.
      for (size_t form = 0; form < 3; ++form) {
        std::string b = "{";
        for (int m : members) {
          if (b.size() > 1) b += ',';
          const auto& v = variants[static_cast<size_t>(m)];
          // A row with fewer forms stays at its last one, so forms 1 and 2 differ only in options,
          // null against {}.
          b += v[std::min(form, v.size() - 1)];
        }
        b += '}';
        // The neighbours on both sides would show a behaviour whose text spilled over, or one that
        // left the writer unable to go on.
        const std::string text =
            R"({"rules":{"name":"r","behaviors":[{"name":"first"},)" + b + R"(,{"name":"last"}]}})";
        expectSameAnswers(text, true);
        auto sent = QuickCanonicalRules(text, RulesCheck::AsSent);
        RulesUpdate doc;
        ASSERT_EQ(base::json::Unmarshal(text, doc), nullptr) << text;
        // Both outcomes occur here, since a behaviour whose name is missing or empty is refused.
        // The records decide which is due, not a table.
        EXPECT_EQ(sent.has_value(), doc.Validate() == nullptr) << text;
        ++cases;
      }
    } while (std::next_permutation(members.begin(), members.end()));
  }
  // The orders of k members out of 5, summed for k from 0 to 5, are 1 + 5 + 20 + 60 + 120 + 120 =
  // 326, each with three forms. The count shows that the loops left none out.
  EXPECT_EQ(cases, 326 * 3);
}

// A string's bytes that do not stand for themselves at the ends of its first blocks, in keys
// and values, and strings ending there.
TEST(QuickCanonicalRules, StringsAtBlockBoundaries) {
  struct Chunk {
    const char* bytes;
    bool plain_json;  // valid, so that the records decode it
  };
  // The last three are not valid inside a JSON string: a byte that UTF-8 does not have, a lead
  // byte without its continuation, and a raw tab. The byte 0x7f may stand as it is, while <, > and
  // & are valid but written as escapes.
  const Chunk chunks[] = {
      {"a", true},
      {"\\\"", true},
      {"\\\\", true},
      {"\\n", true},
      {"\\u0041", true},
      {"\\u00e9", true},
      {"<", true},
      {">", true},
      {"&", true},
      {"\xc3\xa9", true},
      {"\xe2\x80\xa8", true},
      {"\x7f", true},
      {"\\/", true},
      {"\xff", false},
      {"\xc3", false},
      {"\t", false},
  };
  // The lengths lie on both sides of 16 and of 32; at length 1 the string is the chunk alone.
  for (size_t length : {1, 14, 15, 16, 17, 30, 31, 32, 33}) {
    for (const auto& chunk : chunks) {
      // The start, the middle and the end: for length 16 the offsets 0, 8 and 15. The last equals
      // the size of the string before the insertion, so the chunk is appended.
      for (size_t at : {size_t{0}, length / 2, length - 1}) {
        std::string s(length - 1, 'x');
        s.insert(at, chunk.bytes);
        // One string is tried in three places: a rule's comments, a behaviour's name and an
        // option's value.
        const std::string value = R"({"rules":{"name":"r","comments":")" + s +
                                  R"(","behaviors":[{"name":")" + s + R"(","options":{"k":")" + s +
                                  R"("}}]}})";
        // A key that starts with x sorts between "!" and "~". With the chunk at its start it can
        // fall outside them, a line break before "!" and é after "~", so the keys must then be put
        // in another order.
        const std::string key = withOptions(R"({"!":1,")" + s + R"(":2,"~":3})");
        expectSameAnswers(value, chunk.plain_json);
        expectSameAnswers(key, chunk.plain_json);
      }
    }
  }
}

// The fields that go before the children written straight into the output, whatever order
// they come in.
TEST(QuickCanonicalRules, FieldsBeforeTheChildrenInAnyOrder) {
  // The first text has the behaviours before the override, which the encoding puts in front of
  // them. The texts with an empty list or an empty override need the empty field dropped without
  // disturbing the one beside it.
  const char* texts[] = {
      R"({"rules":{"behaviors":[{"name":"a"}],"advancedOverride":"x","name":"r"}})",
      R"({"rules":{"advancedOverride":"x","behaviors":[{"name":"a"}],"name":"r"}})",
      R"({"rules":{"behaviors":[],"advancedOverride":"x","name":"r"}})",
      R"({"rules":{"advancedOverride":"","behaviors":[{"name":"a"}],"name":"r"}})",
      R"({"rules":{"behaviors":[{"name":"a"}],"advancedOverride":"","name":"r"}})",
      R"({"rules":{"name":"r","children":[],"behaviors":[{"name":"a"}],"advancedOverride":"x"}})",
      R"({"rules":{"behaviors":[{"name":"a"}],"children":[{"name":"c"}],"advancedOverride":"x"}})",
      R"({"rules":{"name":"r","criteria":[{"options":{"b":1,"a":2},"name":"c"}],
          "behaviors":[{"name":"a"}],"children":[{"name":"c","advancedOverride":"y"}]}})",
  };
  for (const char* text : texts) {
    expectSameAnswers(text, true);
    // The indented text has its fields in the right order and only whitespace added: the writer
    // must reach the same encoding from it, and the check must say that it is not its own.
    auto [indented, err] = base::json::Indent(*QuickCanonicalRules(text), "", "  ");
    ASSERT_EQ(err, nullptr);
    expectSameAnswers(indented, true);
  }
}

}  // namespace
}  // namespace vobo
