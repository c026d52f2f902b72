#include "pkg/providers/property/diff_suppress_funcs.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json/json.h"
#include "base/json/passes.h"
#include "pkg/korvel/errors.h"

namespace providers::property {
namespace {

// A root rule with two variables, a behaviour and one child, written compactly.
constexpr char baseTree[] =
    R"({"rules":{"name":"default","behaviors":[{"name":"origin","options":{"port":80}}],)"
    R"("children":[{"name":"a","options":{}}],"options":{},)"
    R"("variables":[{"name":"A","value":"1","description":"d","hidden":false,"sensitive":false},)"
    R"({"name":"B","value":"2","description":"d","hidden":false,"sensitive":false}]}})";

TEST(RulesJSONEqual, OutcomeTable) {
  struct Case {
    const char* name;
    std::string old_value, new_value;
    bool equal;
  } cases[] = {
      {"both empty", "", "", true},
      {"old empty", "", baseTree, false},
      {"new empty", baseTree, "", false},
      {"identical", baseTree, baseTree, true},
      {"indented with member order changed", baseTree,
       R"({
  "rules": {
    "options": {},
    "name": "default",
    "children": [ { "options": {}, "name": "a" } ],
    "behaviors": [ { "options": { "port": 80 }, "name": "origin" } ],
    "variables": [
      { "sensitive": false, "hidden": false, "description": "d", "value": "1", "name": "A" },
      { "name": "B", "value": "2", "description": "d", "hidden": false, "sensitive": false }
    ]
  }
})",
       true},
      {"variables in the other order", baseTree,
       R"({"rules":{"name":"default","behaviors":[{"name":"origin","options":{"port":80}}],)"
       R"("children":[{"name":"a","options":{}}],"options":{},)"
       R"("variables":[{"name":"B","value":"2","description":"d","hidden":false,"sensitive":false},)"
       R"({"name":"A","value":"1","description":"d","hidden":false,"sensitive":false}]}})",
       true},
      {"option number 80 as 80.0",
       R"({"rules":{"name":"default","behaviors":[{"name":"origin","options":{"port":80}}]}})",
       R"({"rules":{"name":"default","behaviors":[{"name":"origin","options":{"port":80.0}}]}})",
       true},
      {"undeclared member ignored", R"({"rules":{"name":"default"}})",
       R"({"rules":{"name":"default","somethingNew":[1,2]},"other":true})", true},
      {"empty lists and absent lists", R"({"rules":{"name":"default"}})",
       R"({"rules":{"name":"default","behaviors":[],"criteria":[],"children":[],"variables":[]}})",
       true},
      {"top-level comments differ", R"({"comments":"x","rules":{"name":"default"}})",
       R"({"comments":"y","rules":{"name":"default"}})", false},
      {"one child against none", R"({"rules":{"name":"default","children":[{"name":"a"}]}})",
       R"({"rules":{"name":"default"}})", false},
      {"children swapped", R"({"rules":{"name":"default","children":[{"name":"a"},{"name":"b"}]}})",
       R"({"rules":{"name":"default","children":[{"name":"b"},{"name":"a"}]}})", false},
      {"behaviours swapped",
       R"({"rules":{"name":"default","behaviors":[{"name":"a","options":{}},{"name":"b","options":{}}]}})",
       R"({"rules":{"name":"default","behaviors":[{"name":"b","options":{}},{"name":"a","options":{}}]}})",
       false},
      {"criteria swapped",
       R"({"rules":{"name":"r","criteria":[{"name":"a","options":{}},{"name":"b","options":{}}]}})",
       R"({"rules":{"name":"r","criteria":[{"name":"b","options":{}},{"name":"a","options":{}}]}})",
       false},
      {"behaviour options empty against absent",
       R"({"rules":{"name":"default","behaviors":[{"name":"a","options":{}}]}})",
       R"({"rules":{"name":"default","behaviors":[{"name":"a"}]}})", false},
      {"variable value null against empty text",
       R"({"rules":{"name":"default","variables":[{"name":"A","value":null,"description":"","hidden":false,"sensitive":false}]}})",
       R"({"rules":{"name":"default","variables":[{"name":"A","value":"","description":"","hidden":false,"sensitive":false}]}})",
       false},
      {"variable description absent against empty text",
       R"({"rules":{"name":"default","variables":[{"name":"A","value":"v","hidden":false,"sensitive":false}]}})",
       R"({"rules":{"name":"default","variables":[{"name":"A","value":"v","description":"","hidden":false,"sensitive":false}]}})",
       false},
      {"difference deep in a grandchild",
       R"({"rules":{"name":"default","children":[{"name":"a","children":[{"name":"x","comments":"1"}]}]}})",
       R"({"rules":{"name":"default","children":[{"name":"a","children":[{"name":"x","comments":"2"}]}]}})",
       false},
      {"variables reordered in a child",
       R"({"rules":{"name":"default","children":[{"name":"a","variables":[{"name":"B","value":"2","description":null,"hidden":false,"sensitive":false},{"name":"A","value":"1","description":null,"hidden":false,"sensitive":false}]}]}})",
       R"({"rules":{"name":"default","children":[{"name":"a","variables":[{"name":"A","value":"1","description":null,"hidden":false,"sensitive":false},{"name":"B","value":"2","description":null,"hidden":false,"sensitive":false}]}]}})",
       true},
      {"is_secure differs", R"({"rules":{"name":"default","options":{"is_secure":true}}})",
       R"({"rules":{"name":"default","options":{}}})", false},
      {"custom override differs",
       R"({"rules":{"name":"default","customOverride":{"name":"a","overrideId":"1"}}})",
       R"({"rules":{"name":"default","customOverride":{"name":"a","overrideId":"2"}}})", false},
      {"custom override absent against present", R"({"rules":{"name":"default"}})",
       R"({"rules":{"name":"default","customOverride":{"name":"a","overrideId":"1"}}})", false},
      {"nested option values compared deeply",
       R"({"rules":{"name":"default","behaviors":[{"name":"a","options":{"o":{"l":[1,"x",null,true]}}}]}})",
       R"({"rules":{"name":"default","behaviors":[{"name":"a","options":{"o":{"l":[1,"x",null,false]}}}]}})",
       false},
      {"behaviour uuid differs",
       R"({"rules":{"name":"default","behaviors":[{"name":"a","options":{},"uuid":"u1"}]}})",
       R"({"rules":{"name":"default","behaviors":[{"name":"a","options":{},"uuid":"u2"}]}})",
       false},
      {"criteria must satisfy differs", R"({"rules":{"name":"r","criteriaMustSatisfy":"all"}})",
       R"({"rules":{"name":"r","criteriaMustSatisfy":"any"}})", false},
  };
  for (const auto& c : cases) {
    auto [equal, err] = rulesJSONEqual(c.old_value, c.new_value);
    EXPECT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    EXPECT_EQ(equal, c.equal) << c.name;
    // The relation is symmetric.
    auto [back, back_err] = rulesJSONEqual(c.new_value, c.old_value);
    EXPECT_EQ(back_err, nullptr) << c.name << " (swapped)";
    EXPECT_EQ(back, c.equal) << c.name << " (swapped)";
    // The suppressor hides exactly the equal ones.
    EXPECT_EQ(diffSuppressRules("rules", c.old_value, c.new_value, nullptr), c.equal) << c.name;
  }
}

