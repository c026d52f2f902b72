// The checks of the block tree's texts on their own: the Go syntax of integers and floats, and
// the one diagnostic of each refusal, with no path of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pkg/providers/imaging/blocks_validators.h"

namespace providers::imaging {
namespace {

// The summary of the one diagnostic; the framework puts the attribute's path on it.
std::string checked(const sdk::schema::SchemaValidateDiagFunc& f, const std::string& text,
                    bool own = true) {
  // Joins the summaries, so an accepted text gives an empty string. The path passed in ends in
  // "a", which is the name the gravity message quotes. With own set, the validator must leave the
  // diagnostic's path empty; the gravity calls turn this off because their diagnostics come from
  // the framework's check.
  auto diags = f(sdk::schema::Any(text), sdk::values::Path().Attr("a"));
  std::string out;
  for (const auto& d : diags) {
    out += d.Summary;
    if (own) {
      EXPECT_TRUE(d.AttributePath.empty()) << text;
    }
    EXPECT_EQ(d.Severity, sdk::diag::Error);
  }
  EXPECT_LE(diags.size(), 1u) << text;
  return out;
}

TEST(PolicyValidators, NumberTexts) {
  const std::string noFloat = "incorrect attribute value type: expect float64";
  // An empty second text means accepted. "1e-400" only underflows and passes, while "1e400"
  // overflows and is refused like a malformed text.
  const std::vector<std::pair<std::string, std::string>> floats = {
      {"2", ""},          {"2.0", ""},      {".5", ""},      {"5.", ""},        {"-1e3", ""},
      {"1E+3", ""},       {"0x1p-2", ""},   {"0X1.8P3", ""}, {"NaN", ""},       {"Inf", ""},
      {"-infinity", ""},  {"+INF", ""},     {"1e-400", ""},  {"2,5", noFloat},  {"", noFloat},
      {" 2", noFloat},    {"0x1", noFloat}, {"1e", noFloat}, {"-nan", noFloat}, {"1e400", noFloat},
      {"1_000", noFloat}, {"e3", noFloat},  {".", noFloat},  {"0x", noFloat},
  };
  for (const auto& [text, want] : floats)
    EXPECT_EQ(checked(validateIsTypeFloat(), text), want) << text;

  const std::string noInt = "incorrect attribute value type: expect int";
  // The two int64 limits pass and one above the highest fails. Leading zeros and a plus are
  // allowed; a lone sign, a fraction, an exponent or an inner blank is not.
  const std::vector<std::pair<std::string, std::string>> ints = {
      {"0", ""},
      {"-12", ""},
      {"+7", ""},
      {"007", ""},
      {"9223372036854775807", ""},
      {"-9223372036854775808", ""},
      {"9223372036854775808", noInt},
      {"2.0", noInt},
      {"1e3", noInt},
      {"", noInt},
      {"+", noInt},
      {"1 000", noInt},
  };
  for (const auto& [text, want] : ints) EXPECT_EQ(checked(validateIsTypeInt(), text), want) << text;
}

TEST(PolicyValidators, BooleansGravitiesAndBounds) {
  for (std::string ok : {"true", "false"}) EXPECT_EQ(checked(validateIsTypeBool(), ok), "");
  // Shorter and capitalised forms that other boolean parsers may take are refused here.
  for (std::string bad : {"True", "TRUE", "1", "t", "yes", ""}) {
    EXPECT_EQ(checked(validateIsTypeBool(), bad), "incorrect attribute value type: expect boolean")
        << bad;
  }
  EXPECT_EQ(checked(validateGravity(), "NorthEast", false), "");
  EXPECT_EQ(checked(validateGravityPost(), "northeast", false),
            "expected a to be one of [North NorthEast NorthWest South SouthEast SouthWest Center "
            "East West], got northeast");
  // Both limits are inclusive, so 1 and 100 pass while 0 and 101 each name the limit they break.
  auto between = stringAsIntBetween(1, 100);
  EXPECT_EQ(checked(between, "1"), "");
  EXPECT_EQ(checked(between, "100"), "");
  EXPECT_EQ(checked(between, "0"), "provided value 0 must be at least 1");
  EXPECT_EQ(checked(between, "101"), "provided value 101 must be at most 100");
  EXPECT_EQ(checked(between, "x"), "incorrect attribute value type: expect int");
  // With one limit absent, a value far out on that side passes.
  EXPECT_EQ(checked(stringAsIntBetween(std::nullopt, 5), "-99999"), "");
  EXPECT_EQ(checked(stringAsIntBetween(3, std::nullopt), "99999"), "");
}

TEST(PolicyValidators, ConversionsOutOfRangeGiveTheLimits) {
  // Twenty nines exceed the magnitude 2^63, so the result is clamped to the lowest int64 with ok
  // false and range true.
  ParsedInt big = parseDecimalInt("-99999999999999999999");
  EXPECT_FALSE(big.ok);
  EXPECT_TRUE(big.range);
  EXPECT_EQ(big.value, INT64_MIN);
  // Overflow keeps the sign: the value is negative infinity, not merely infinite.
  ParsedFloat huge = parseFloatText("-1e999");
  EXPECT_TRUE(huge.range);
  EXPECT_TRUE(std::isinf(huge.value) && huge.value < 0);
  // A mantissa of 1 times two to the power -2.
  EXPECT_EQ(parseFloatText("0x1p-2").value, 0.25);
}

}  // namespace
}  // namespace providers::imaging
