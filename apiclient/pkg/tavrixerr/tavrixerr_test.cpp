/*
 * Pins the exact text that nested validation errors are turned into, and what happens to the set
 * passed in. A table of hand-built sets covers the layout rules one at a time, a second test looks
 * at the set after the call, and the last runs real field checks through Validate methods shaped
 * like those of a client request.
 */
#include "apiclient/pkg/tavrixerr/tavrixerr.h"

#include <gtest/gtest.h>

namespace tavrixerr {
namespace {

namespace v = base::validation;

base::error msg(const char* text) {
  return base::New(text);
}
// A nested set as the error value of an entry.
base::error set(v::Errors errs) {
  // Held by shared_ptr as the Errors type itself, which is what lets the formatter recognize it as
  // a set and descend into it.
  return std::make_shared<v::Errors>(std::move(errs));
}

TEST(ParseValidationErrors, LayoutOfPlainNestedAndListEntries) {
  struct Case {
    const char* name;
    v::Errors errs;
    const char* want;
  };
  // Expected lines follow byte order, not the order written here: "a10" comes before "a9" because
  // '1' is below '9', and "+2" before "-1" because '+' is below '-'.
  std::vector<Case> cases = {
      {"two required fields", v::Errors{{"ConfigID", v::ErrRequired}, {"Version", v::ErrRequired}},
       "ConfigID: cannot be blank\nVersion: cannot be blank"},
      {"keys in byte order",
       v::Errors{{"b", msg("4")}, {"B", msg("1")}, {"a9", msg("3")}, {"a10", msg("2")}},
       "B: 1\na10: 2\na9: 3\nb: 4"},
      {"nested record laid out at the same depth, its name not printed",
       v::Errors{{"Body", set({{"Name", msg("cannot be blank")}})}, {"Z", msg("z")}},
       "Name: cannot be blank\nZ: z"},
      {"list element under its parent's name",
       v::Errors{{"Rules", set({{"0", set({{"Value", msg("must be blank")}})}})}},
       "Rules[0]: {\n\tValue: must be blank\n}"},
      {"list inside a list element",
       v::Errors{{"Items", set({{"1", set({{"Tags", set({{"0", set({{"Name", msg("x")}})}})},
                                           {"ID", msg("y")}})}})}},
       "Items[1]: {\n\tID: y\n\tTags[0]: {\n\t\tName: x\n\t}\n}"},
      {"list at the top has an empty parent name",
       v::Errors{{"0", set({{"A", msg("a")}})}, {"1", set({{"B", msg("b")}})}},
       "[0]: {\n\tA: a\n}\n[1]: {\n\tB: b\n}"},
      {"a plain failure under a position also opens an empty block",
       v::Errors{{"List", set({{"2", msg("bad")}})}}, "2: bad\nList[2]: {\n}"},
      {"signed positions are positions, other keys are names",
       v::Errors{{"L", set({{"-1", set({{"A", msg("a")}})},
                            {"+2", set({{"B", msg("b")}})},
                            {"3x", set({{"C", msg("c")}})}})}},
       "L[+2]: {\n\tB: b\n}\nL[-1]: {\n\tA: a\n}\nC: c"},
      {"entries without an error are skipped at every depth",
       v::Errors{{"A", nullptr}, {"N", set({{"X", nullptr}, {"Y", msg("y")}})}}, "Y: y"},
      {"an empty nested set writes nothing of its own",
       v::Errors{{"E", set({})}, {"F", msg("f")}, {"L", set({{"0", set({})}})}},
       "F: f\nL[0]: {\n}"},
  };
  // The loop variable is not const because the call edits the set it is given.
  for (auto& tc : cases) {
    base::error err = ParseValidationErrors(tc.errs);
    ASSERT_NE(err, nullptr) << tc.name;
    EXPECT_EQ(err->Text(), tc.want) << tc.name;
    // A plain error: the set is not reachable through it.
    EXPECT_EQ(v::AsErrors(err), nullptr) << tc.name;
    EXPECT_TRUE(err->Unwrap().empty()) << tc.name;
  }
}

TEST(ParseValidationErrors, DropsEmptyTopLevelEntriesInPlace) {
  v::Errors none{{"A", nullptr}, {"B", nullptr}};
  EXPECT_EQ(ParseValidationErrors(none), nullptr);
  EXPECT_TRUE(none.empty());

  v::Errors empty;
  EXPECT_EQ(ParseValidationErrors(empty), nullptr);

  // C stays because its value is a set and not null, even though that set holds no failure; it
  // adds no line to the text.
  v::Errors some{{"A", nullptr}, {"B", v::ErrRequired}, {"C", set({{"D", nullptr}})}};
  base::error err = ParseValidationErrors(some);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(some.size(), 2u);
  EXPECT_EQ(some.count("A"), 0u);
  // Only the top level is cleaned: the nested set keeps its empty entry.
  auto nested = v::AsErrors(some.at("C"));
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->size(), 1u);
  EXPECT_EQ(err->Text(), "B: cannot be blank");
}

struct Rule {
  std::string Name;
  base::error Validate() const {
    return v::Errors{{"Name", v::Validate(Name, v::Required)}}.Filter();
  }
};

struct Request {
  std::string ConfigID;
  int Version = 0;
  std::vector<Rule> Rules;
  base::error Validate() const {
    // The set is a temporary, so this picks the rvalue overload, and the erased entries vanish
    // with it.
    return ParseValidationErrors(v::Errors{
        {"ConfigID", v::Validate(ConfigID, v::Required)},
        {"Version", v::Validate(Version, v::Required)},
        {"Rules", v::Validate(Rules)},
    });
  }
};

TEST(ParseValidationErrors, FormatsTheSetsThatRequestChecksBuild) {
  Request ok{"cfg", 1, {{"a"}}};
  EXPECT_EQ(ok.Validate(), nullptr);
  // Version 0 counts as blank for Required. The rule at position 0 passes, so the blocks start at
  // Rules[1].
  Request bad{"", 0, {{"a"}, {""}, {""}}};
  base::error err = bad.Validate();
  ASSERT_NE(err, nullptr);
  // Rules comes before Version although Validate lists it last, since the keys are sorted.
  EXPECT_EQ(err->Text(),
            "ConfigID: cannot be blank\n"
            "Rules[1]: {\n\tName: cannot be blank\n}\n"
            "Rules[2]: {\n\tName: cannot be blank\n}\n"
            "Version: cannot be blank");
}

}  // namespace
}  // namespace tavrixerr