TEST(RulesJSONEqual, UndecodableTextsFailAndShowTheDifference) {
  const std::string valid = R"({"rules":{"name":"default"}})";
  {
    auto [equal, err] = rulesJSONEqual("{not json", valid);
    ASSERT_NE(err, nullptr);
    EXPECT_FALSE(equal);
    EXPECT_EQ(err->Text().rfind("'old' = {not json, unmarshal: ", 0), 0u) << err->Text();
    // The decoder's own error stays reachable.
    EXPECT_FALSE(err->Unwrap().empty());
  }
  {
    auto [equal, err] = rulesJSONEqual(valid, "[1,2]");
    ASSERT_NE(err, nullptr);
    EXPECT_FALSE(equal);
    EXPECT_EQ(err->Text().rfind("'new' = [1,2], unmarshal: ", 0), 0u) << err->Text();
  }
  {
    // Both undecodable: the old text is named.
    auto [equal, err] = rulesJSONEqual("{old", "{new");
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->Text().rfind("'old' = {old, unmarshal: ", 0), 0u) << err->Text();
  }
  EXPECT_FALSE(diffSuppressRules("rules", "{not json", valid, nullptr));
  // A type mismatch inside the tree is a decoding failure too.
  auto [equal, err] = rulesJSONEqual(valid, R"({"rules":{"name":5}})");
  EXPECT_NE(err, nullptr);
  EXPECT_FALSE(equal);
}

