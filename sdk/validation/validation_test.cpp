/*
 * Checks the validators' exact messages from a table of validator, value and expected text, then
 * the adapters that work on paths. The Errors helper flattens a result to one string, so a case
 * compares errors, warnings and their order at once. The path test builds diagnostics validators
 * with ToDiagFunc and combines them with AnyDiag and AllDiag.
 */
#include "sdk/validation/validation.h"

#include <gtest/gtest.h>

namespace sdk::validation {
namespace {

using A = schema::Any;

// Writes one line per entry, errors before warnings, with warnings marked by a prefix. A result
// with neither gives "", which is what passing cases expect.
std::string Errors(const schema::ValidateResult& r) {
  std::string out;
  for (const auto& e : r.errors) out += base::Text(e) + "\n";
  for (const auto& w : r.warnings) out += "warning: " + w + "\n";
  return out;
}

TEST(ValidationTest, MessagesAreTheSdks) {
  auto re = base::regex::MustCompile("^v[0-9]+$");
  struct Case {
    const char* name;
    SchemaValidateFunc f;
    A value;
    std::string want;
  };
  std::vector<Case> cases = {
      {"in slice", StringInSlice({"A", "B"}, false), A("A"), ""},
      {"not in slice", StringInSlice({"A", "B"}, false), A("a"),
       "expected type to be one of [A B], got a\n"},
      {"in slice ignoring case", StringInSlice({"A"}, true), A("a"), ""},
      {"in slice wrong kind", StringInSlice({"A"}, false), A(1),
       "expected type of type to be string\n"},
      {"not in", StringNotInSlice({"x"}, false), A("x"),
       "expected type to not be any of [x], got x\n"},
      {"length", StringLenBetween(1, 3), A("abcd"),
       "expected length of type to be in the range (1 - 3), got abcd\n"},
      {"not empty", StringIsNotEmpty(), A(""),
       "expected \"type\" to not be an empty string, got \n"},
      {"not blank", StringIsNotWhiteSpace(), A("  "),
       "expected \"type\" to not be an empty string or whitespace\n"},
      {"json ok", StringIsJSON(), A(R"({"a":1})"), ""},
      {"json empty passes", StringIsJSON(), A(""), ""},
      {"pattern", StringMatch(re, ""), A("x1"),
       "expected value of type to match regular expression \"^v[0-9]+$\", got x1\n"},
      {"pattern message", StringMatch(re, "must be a version"), A("x1"),
       "invalid value for type (must be a version)\n"},
      {"int range", IntBetween(1, 5), A(9), "expected type to be in the range (1 - 5), got 9\n"},
      {"int range wrong kind", IntBetween(1, 5), A("9"), "expected type of type to be integer\n"},
      {"at least", IntAtLeast(3), A(2), "expected type to be at least (3), got 2\n"},
      {"at most", IntAtMost(3), A(4), "expected type to be at most (3), got 4\n"},
      {"int set", IntInSlice({1, 2}), A(3), "expected type to be one of [1 2], got 3\n"},
      {"no zero", NoZeroValues, A(""), "type must not be empty, got \n"},
      {"all", All({IntAtLeast(5), IntAtMost(1)}), A(3),
       "expected type to be at least (5), got 3\nexpected type to be at most (1), got 3\n"},
      {"any passes", validation::Any({IntAtLeast(5), IntAtMost(3)}), A(3), ""},
  };
  // The attribute name passed in is "type", which is why a wrong kind reads "expected type of type
  // to be string".
  for (const auto& c : cases) {
    EXPECT_EQ(Errors(c.f(c.value, "type")), c.want) << c.name;
  }
  // Only the start of the message is compared, because the rest is the JSON checker's own text.
  // rfind with position 0 can match at the start only.
  std::string json = Errors(StringIsJSON()(A("{nope"), "doc"));
  EXPECT_EQ(json.rfind("\"doc\" contains an invalid JSON: ", 0), 0u) << json;
}

TEST(ValidationTest, DiagFuncNamesTheLastAttributeOfThePath) {
  auto f = ToDiagFunc(StringInSlice({"x"}, false));
  // The path is rules[2].kind: the message must say "kind", while AttributePath must keep all
  // three steps.
  values::Path p = values::Path().Attr("rules").Index(2).Attr("kind");
  diag::Diagnostics d = f(A("y"), p);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].Summary, "expected kind to be one of [x], got y");
  EXPECT_EQ(d[0].AttributePath, p);
  EXPECT_EQ(d[0].Severity, diag::Error);

  // 1 fails the first bound but passes the second, so no error remains. 5 lies between 2 and 10
  // and fails both, which gives two diagnostics from AnyDiag and AllDiag alike.
  auto any = AnyDiag({ToDiagFunc(IntAtLeast(10)), ToDiagFunc(IntAtMost(2))});
  EXPECT_FALSE(any(A(1), p).HasError());
  EXPECT_EQ(any(A(5), p).size(), 2u);
  EXPECT_EQ(AllDiag({ToDiagFunc(IntAtLeast(10)), ToDiagFunc(IntAtMost(2))})(A(5), p).size(), 2u);
}

}  // namespace
}  // namespace sdk::validation
