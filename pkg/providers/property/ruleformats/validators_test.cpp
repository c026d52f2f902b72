/*
 * Pins down which values the regex validators accept and the exact diagnostics they return on a
 * refusal. A validator is built from a pattern, then called with a value and an attribute path; an
 * empty list of diagnostics means the value passed. Tables settle the pattern dialect and the text
 * form of numbers, and further tests cover messages, sensitive values, patterns that do not
 * compile and answer time. The last test covers validateAny, which tries several validators in
 * turn and accepts once one of them reports no error. The pattern constants at the top are shared
 * between tests.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "base/fmt/fmt.h"
#include "pkg/providers/property/ruleformats/ruleformats.h"

namespace providers::property::ruleformats {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::values::Path;

constexpr std::string_view kUUID = "^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$";
constexpr std::string_view kValidatorsHostName =
    "^([a-zA-Z0-9][a-zA-Z0-9\\-]{0,62})(\\.[a-zA-Z0-9][a-zA-Z0-9\\-]{0,62})+$";
constexpr std::string_view kValidatorsIPv4 =
    "^(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])\\.){3}([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4]"
    "[0-9]|25[0-5])$";
// One to ten runs. A run is a single item, or a first item, up to 250 middle items and a last
// item, so 252 at the longest and 2520 for the whole text. An item is a letter, a digit or a
// reference from $1 to $9; dot, underscore and dash may stand in the middle of a run but cannot
// begin or end one.
constexpr std::string_view kGrouped =
    "^(([a-zA-Z0-9]|\\$[1-9])(([a-zA-Z0-9\\._\\-]|\\$[1-9]){0,250}([a-zA-Z0-9]|\\$[1-9]))?){1,10}$";
constexpr std::string_view kValidatorsPEM =
    "^-----BEGIN CERTIFICATE-----(.|\\s)*-----END CERTIFICATE-----\\s*$";

// A warning would count as a refusal here too, since the whole list must be empty.
bool passes(std::string_view pattern, const Any& value) {
  return validateRegex(pattern)(value, Path().Attr("option")).empty();
}

struct Case {
  std::string_view name;
  std::string_view pattern;
  Any value;
  bool pass;
};

TEST(ValidateRegex, Dialect) {
  // The search is unanchored: 1250 passes the status class because "250" is found in it, while 199
  // holds no triple that starts with 2, 4 or 5. Commas and bars within brackets are plain members,
  // which is why "10,B" and "|99" pass. Empty text and null pass without regard to the pattern, as
  // "^[0-9]+$" by itself could not match them.
  const Case cases[] = {
      {"caret only at the start", "^ab", Any("xab"), false},
      {"caret not after a line feed", "^ab", Any("x\nab"), false},
      {"dollar at the end", "^[0-9]+$", Any("123"), true},
      {"dollar before one final line feed", "^[0-9]+$", Any("123\n"), true},
      {"dollar not before two line feeds", "^[0-9]+$", Any("123\n\n"), false},
      {"dollar not before an inner line feed", "^[0-9]+$", Any("12\n3"), false},
      {"digit is ASCII", "^\\d+$", Any("\u0661\u0662"), false},
      {"word is ASCII", "^\\w+$", Any("abc_9"), true},
      {"word refuses a letter beyond ASCII", "^\\w+$", Any("\u00e9"), false},
      {"space takes a blank", "^a\\sb$", Any("a b"), true},
      {"space takes a tab", "^a\\sb$", Any("a\tb"), true},
      {"space takes a line feed", "^a\\sb$", Any("a\nb"), true},
      {"space takes a form feed", "^a\\sb$", Any("a\fb"), true},
      {"space takes a carriage return", "^a\\sb$", Any("a\rb"), true},
      {"space refuses a vertical tab", "^a\\sb$", Any("a\vb"), false},
      {"space refuses a no-break space", "^a\\sb$", Any("a\u00a0b"), false},
      {"non-space takes a vertical tab", "^\\S+$", Any("a\vb"), true},
      {"non-space refuses a blank", "^\\S+$", Any("a b"), false},
      {"space in a negated class", "^[^\\s;]+$", Any("a\vb"), true},
      {"space in a negated class refuses a blank", "^[^\\s;]+$", Any("a b"), false},
      {"space in a negated class refuses its other member", "^[^\\s;]+$", Any("a;b"), false},
      {"non-space in a class takes a vertical tab", "^[\\S]+$", Any("\v"), true},
      {"non-space in a class takes text beyond ASCII", "^[\\S]+$", Any("\u00e9\U0001F600"), true},
      {"non-space in a class refuses a blank", "^[\\S]+$", Any(" "), false},
      {"bracket first in a class is a member", "^[]s]+$", Any("]s]"), true},
      {"dot refuses a line feed", "^a.b$", Any("a\nb"), false},
      {"dot takes a carriage return", "^a.b$", Any("a\rb"), true},
      {"dot takes a vertical tab", "^a.b$", Any("a\vb"), true},
      {"dot takes one character of two bytes", "^a.b$", Any("a\u00e9b"), true},
      {"counts count characters", "^.{3}$", Any("\u00e4\u00f6\u00fc"), true},
      {"escaped punctuation stands for itself",
       "^[a-zA-Z0-9\\&\\'\\^\\-\\$\\!\\`\\#\\%\\.\\+\\~\\_\\|\\/]+$", Any("a'&!%~_`#|/"), true},
      {"case counts", kUUID, Any("0123ABCD-0000-0000-0000-000000000000"), false},
      {"lower-case UUID", kUUID, Any("0123abcd-0000-0000-0000-000000000000"), true},
      {"UUID with blanks around it", kUUID, Any(" 0123abcd-0000-0000-0000-000000000000 "), false},
      {"empty text passes", "^[0-9]+$", Any(""), true},
      {"empty text passes the UUID", kUUID, Any(""), true},
      {"null passes", "^[0-9]+$", Any(), true},
      {"search anywhere", "(http|https)://(\\w+:{0,1}\\w*@)?(\\S+)(:[0-9]+)?", Any("see http://x"),
       true},
      {"search finds nothing", "(http|https)://(\\w+:{0,1}\\w*@)?(\\S+)", Any("ftp://x"), false},
      {"size text takes a comma", "^\\d+[K,M,G,T]B$", Any("10,B"), true},
      {"size text refuses lower case", "^\\d+[K,M,G,T]B$", Any("10mb"), false},
      {"trailing path takes anything", "(/\\S*)?$", Any("\v !"), true},
      {"empty alternative", "^$|^[a-z]{5}$", Any("abcdef"), false},
      {"integer as its digits", "^\\d{3}$", Any(404), true},
      {"status class inside a larger number", "[2|4|5][0-9][0-9]", Any(1250), true},
      {"status class refuses 199", "[2|4|5][0-9][0-9]", Any(199), false},
      {"status class takes a bar", "[2|4|5][0-9][0-9]", Any("|99"), true},
      {"negative integer", "^-12$", Any(-12), true},
      {"float in its shortest form", "^1\\.5$", Any(1.5), true},
      {"whole float without a point", "^100$", Any(100.0), true},
      {"million with an exponent", "^1e\\+06$", Any(1e6), true},
      {"small float with an exponent", "^1e-05$", Any(0.00001), true},
      {"small float without one", "^0\\.0001$", Any(0.0001), true},
      {"boolean", "^true$", Any(true), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(passes(c.pattern, c.value), c.pass) << c.name;
  }
}

// The text form decides what a pattern over a number sees. 123456.0 has six digits before the
// point and stays plain; 1234567.0 has seven and gets an exponent, so a digits-only pattern would
// refuse it.
TEST(ValidateRegex, PatternText) {
  EXPECT_EQ(patternText(Any(123456.0)), "123456");
  EXPECT_EQ(patternText(Any(1234567.0)), "1.234567e+06");
  EXPECT_EQ(patternText(Any(-0.25)), "-0.25");
  // Written as a subtraction because 9223372036854775808 does not fit int64_t before the minus is
  // applied.
  EXPECT_EQ(patternText(Any(int64_t{-9223372036854775807} - 1)), "-9223372036854775808");
  EXPECT_EQ(patternText(Any(false)), "false");
  EXPECT_EQ(patternText(Any()), "");
}

TEST(ValidateRegex, Messages) {
  auto v = validateRegex("^[0-9]+$");
  // The message names the last attribute step, http_port, while the full path travels in
  // AttributePath.
  Path attr = Path().Attr("rules").Index(0).Attr("http_port");
  Diagnostics d = v(Any("8a\""), attr);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].Severity, sdk::diag::Error);
  EXPECT_EQ(d[0].Summary, R"(value http_port: "8a\"" does not match the pattern "^[0-9]+$")");
  EXPECT_EQ(d[0].Detail, "");
  EXPECT_EQ(d[0].AttributePath, attr);

  Diagnostics bare = v(Any("x"), Path());
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].Summary, R"(value "x" does not match the pattern "^[0-9]+$")");
  EXPECT_TRUE(bare[0].AttributePath.empty());

  // A path that ends in an index gives the same text as an empty path: the name "list" is not
  // borrowed from the step before. AttributePath still tells which element was refused.
  Path indexed = Path().Attr("list").Index(2);
  Diagnostics elem = v(Any("x"), indexed);
  ASSERT_EQ(elem.size(), 1u);
  EXPECT_EQ(elem[0].Summary, R"(value "x" does not match the pattern "^[0-9]+$")");
  EXPECT_EQ(elem[0].AttributePath, indexed);

  Diagnostics number = v(Any(-3), Path().Attr("ttl"));
  ASSERT_EQ(number.size(), 1u);
  EXPECT_EQ(number[0].Summary, R"(value ttl: "-3" does not match the pattern "^[0-9]+$")");
}

TEST(ValidateRegex, SensitiveValueStaysOutOfTheMessage) {
  // The value is within the 40 characters allowed and fails on its blank and exclamation mark,
  // which lie outside the class.
  auto v = validateSensitiveRegex("^[a-zA-Z0-9+/=_-]{1,40}$");
  Diagnostics d = v(Any("s3cr3t value!"), Path().Attr("hmac_key"));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].Summary,
            R"(value hmac_key does not match the pattern "^[a-zA-Z0-9+/=_-]{1,40}$")");
  EXPECT_EQ(d[0].Summary.find("s3cr3t"), std::string::npos);
  Diagnostics bare = v(Any("s3cr3t value!"), Path());
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].Summary.find("s3cr3t"), std::string::npos);
  EXPECT_TRUE(v(Any("s3cr3t"), Path().Attr("hmac_key")).empty());
}

// A broken pattern surfaces in two ways: checkPattern returns a non-null result, and the validator
// built from it refuses non-empty text with the usual message. Empty text still passes, so that
// shortcut does not depend on a usable pattern.
TEST(ValidateRegex, PatternThatDoesNotCompileRefusesInsteadOfStopping) {
  EXPECT_NE(checkPattern("^(ab$"), nullptr);
  auto v = validateRegex("^(ab$");
  EXPECT_TRUE(v(Any(""), Path().Attr("x")).empty());
  Diagnostics d = v(Any("ab"), Path().Attr("x"));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].Summary, R"(value x: "ab" does not match the pattern "^(ab$")");
}

TEST(ValidateRegex, CatalogueFormsCompile) {
  for (std::string_view p :
       {kUUID, kValidatorsHostName, kValidatorsIPv4, kGrouped, kValidatorsPEM}) {
    EXPECT_EQ(checkPattern(p), nullptr) << p;
  }
}

TEST(ValidateRegex, GroupedReplacementText) {
  const std::string dots250(250, '.');
  // The longest run. Dots fill the middle because they cannot begin or end a run: with one dot
  // more the text cannot be split into two shorter runs, so 253 items fail. Letters can be split
  // at will, hence 2520 of them pass as ten runs and 2521 do not.
  const std::string run252 = "a" + dots250 + "b";
  std::string ten_runs;
  for (int i = 0; i < 10; ++i) ten_runs += run252;
  const struct {
    std::string name;
    std::string value;
    bool pass;
  } cases[] = {
      {"one letter", "a", true},
      {"group reference", "$1", true},
      {"run with middle items", "a.b_c-d", true},
      {"references at both ends", "$1.-_$9", true},
      {"references inside", "a$2$3b", true},
      {"run ending in a dot", "a.", false},
      {"run starting with a dash", "-a", false},
      {"reference zero", "$0", false},
      {"lone dollar", "a$", false},
      {"blank", "a b", false},
      {"letter beyond ASCII", "a\u00e9", false},
      {"final line feed", "ab\n", true},
      {"two final line feeds", "ab\n\n", false},
      {"just a line feed", "\n", false},
      {"run of 252 items", run252, true},
      {"run of 253 items", "a" + dots250 + ".b", false},
      {"ten full runs", ten_runs, true},
      {"ten full runs and one letter", ten_runs + "c", false},
      {"2520 letters", std::string(2520, 'x'), true},
      {"2521 letters", std::string(2521, 'x'), false},
  };
  auto v = validateRegex(kGrouped);
  for (const auto& c : cases) {
    EXPECT_EQ(v(Any(c.value), Path().Attr("replacement")).empty(), c.pass) << c.name;
  }
}

// Values that would make a backtracking engine explore exponentially many paths.
TEST(ValidateRegex, HostileValuesAnswerQuickly) {
  const std::string begin = "-----BEGIN CERTIFICATE-----";
  const std::string end = "-----END CERTIFICATE-----";
  const std::string body(2000, 'A');
  // In the row of 2500 letters the final exclamation mark rules the text out, yet the letters
  // before it can be divided into runs in a vast number of ways.
  const struct {
    std::string name;
    std::string_view pattern;
    std::string value;
    bool pass;
  } cases[] = {
      {"certificate", kValidatorsPEM, begin + "\n" + body + "\n" + end + "\n", true},
      {"large certificate", kValidatorsPEM,
       begin + "\n" + std::string(100000, 'A') + "\n" + end + "\n", true},
      {"certificate of blanks without an end", kValidatorsPEM, begin + std::string(5000, ' ') + "x",
       false},
      {"blanks and tabs before junk", kValidatorsPEM, begin + std::string(3000, '\t') + end + "x",
       false},
      {"grouped text with a bad last character", kGrouped, std::string(2500, 'a') + "!", false},
      {"grouped text of dots", kGrouped, "a" + std::string(3000, '.') + "a", false},
      {"grouped text of references", kGrouped, std::string(2000, '$') + "1", false},
  };
  for (const auto& c : cases) {
    // The untimed first call keeps one-time costs of a first use out of the measurement.
    auto v = validateRegex(c.pattern);
    (void)v(Any("warm-up"), Path().Attr("value"));
    auto best = std::chrono::nanoseconds::max();
    bool passed = false;
    for (int i = 0; i < 3; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      passed = v(Any(c.value), Path().Attr("value")).empty();
      // The best of three runs counts, so a pause by the scheduler in one of them does not break
      // the 10 ms limit.
      best = std::min(best, std::chrono::steady_clock::now() - t0);
    }
    EXPECT_EQ(passed, c.pass) << c.name;
    EXPECT_LT(best, std::chrono::milliseconds(10)) << c.name;
  }
}

TEST(ValidateAny, FirstPassStopsAndFailuresCollectInOrder) {
  auto host_or_ip =
      validateAny({validateRegex(kValidatorsHostName), validateRegex(kValidatorsIPv4)});
  Path path = Path().Attr("hostname");
  EXPECT_TRUE(host_or_ip(Any("origin.example.com"), path).empty());
  EXPECT_TRUE(host_or_ip(Any("10.0.0.1"), path).empty());
  EXPECT_TRUE(host_or_ip(Any("300.1.1.1"), path).empty()) << "digits pass as host labels";
  Diagnostics d = host_or_ip(Any("localhost"), path);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].Summary, "value hostname: \"localhost\" does not match the pattern " +
                              base::Quote(std::string(kValidatorsHostName)));
  EXPECT_EQ(d[1].Summary, "value hostname: \"localhost\" does not match the pattern " +
                              base::Quote(std::string(kValidatorsIPv4)));
  EXPECT_EQ(d[0].AttributePath, path);
  EXPECT_EQ(d[1].AttributePath, path);

  int calls = 0;
  auto counted = [&calls](const Any&, const Path&) {
    ++calls;
    return Diagnostics{};
  };
  auto warn = [](const Any&, const Path& p) {
    return Diagnostics{sdk::diag::NewWarning("careful", "", p)};
  };
  // The warning stands ahead of the error to show that an error decides the verdict wherever it is
  // in the list.
  auto fail = [](const Any&, const Path& p) {
    return Diagnostics{sdk::diag::NewWarning("first", "", p), sdk::diag::NewError("no", "", p)};
  };
  EXPECT_TRUE(validateAny({warn, counted})(Any("x"), path).empty())
      << "a member with warnings only passes";
  EXPECT_EQ(calls, 0);
  // The second member passes, so the warning and the error of the first are dropped.
  EXPECT_TRUE(validateAny({fail, counted})(Any("x"), path).empty());
  EXPECT_EQ(calls, 1);
  // Both members run and add two diagnostics each; the warning leads because the order within a
  // member is kept as well.
  Diagnostics both = validateAny({fail, fail})(Any("x"), path);
  ASSERT_EQ(both.size(), 4u) << "every diagnostic of a failing member is kept";
  EXPECT_EQ(both[0].Severity, sdk::diag::Warning);
  // With no members there is nothing to refuse the value, so an empty list accepts rather than
  // rejects.
  EXPECT_TRUE(validateAny({})(Any("anything"), path).empty());
}

}  // namespace
}  // namespace providers::property::ruleformats