// The stored side as the state holds it (the canonical encoding), against configured texts:
// equal trees are found equal however the configuration writes them, different ones not.
TEST(RulesJSONEqual, AgainstTheStoredEncoding) {
  vobo::RulesUpdate record;
  ASSERT_EQ(base::json::Unmarshal(baseTree, record), nullptr);
  auto [stored, err] = base::json::Marshal(record);
  ASSERT_EQ(err, nullptr);
  auto with = [&](std::string from, std::string to) {
    std::string t = baseTree;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    const char* name;
    std::string configured;
    bool equal;
  } cases[] = {
      {"as written first", baseTree, true},
      {"the stored text itself", stored, true},
      {"a variable renamed", with(R"("name":"A","value":"1")", R"("name":"C","value":"1")"), false},
      {"variables in the other order",
       with(R"({"name":"A","value":"1","description":"d","hidden":false,"sensitive":false},)"
            R"({"name":"B","value":"2","description":"d","hidden":false,"sensitive":false})",
            R"({"name":"B","value":"2","description":"d","hidden":false,"sensitive":false},)"
            R"({"name":"A","value":"1","description":"d","hidden":false,"sensitive":false})"),
       true},
      {"an option value changed", with(R"("port":80)", R"("port":81)"), false},
      {"an option number as a float", with(R"("port":80)", R"("port":80.0)"), true},
      {"a child renamed", with(R"("name":"a")", R"("name":"b")"), false},
      {"top-level comments added", with(R"({"rules")", R"({"comments":"c","rules")"), false},
  };
  for (const auto& c : cases) {
    auto [equal, err] = rulesJSONEqual(stored, c.configured);
    EXPECT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    EXPECT_EQ(equal, c.equal) << c.name;
  }
  // A stored text that does not decode still fails when the configured tree is valid.
  auto [equal, serr] = rulesJSONEqual(stored.substr(0, stored.size() - 1), baseTree);
  EXPECT_FALSE(equal);
  EXPECT_NE(serr, nullptr);
}

