#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/vobo/rules.h"
#include "apiclient/pkg/vobo/rules_canonical.h"
#include "base/json/json.h"

namespace vobo {
namespace {

struct NumberRow {
  std::string literal;
  std::optional<std::string> canonical;  // none: left to the records
};

const std::string kTen21 = "1000000000000000000000";

std::vector<NumberRow> numberRows() {
  return {
      // Zero, however signed or spelled.
      {"0", "0"},
      {"-0", "0"},
      {"0.0", "0"},
      {"-0.0", "0"},
      {"0e5", "0"},
      {"-0E-3", "0"},
      {"0.000e+99999999999999999999", "0"},
      // Integers by their exact value.
      {"1", "1"},
      {"1.0", "1"},
      {"1e0", "1"},
      {"10e-1", "1"},
      {"0.1e1", "1"},
      {"1.5e1", "15"},
      {"-1.2e1", "-12"},
      {"100", "100"},
      {kTen21, kTen21},
      {"1e21", kTen21},
      {"1e+21", kTen21},
      {"1E21", kTen21},
      {"1.0e21", kTen21},
      {"10e20", kTen21},
      {"0.001e24", kTen21},
      {"-1e21", "-" + kTen21},
      {"1000000000000000000001", "1000000000000000000001"},
      {"1e23", "100000000000000000000000"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"1.23456789012345678901234567890e29", "123456789012345678901234567890"},
      {"1e300", "1" + std::string(300, '0')},
      {"1" + std::string(305, '0'), "1" + std::string(305, '0')},
      // 2^53 and its neighbours keep every digit, whatever the spelling.
      {"9007199254740991", "9007199254740991"},
      {"9007199254740992", "9007199254740992"},
      {"9007199254740993", "9007199254740993"},
      {"9007199254740994", "9007199254740994"},
      {"-9007199254740993", "-9007199254740993"},
      {"9007199254740993.0", "9007199254740993"},
      {"9.007199254740993e15", "9007199254740993"},
      {"90071992547409930e-1", "9007199254740993"},
      // Fractions are the doubles they read as, written as Go writes them; an integral one as
      // the integer.
      {"2.5", "2.5"},
      {"2.50", "2.5"},
      {"25e-1", "2.5"},
      {"0.1", "0.1"},
      {"0.10000000000000001", "0.1"},
      {"0.000001", "0.000001"},
      {"0.0000001", "1e-7"},
      {"-1.5e-7", "-1.5e-7"},
      {"9007199254740993.5", "9007199254740994"},
      {"1000000000000000000000.5", kTen21},
      // Below a double's range: zero, of either sign; the least subnormal where it rounds up.
      {"1e-400", "0"},
      {"-1e-400", "0"},
      {"-2e-324", "0"},
      {"2.4703282292062327e-324", "0"},
      {"-0.0000e-99999999999999999999", "0"},
      {"2.4703282292062328e-324", "5e-324"},
      {"-5e-324", "-5e-324"},
      // Beyond a double's range.
      {"1e309", std::nullopt},
      {"-1e999", std::nullopt},
      {"1" + std::string(309, '0'), std::nullopt},
  };
}

TEST(CanonicalNumber, OneFormPerValue) {
  for (const auto& row : numberRows()) {
    std::string scratch;
    auto got = CanonicalNumber(row.literal, scratch);
    ASSERT_EQ(got.has_value(), row.canonical.has_value()) << row.literal;
    if (!got) continue;
    EXPECT_EQ(std::string(*got), *row.canonical) << row.literal;
    // A canonical form is its own.
    std::string again;
    auto twice = CanonicalNumber(*row.canonical, again);
    ASSERT_TRUE(twice.has_value()) << row.literal;
    EXPECT_EQ(std::string(*twice), *row.canonical) << row.literal;
  }
}

std::string treeWith(const std::string& number, const std::string& name_key = "name") {
  return R"({"rules":{")" + name_key + R"(":"r","behaviors":[{"name":"b","options":{"l":[)" +
         number + R"(,{"m":)" + number + R"(}],"n":)" + number + "}}]}}";
}

std::string viaCanonicalRecords(const std::string& text) {
  RulesUpdate doc;
  EXPECT_EQ(UnmarshalRules(text, doc), nullptr) << text;
  return base::json::Marshal(doc).value;
}

// In a tree, every option number (nested ones too) is written in its canonical form by the
// one-pass writer and by the records alike, whichever of them takes the text; the check of a
// canonical text agrees. A number with no canonical form is left to the records, which refuse
// it.
TEST(CanonicalNumber, TreesWrittenAlikeByEitherPath) {
  for (const auto& row : numberRows()) {
    const std::string plain = treeWith(row.literal);
    auto quick = QuickCanonicalRules(plain);
    ASSERT_EQ(quick.has_value(), row.canonical.has_value()) << row.literal;
    if (!quick) {
      RulesUpdate doc;
      EXPECT_NE(UnmarshalRules(plain, doc), nullptr) << row.literal;
      EXPECT_FALSE(IsQuickCanonicalRules(plain)) << row.literal;
      continue;
    }
    const std::string want = R"({"rules":{"behaviors":[{"name":"b","options":{"l":[)" +
                             *row.canonical + R"(,{"m":)" + *row.canonical + R"(}],"n":)" +
                             *row.canonical + R"(}}],"name":"r","options":{}}})";
    EXPECT_EQ(*quick, want) << row.literal;
    EXPECT_EQ(viaCanonicalRecords(plain), want) << row.literal;
    // A key in another letter case leaves the text to the records.
    const std::string other = treeWith(row.literal, "Name");
    EXPECT_FALSE(QuickCanonicalRules(other).has_value()) << row.literal;
    EXPECT_EQ(viaCanonicalRecords(other), want) << row.literal;
    EXPECT_TRUE(IsQuickCanonicalRules(want)) << row.literal;
    EXPECT_EQ(IsQuickCanonicalRules(plain), plain == want) << row.literal;
  }
}

// Only numbers outside texts are rewritten; texts whose numbers are all canonical are left.
TEST(CanonicalNumbers, RewritesNumbersOnly) {
  EXPECT_FALSE(CanonicalNumbers(R"({"a":[1,-2,"-0",2.5,"1e21 \"-0\" \\"],"b":null})"));
  EXPECT_EQ(CanonicalNumbers(R"({"a":-0,"s":"x\"1.0\"","b":[1e21, 1.50 ,"2.0"],"-0.0":-0.0})"),
            R"({"a":0,"s":"x\"1.0\"","b":[)" + kTen21 + R"(, 1.5 ,"2.0"],"-0.0":0})");
  // Out of range: left for the records to report.
  EXPECT_FALSE(CanonicalNumbers(R"({"a":1e999})"));
  RulesUpdate doc;
  EXPECT_NE(UnmarshalRules(R"({"rules":{"behaviors":[{"options":{"a":1e999}}]}})", doc), nullptr);
  EXPECT_EQ(base::Text(UnmarshalRules(R"({"rules":{"name":-0}})", doc)),
            base::Text(base::json::Unmarshal(R"({"rules":{"name":-0}})", doc)))
      << "the text's own error";
}

}  // namespace
}  // namespace vobo
