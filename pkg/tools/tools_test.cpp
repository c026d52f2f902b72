/*
 * Pins the exact results of the tools helpers, failure texts and boundary values included. The
 * prefix, integer and JSON checks run over tables of cases, each failure message naming the case;
 * the others call the helper directly. The digest checks compare one result with a hand-written
 * encoding and the rest with each other, to show which values must share a digest and which must
 * not.
 */
#include "pkg/tools/tools.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tools {
namespace {

TEST(GetSHAString, HexSha1) {
  EXPECT_EQ(GetSHAString(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(GetSHAString("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

// Only a complete prefix counts as present: "gr" is the start of "grp_" and still gets it in
// front.
TEST(AddPrefix, Cases) {
  struct Case {
    std::string text, prefix, want;
  } cases[] = {
      {"", "grp_", ""},
      {"123", "grp_", "grp_123"},
      {"grp_123", "grp_", "grp_123"},
      {"GRP_123", "grp_", "grp_GRP_123"},  // case-sensitive
      {"gr", "grp_", "grp_gr"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AddPrefix(c.text, c.prefix), c.want) << c.text << " with " << c.prefix;
  }
}

// An empty err marks a case that must succeed, and failures must return 0. The table covers both
// ends of the 64-bit range and the first value past the top. "grp_" leaves nothing to parse, while
// "ctr_1" lacks the prefix and is quoted whole.
TEST(GetIntID, Cases) {
  struct Case {
    std::string text, prefix;
    int64_t want;
    std::string err;
  } cases[] = {
      {"grp_123", "grp_", 123, ""},
      {"123", "grp_", 123, ""},
      {"-7", "", -7, ""},
      {"+7", "", 7, ""},
      {"9223372036854775807", "", INT64_MAX, ""},
      {"-9223372036854775808", "", INT64_MIN, ""},
      {"9223372036854775808", "", 0,
       "strconv.Atoi: parsing \"9223372036854775808\": value out of range"},
      {"grp_", "grp_", 0, "strconv.Atoi: parsing \"\": invalid syntax"},
      {"ctr_1", "grp_", 0, "strconv.Atoi: parsing \"ctr_1\": invalid syntax"},
      {"1 2", "", 0, "strconv.Atoi: parsing \"1 2\": invalid syntax"},
      {"-", "", 0, "strconv.Atoi: parsing \"-\": invalid syntax"},
  };
  for (const auto& c : cases) {
    auto [got, err] = GetIntID(c.text, c.prefix);
    EXPECT_EQ(got, c.want) << c.text;
    // A null error maps to the empty text, so one comparison covers success and failure alike.
    EXPECT_EQ(err ? err->Text() : "", c.err) << c.text;
  }
}

TEST(ParseDate, UTCAndFailure) {
  auto [t, err] = ParseDate("2006-01-02T15:04:05Z07:00", "2024-03-01T10:00:00+02:00");
  ASSERT_EQ(err, nullptr);
  // 10:00 at +02:00 is 08:00 in UTC, and the layout prints a zero offset as Z.
  EXPECT_EQ(t.Format("2006-01-02T15:04:05Z07:00"), "2024-03-01T08:00:00Z");

  auto [bad, err2] = ParseDate("2006-01-02", "yesterday");
  ASSERT_NE(err2, nullptr);
  EXPECT_TRUE(base::Is(err2, ErrDateParse));
  // Only the start is compared, which leaves the remainder of the parser's wording free.
  EXPECT_TRUE(err2->Text().starts_with("unable to parse date: parsing time \"yesterday\""))
      << err2->Text();
  EXPECT_TRUE(bad.IsZero());
}

TEST(ContainsString, Exact) {
  std::vector<std::string> list{"a", "Bc"};
  EXPECT_TRUE(ContainsString(list, "Bc"));
  EXPECT_FALSE(ContainsString(list, "bc"));
  // The braces make an empty list, where even the empty text is not found.
  EXPECT_FALSE(ContainsString({}, ""));
}

TEST(ConvertToString, Kinds) {
  EXPECT_EQ(ConvertToString(true), "true");
  EXPECT_EQ(ConvertToString(false), "false");
  EXPECT_EQ(ConvertToString(std::string("abc")), "abc");
  // A literal needs the const char* overload: without it, the built-in pointer-to-bool conversion
  // would win and print "true".
  EXPECT_EQ(ConvertToString("12345678901234567890"), "12345678901234567890");
  EXPECT_EQ(ConvertToString(1.5), "1.5");
  EXPECT_EQ(ConvertToString(1e21), "1e+21");
  EXPECT_EQ(ConvertToString(100.0), "100");
  // The float overload formats at 32 bits; widened to double first, this would print
  // 0.10000000149011612.
  EXPECT_EQ(ConvertToString(0.1f), "0.1");
  EXPECT_EQ(ConvertToString(std::vector<uint8_t>{'h', 'i'}), "hi");
  EXPECT_EQ(ConvertToString(-42), "-42");
  // The largest unsigned value shows that integers are not passed through a signed type, which
  // would print -1.
  EXPECT_EQ(ConvertToString(uint64_t{18446744073709551615u}), "18446744073709551615");
  EXPECT_EQ(ConvertToString(nullptr), "<nil>");
  EXPECT_EQ(ConvertToString(std::optional<int>{}), "<nil>");
  EXPECT_EQ(ConvertToString(std::optional<int>{3}), "3");
  // A vector<int> has no overload of its own and reaches the %v fallback.
  EXPECT_EQ(ConvertToString(std::vector<int>{1, 2}), "[1 2]");
}

TEST(ConvertToString, JSONValues) {
  // The keys are given as b, a and expected as a, b.
  base::json::Value obj = base::json::Value::Object{{"b", 2.5}, {"a", "x"}};
  struct Case {
    base::json::Value v;
    std::string want;
  } cases[] = {
      {nullptr, "<nil>"},      {true, "true"},
      {12345.0, "12345"},      {1.25, "1.25"},
      {"text", "text"},        {base::json::Value::Array{1.0, "a", nullptr}, "[1 a <nil>]"},
      {obj, "map[a:x b:2.5]"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertToString(c.v), c.want) << c.want;
}

TEST(DiagWarningf, OneWarning) {
  auto diags = DiagWarningf("version %d of %q", 3, "x");
  ASSERT_EQ(diags.size(), 1u);
  EXPECT_EQ(diags[0].Severity, sdk::diag::Warning);
  EXPECT_EQ(diags[0].Summary, "version 3 of \"x\"");
  // A warning alone must not count as an error.
  EXPECT_FALSE(diags.HasError());
}

TEST(GetMd5Sum, StableAndKindAware) {
  auto [a, err] = GetMd5Sum(std::string("abc"));
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(a.size(), 32u);
  // Fixed across runs and builds: the encoding is 's', length 3, "abc".
  EXPECT_EQ(a, detail::md5Hex(std::string("s\x03"
                                          "abc",
                                          5)));

  // Same contents of different kinds digest differently.
  EXPECT_NE(GetMd5Sum(std::string("1")).value, GetMd5Sum(1).value);
  // Both encode the same eight bytes; only the tags 'i' and 'u' differ.
  EXPECT_NE(GetMd5Sum(1).value, GetMd5Sum(1u).value);
  // The list count and text lengths keep these apart: l 1, s 2 "ab" against l 2, s 1 "a", s 1 "b".
  EXPECT_NE(GetMd5Sum(std::vector<std::string>{"ab"}).value,
            GetMd5Sum(std::vector<std::string>{"a", "b"}).value);
  // An empty optional encodes as the single tag 'n', while 0 is 'i' and eight zero bytes.
  EXPECT_NE(GetMd5Sum(std::optional<int>{}).value, GetMd5Sum(0).value);

  // Map digests do not depend on the container's iteration order.
  std::map<std::string, int> ordered{{"a", 1}, {"b", 2}, {"c", 3}};
  std::unordered_map<std::string, int> unordered{{"c", 3}, {"a", 1}, {"b", 2}};
  // Both containers write the tag 'm', the count 3 and then the entries sorted by encoded key, so
  // the bytes agree.
  EXPECT_EQ(GetMd5Sum(ordered).value, GetMd5Sum(unordered).value);
}

}  // namespace
}  // namespace tools
