/*
 * Runs table-driven checks of the UTF-8 helpers: decoding, encoding, repairing bad input and
 * writing JSON strings. Expected values are spelled as raw byte escapes, so a failure shows up at
 * byte level. The tests share one rule: a byte that can't be decoded counts as a single U+FFFD,
 * written EF BF BD.
 */
#include "base/utf8/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using base::utf8::JSONEscape;

TEST(UTF8, DecodesAsGoDoes) {
  // The size column matters for bad input: it is 1 even when the lead byte promises more, so a
  // caller stepping by size looks at the following bytes again.
  struct Case {
    std::string in;
    char32_t rune;
    size_t size;
  } cases[] = {
      {"a", U'a', 1},
      {"\xc3\xa9", U'\u00e9', 2},
      {"\xe2\x82\xac", U'\u20ac', 3},
      {"\xf0\x9f\x98\x80", U'\U0001F600', 4},
      {"\xc0\x80", 0xFFFD, 1},          // overlong
      {"\xe0\x80\x80", 0xFFFD, 1},      // overlong
      {"\xed\xa0\x80", 0xFFFD, 1},      // surrogate
      {"\xf4\x90\x80\x80", 0xFFFD, 1},  // past U+10FFFF
      {"\xe2\x82", 0xFFFD, 1},          // cut short
      {"\x80", 0xFFFD, 1},
      {"\xff", 0xFFFD, 1},
  };
  for (const auto& c : cases) {
    auto r = base::utf8::Decode(c.in, 0);
    EXPECT_EQ(r.rune, c.rune) << testing::PrintToString(c.in);
    EXPECT_EQ(r.size, c.size) << testing::PrintToString(c.in);
  }
  std::string out;
  // The last two values, a surrogate and one past U+10FFFF, can't be encoded, which is why the
  // expected string ends in two replacement characters.
  for (char32_t r :
       {U'a', U'\u00e9', U'\u20ac', U'\U0001F600', char32_t(0xD800), char32_t(0x110000)}) {
    base::utf8::Append(out, r);
  }
  EXPECT_EQ(out, "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(UTF8, InvalidBytesEachBecomeOneReplacement) {
  struct Case {
    // The cut-off pair E2 82 in "a\xe2\x82z" gives two replacements, not one, and the z after it
    // survives. The NUL case passes its length because a plain literal would end at the NUL.
    std::string in, want;
  } cases[] = {
      {"plain", "plain"},
      {"h\xc3\xa9llo", "h\xc3\xa9llo"},
      {"\xff\xfe", "\xef\xbf\xbd\xef\xbf\xbd"},
      {"a\xe2\x82z", "a\xef\xbf\xbd\xef\xbf\xbdz"},
      {"\xed\xa0\x80!", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd!"},
      {std::string("nul\0ok", 6), std::string("nul\0ok", 6)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base::utf8::ToValid(c.in), c.want) << testing::PrintToString(c.in);
    // Input is valid exactly when repairing it changes nothing, so the want column also serves as
    // the expected answer here.
    EXPECT_EQ(base::utf8::Valid(c.in), c.in == c.want) << testing::PrintToString(c.in);
    std::string s = c.in;
    // MakeValid works in place and returns true only if it had to change the string.
    EXPECT_EQ(base::utf8::MakeValid(s), c.in != c.want);
    EXPECT_EQ(s, c.want);
  }
}

TEST(UTF8, JSONStringsInEachEscapingForm) {
  const JSONEscape go122{.html = true, .short_bf = true};
  const JSONEscape plain{.html = false, .short_bf = true};
  const JSONEscape legacy{.html = true, .short_bf = false};
  const JSONEscape hex{.html = true, .short_bf = true, .hex_bytes = true};
  struct Case {
    std::string in;
    JSONEscape opts;
    std::string want;
  } cases[] = {
      {"a\"b\\c", legacy, R"("a\"b\\c")"},
      {"\n\r\t", legacy, R"("\n\r\t")"},
      {"\b\f", legacy, R"("\u0008\u000c")"},
      {"\b\f", go122, R"("\b\f")"},
      {std::string("\x01\x1f\0", 3), legacy, R"("\u0001\u001f\u0000")"},
      {"\x7f", legacy, "\"\x7f\""},
      {"<a&b>", legacy, R"("\u003ca\u0026b\u003e")"},
      {"<a&b>", plain, R"("<a&b>")"},
      {"\xe2\x80\xa8\xe2\x80\xa9", plain, R"("\u2028\u2029")"},
      {"\xff\xc3\xa9\xe2\x82", go122, "\"\\ufffd\xc3\xa9\\ufffd\\ufffd\""},
      {"\xf0\x9f\x98\x80", go122, "\"\xf0\x9f\x98\x80\""},
      {"", legacy, R"("")"},
      {"a\"b\\c\n\r\t", hex, R"("a\"b\\c\n\r\t")"},
      {std::string("\b\f\x01\x1f\x7f\0", 6), hex, R"("\x08\x0c\x01\x1f\x7f\x00")"},
      {"<a&b>\xe2\x80\xa8\xff\xc3\xa9", hex, "\"<a&b>\xe2\x80\xa8\xff\xc3\xa9\""},
  };
  for (const auto& c : cases) {
    // Starting from a non-empty string proves that the function appends and keeps what was there.
    std::string out = "x";
    base::utf8::AppendJSONString(out, c.in, c.opts);
    EXPECT_EQ(out, "x" + c.want) << testing::PrintToString(c.in);
  }
}

}  // namespace
