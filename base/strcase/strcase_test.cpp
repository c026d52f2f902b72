/*
 * Checks name conversion and letter-case functions against tables of inputs and expected results.
 * The conversion tests cover word ends, digits, runs of capitals, dropped characters and empty
 * results. The case tests set Unicode folding beside ASCII folding on some of the same pairs, so a
 * change that mixes the two shows up.
 */
#include "base/strcase/strcase.h"

#include <gtest/gtest.h>

namespace base::strcase {
namespace {

TEST(StrcaseTest, ToLowerCamel) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"origin_sni", "originSni"},
      {"cp_code", "cpCode"},
      {"destination_path_suffix_status", "destinationPathSuffixStatus"},
      {"r5u_token", "r5UToken"},
      {"http2_enabled", "http2Enabled"},
      {"ipv6", "ipv6"},
      {"log_edge_ip", "logEdgeIp"},
      {"logEdgeIP", "logEdgeIp"},
      {"already", "already"},
      {"Upper_start", "upperStart"},
      {"_a__b_", "aB"},
      {"  spaced out  ", "spacedOut"},
      {"dash-and.dot", "dashAndDot"},
      {"drop$odd!chars", "dropoddchars"},
      {"", ""},
      {"___", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToLowerCamel(c.in), c.want) << c.in;
}

TEST(StrcaseTest, ToSnake) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"cpCode", "cp_code"},
      {"originSni", "origin_sni"},
      {"logEdgeIP", "log_edge_ip"},
      {"HTTPServer", "http_server"},
      {"CurrentVersionID", "current_version_id"},
      {"StreamTypeName", "stream_type_name"},
      {"http2Enabled", "http_2_enabled"},
      {"r5uToken", "r_5_u_token"},
      {"ID", "id"},
      {"already_snake", "already_snake"},
      {"with space-and.dot", "with_space_and_dot"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToSnake(c.in), c.want) << c.in;
}

// Names with digits are left out because they do not survive the trip: "r5uToken" becomes
// "r_5_u_token" and comes back as "r5UToken".
TEST(StrcaseTest, RoundTripOfPlainNames) {
  const char* names[] = {"originSni", "cpCode", "destinationPathSuffixStatus", "enabled"};
  for (const char* n : names) EXPECT_EQ(ToLowerCamel(ToSnake(n)), n) << n;
}

TEST(StrcaseTest, UnicodeCase) {
  EXPECT_EQ(ToLower("US Ça ÉTÉ 10.0.0.1"), "us ça été 10.0.0.1");
  EXPECT_EQ(ToUpper("us ça été"), "US ÇA ÉTÉ");
  // "B" is joined on separately because it is a hexadecimal digit and would otherwise be read as
  // part of the \xff escape; the "b" below is split off for the same reason.
  const std::string invalid = std::string("A\xff") + "B";
  EXPECT_EQ(ToLower(invalid), std::string("a\xef\xbf\xbd") + "b") << "invalid bytes become U+FFFD";
  struct Case {
    const char *a, *b;
    bool equal;
  } cases[] = {
      {"ca", "CA", true},           {"Ça", "çA", true},  {"k", "\u212a", true},  // Kelvin sign
      {"ca", "ca ", false},         {"ca", "cb", false}, {"", "", true},
      {"straße", "STRASSE", false},  // full folding is not simple folding
  };
  // Folding compares rune by rune, so one letter cannot equal two: the sharp s does not match
  // "SS".
  for (const auto& c : cases) EXPECT_EQ(EqualFold(c.a, c.b), c.equal) << c.a << " " << c.b;
}

// Only ASCII letters fold: a DNS name or mnemonic never matches through another script's case.
TEST(StrcaseTest, AsciiCase) {
  // The Kelvin sign and the accented pair are equal under EqualFold and unequal here, which is the
  // difference this table guards.
  struct Case {
    const char *a, *b;
    bool equal;
  } cases[] = {
      {"Example.COM", "example.com", true},
      {"ed25519", "ED25519", true},
      {"", "", true},
      {"k", "\u212a", false},
      {"Ça", "çA", false},
      {"ab", "abc", false},
      {"[", "{", false},  // 0x20 apart, as 'A' and 'a' are, but not letters
  };
  for (const auto& c : cases) EXPECT_EQ(EqualFoldASCII(c.a, c.b), c.equal) << c.a << " " << c.b;
}

}  // namespace
}  // namespace base::strcase