// A stored text is checked for being its own canonical encoding before one is written for it:
// wherever it differs from that encoding, every answer is the one the writing path gives.
TEST(RulesJSONEqual, StoredTextsCheckedAnswerAsWritten) {
  vobo::RulesUpdate record;
  ASSERT_EQ(base::json::Unmarshal(baseTree, record), nullptr);
  auto [stored, err] = base::json::Marshal(record);
  ASSERT_EQ(err, nullptr);
  auto [indented, ierr] = base::json::Indent(stored, "", "  ");
  ASSERT_EQ(ierr, nullptr);
  auto with = [](std::string t, std::string_view from, std::string_view to) {
    size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
  };
  const std::string var_a =
      R"({"description":"d","value":"1","hidden":false,"name":"A","sensitive":false})";
  const std::string var_b =
      R"({"description":"d","value":"2","hidden":false,"name":"B","sensitive":false})";
  const size_t middle = stored.find(',', stored.size() / 2) + 1;
  const std::string stored_texts[] = {
      stored,
      " " + stored,
      stored.substr(0, middle) + " " + stored.substr(middle),
      stored + " ",
      "[" + stored.substr(1),
      stored.substr(0, stored.size() - 1),
      stored + "}",
      with(stored, R"("name":"a")", R"("Name":"a")"),
      with(stored, var_a + "," + var_b, var_b + "," + var_a),
      indented,
      with(stored, R"("port":80)", R"("port":81)"),
      with(stored, R"("default")", R"("d\u0065fault")"),
      with(stored, R"({"name":"a","options":{}})", R"({"name":"a","options":{},"children":[]})"),
      R"({"rules":{"name":5}})",
  };
  const std::string configured_texts[] = {
      baseTree,
      stored,
      with(baseTree, R"("port":80)", R"("port":81)"),
      with(stored, var_a + "," + var_b, var_b + "," + var_a),
      "{not json",
  };
  // What a plan asks: the suppressor, the custom diff's questions, the version hook's.
  auto plan = [&](bool check, const std::string& old_value, const std::string& new_value) {
    CheckStoredRulesForTesting(check);
    std::vector<std::string> got;
    auto put = [&](bool equal, const base::error& e) {
      got.push_back(std::to_string(equal) + " " + base::Text(e));
    };
    put(diffSuppressRules("rules", old_value, new_value, nullptr), nullptr);
    auto [equal, eerr] = rulesJSONEqual(old_value, new_value);
    put(equal, eerr);
    put(false, checkRules(old_value));
    auto canonical = canonicalRules(new_value);
    got.push_back((canonical.text ? *canonical.text : std::string("(the text)")) + " " +
                  base::Text(canonical.decode_err) + " " + base::Text(canonical.encode_err));
    const std::string& planned = canonical.text ? *canonical.text : new_value;
    auto [again, aerr] = rulesJSONEqual(old_value, planned);
    put(again, aerr);
    // The other way round, and a stored text asked about as a configured one.
    auto [back, berr] = rulesJSONEqual(new_value, old_value);
    put(back, berr);
    auto own = canonicalRules(old_value);
    got.push_back((own.text ? *own.text : std::string("(the text)")) + " " +
                  base::Text(own.decode_err));
    return got;
  };
  for (const auto& old_value : stored_texts) {
    for (const auto& new_value : configured_texts) {
      EXPECT_EQ(plan(true, old_value, new_value), plan(false, old_value, new_value))
          << old_value << "\n  against " << new_value;
    }
  }
  CheckStoredRulesForTesting(true);
  struct Case {
    size_t stored, configured;
    bool equal;
  } cases[] = {{0, 0, true}, {0, 2, false}, {0, 3, true}, {1, 0, true},   {6, 0, false},
               {7, 0, true}, {8, 0, true},  {9, 0, true}, {10, 0, false}, {10, 2, true}};
  for (const auto& c : cases) {
    auto [equal, eerr] = rulesJSONEqual(stored_texts[c.stored], configured_texts[c.configured]);
    EXPECT_EQ(equal, c.equal) << stored_texts[c.stored] << " against "
                              << configured_texts[c.configured] << ": " << base::Text(eerr);
  }
}

// A tree whose one behaviour holds the number, and the same tree left to the records (its
// variables out of order).
std::string numberTree(const std::string& number, bool through_records = false) {
  const std::string a =
      R"({"name":"A","value":"1","description":null,"hidden":false,"sensitive":false})";
  const std::string b =
      R"({"name":"B","value":"2","description":null,"hidden":false,"sensitive":false})";
  return R"({"rules":{"name":"default","variables":[)" +
         (through_records ? b + "," + a : a + "," + b) +
         R"(],"behaviors":[{"name":"b","options":{"n":)" + number + "}}]}}";
}

// Option numbers compare by value: one value however it is spelled, integers by every digit,
// whichever path decodes either side, and whatever the keys of the texts.
TEST(RulesJSONEqual, NumbersCompareByValue) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"0", "-0", true},
      {"0", "-0.0", true},
      {"-0.0", "0e5", true},
      {"1", "1.0", true},
      {"1", "1e0", true},
      {"1e21", "1000000000000000000000", true},
      {"1e+21", "1000000000000000000000", true},
      {"1.0e21", "1e+21", true},
      {"1e23", "100000000000000000000000", true},
      {"9007199254740993", "9007199254740993.0", true},
      {"0.1", "0.10000000000000001", true},
      {"9007199254740993", "9007199254740992", false},
      {"9007199254740993", "9007199254740994", false},
      {"1000000000000000000001", "1e21", false},
      {"0", "1e-300", false},
      {"0.1", "0.2", false},
  };
  // Each pair asked with nothing studied, then again with what every pair before studied.
  for (bool fresh : {true, false}) {
    for (const auto& c : cases) {
      for (bool a_records : {false, true}) {
        for (bool b_records : {false, true}) {
          if (fresh) forgetRuleTreeStudies();
          const std::string a = numberTree(c.a, a_records), b = numberTree(c.b, b_records);
          auto [equal, err] = rulesJSONEqual(a, b);
          EXPECT_EQ(err, nullptr) << a << " against " << b;
          EXPECT_EQ(equal, c.equal) << a << " against " << b << (fresh ? "" : " (studied)");
          auto [back, berr] = rulesJSONEqual(b, a);
          EXPECT_EQ(back, c.equal) << b << " against " << a << (fresh ? "" : " (studied)");
        }
      }
    }
  }
}

// Trees whose texts share their size are told apart, each question answered as it is with
// nothing studied: equality is found on the texts, and a text is never taken for another of its
// size that was studied before, wherever either lies.
TEST(RulesJSONEqual, TextsOfOneSizeToldApartByContent) {
  auto with = [](std::string t, std::string_view from, std::string_view to) {
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  vobo::RulesUpdate record;
  ASSERT_EQ(base::json::Unmarshal(baseTree, record), nullptr);
  const std::string stored = base::json::Marshal(record).value;
  auto [indented, ierr] = base::json::Indent(stored, "", "  ");
  ASSERT_EQ(ierr, nullptr);
  const std::string var_a =
      R"({"description":"d","value":"1","hidden":false,"name":"A","sensitive":false})";
  const std::string var_b =
      R"({"description":"d","value":"2","hidden":false,"name":"B","sensitive":false})";
  // Texts of one size: the stored tree, one option changed, one child renamed, its variables
  // swapped, and the configured forms.
  const std::string texts[] = {
      stored,
      with(stored, R"("port":80)", R"("port":81)"),
      with(stored, R"("name":"a")", R"("name":"b")"),
      with(stored, var_a + "," + var_b, var_b + "," + var_a),
      with(with(stored, var_a + "," + var_b, var_b + "," + var_a), R"("port":80)", R"("port":81)"),
      indented,
      with(indented, R"("port": 80)", R"("port": 81)"),
      baseTree,
      with(baseTree, R"("port":80)", R"("port":82)"),
  };
  // A plan's questions, in its order: the suppressor, the custom diff's, the version hook's.
  auto plan = [](const std::string& old_value, const std::string& new_value) {
    std::vector<std::string> got;
    got.push_back(std::to_string(diffSuppressRules("rules", old_value, new_value, nullptr)));
    got.push_back(base::Text(checkRules(old_value)));
    auto canonical = canonicalRules(new_value);
    got.push_back((canonical.text ? *canonical.text : std::string("(the text)")) +
                  base::Text(canonical.decode_err));
    const std::string& planned = canonical.text ? *canonical.text : new_value;
    auto [equal, err] = rulesJSONEqual(old_value, planned);
    got.push_back(std::to_string(equal) + base::Text(err));
    auto [back, berr] = rulesJSONEqual(planned, old_value);
    got.push_back(std::to_string(back) + base::Text(berr));
    return got;
  };
  for (const auto& old_value : texts) {
    for (const auto& new_value : texts) {
      forgetRuleTreeStudies();
      auto want = plan(old_value, new_value);
      // Asked again, with what the first plan studied at hand, and after a plan of other texts
      // of the same size.
      EXPECT_EQ(plan(old_value, new_value), want) << old_value << "\n  against " << new_value;
      plan(texts[1], texts[4]);
      EXPECT_EQ(plan(old_value, new_value), want) << old_value << "\n  against " << new_value;
    }
  }
  struct Case {
    size_t stored, configured;
    bool equal;
  } cases[] = {{0, 1, false}, {0, 2, false}, {0, 3, true}, {1, 4, true}, {3, 4, false},
               {0, 5, true},  {0, 6, false}, {1, 6, true}, {0, 7, true}, {0, 8, false}};
  for (const auto& c : cases) {
    auto [equal, err] = rulesJSONEqual(texts[c.stored], texts[c.configured]);
    EXPECT_EQ(err, nullptr);
    EXPECT_EQ(equal, c.equal) << texts[c.stored] << " against " << texts[c.configured];
  }
}

// A plan reads each text once, whatever order its variables are listed in: a tree in the plain
// form is never decoded into records, one that is not (a key in another letter case) once, and
// every later question about a text is answered from what its first one found.
TEST(RulesJSONEqual, EachTextReadOncePerPlan) {
  auto with = [](std::string t, std::string_view from, std::string_view to) {
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const std::string var_a =
      R"({"name":"A","value":"1","description":"d","hidden":false,"sensitive":false})";
  const std::string var_b =
      R"({"name":"B","value":"2","description":"d","hidden":false,"sensitive":false})";
  // Variables listed against name order, as users list them, and the tree indented.
  const std::string against = with(baseTree, var_a + "," + var_b, var_b + "," + var_a);
  auto indented = [](const std::string& text) { return base::json::Indent(text, "", "  ").value; };
  auto canonical = [](const std::string& text) {
    auto made = canonicalRules(text);
    return made.text ? *made.text : text;
  };
  struct Case {
    const char* name;
    std::string stored, configured;
    bool equal;
    uint64_t decodes, encodes;  // of records
  };
  const std::string stored_against = canonical(indented(against));
  const std::string stored_plain = canonical(baseTree);
  const Case cases[] = {
      {"no change, variables against name order", stored_against, indented(against), true, 0, 0},
      {"no change, variables in order", stored_plain, indented(baseTree), true, 0, 0},
      {"the variables listed the other way", stored_plain, indented(against), true, 0, 0},
      {"an option changed, variables against name order", stored_against,
       indented(with(against, R"("port":80)", R"("port":81)")), false, 0, 0},
      // Its canonical and normalised texts, each encoded once.
      {"an option changed, a key in another letter case", stored_against,
       with(with(against, R"("port":80)", R"("port":81)"), R"("name":"a")", R"("Name":"a")"), false,
       1, 2},
      {"create", "", indented(against), false, 0, 0},
  };
  for (const auto& c : cases) {
    forgetRuleTreeStudies();
    const auto before = base::json::PassesOnThisThread();
    // The plan's questions, in its order: the suppressor, the custom diff's, the version hook's.
    auto [equal, err] = rulesJSONEqual(c.stored, c.configured);
    EXPECT_EQ(err, nullptr) << c.name;
    EXPECT_EQ(equal, c.equal) << c.name;
    if (!c.stored.empty()) {
      EXPECT_EQ(checkRules(c.stored), nullptr) << c.name;
    }
    const std::string& planned = equal ? c.stored : c.configured;
    auto made = canonicalRules(planned);
    const std::string& value = made.text ? *made.text : planned;
    auto [again, aerr] = rulesJSONEqual(c.stored, value);
    EXPECT_EQ(aerr, nullptr) << c.name;
    EXPECT_EQ(again, equal) << c.name;
    const auto after = base::json::PassesOnThisThread();
    EXPECT_EQ(after.decodes - before.decodes, c.decodes) << c.name;
    EXPECT_EQ(after.encodes - before.encodes, c.encodes) << c.name;
  }
}

// A text that does not decode is read once per plan too: every later question gives the error the
// first one found, with its own words, on either side.
TEST(RulesJSONEqual, UndecodableTextsReadOncePerPlan) {
  const std::string valid = R"({"rules":{"name":"default","options":{}}})";
  const std::string undecodable[] = {
      "{not json",
      R"({"rules":{"name":5}})",
      // Its numbers rewritten first: decoded as it stands as well, for its own error.
      R"({"rules":{"name":5,"behaviors":[{"name":"b","options":{"n":1.0}}]}})",
  };
  auto passes = [] {
    const auto p = base::json::PassesOnThisThread();
    return p.scans + p.decodes + p.encodes;
  };
  for (const auto& bad : undecodable) {
    // Configured: the suppressor's question, then the custom diff's and the version hook's.
    forgetRuleTreeStudies();
    auto [equal, err] = rulesJSONEqual(valid, bad);
    ASSERT_NE(err, nullptr) << bad;
    EXPECT_FALSE(equal);
    const auto first = passes();
    EXPECT_EQ(checkRules(valid), nullptr);
    auto made = canonicalRules(bad);
    EXPECT_EQ(base::Text(made.decode_err), base::Text(err->Unwrap().at(0))) << bad;
    auto [again, aerr] = rulesJSONEqual(valid, bad);
    EXPECT_EQ(base::Text(aerr), base::Text(err)) << bad;
    EXPECT_EQ(passes(), first) << bad;

    // Stored.
    forgetRuleTreeStudies();
    base::error stored_err = checkRules(bad);
    ASSERT_NE(stored_err, nullptr) << bad;
    const auto stored_first = passes();
    EXPECT_EQ(base::Text(checkRules(bad)), base::Text(stored_err)) << bad;
    auto [back, berr] = rulesJSONEqual(bad, valid);
    EXPECT_FALSE(back);
    EXPECT_EQ(base::Text(berr), "'old' = " + bad + ", unmarshal: " + base::Text(stored_err));
    EXPECT_EQ(passes(), stored_first) << bad;
  }
}

TEST(RulesEqual, NormalisesInPlace) {
  vobo::Rules a;
  a.Name = "default";
  a.Variables = {{.Name = "b"}, {.Name = "a"}};
  vobo::Rules b = a;
  EXPECT_TRUE(rulesEqual(a, b));
  EXPECT_EQ(a.Variables.front().Name, "a");
  EXPECT_EQ(b.Variables.front().Name, "a");

  vobo::Rules c = a;
  vobo::Rules d = a;
  d.Behaviors.push_back({.Name = "x"});
  EXPECT_FALSE(rulesEqual(c, d)) << "different behaviour counts";
}

TEST(OrderVariables, SortsByNameKeepingEqualNamesInOrder) {
  std::vector<vobo::RuleVariable> in = {
      {.Value = "1", .Name = "b"}, {.Value = "2", .Name = "a"}, {.Value = "3", .Name = "b"},
      {.Value = "4", .Name = "B"}, {.Value = "5", .Name = "a"},
  };
  auto out = orderVariables(in);
  std::vector<std::string> got;
  for (const auto& v : out) got.push_back(v.Name + "=" + *v.Value);
  EXPECT_EQ(got, (std::vector<std::string>{"B=4", "a=2", "a=5", "b=1", "b=3"}));
  EXPECT_TRUE(orderVariables({}).empty());
}

}  // namespace
}  // namespace providers::property
