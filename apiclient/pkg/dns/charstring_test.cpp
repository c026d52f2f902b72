// Character strings in presentation form: escapes read as bytes, malformed texts refused, and
// any bytes written so that they read back the same.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/dns/dns.h"
#include "base/utf8/utf8.h"

namespace dns {
namespace {

TEST(CharacterStrings, ReadAsTheirBytes) {
  struct Case {
    const char* text;
    std::optional<std::vector<std::string>> want;
  };
  using V = std::vector<std::string>;
  const Case cases[] = {
      {R"("v=DKIM1\059 k=rsa" "x")", V{"v=DKIM1; k=rsa", "x"}},
      {R"("caf\195\169")", V{"caf\xc3\xa9"}},
      {R"("a\" \"b")", V{"a\" \"b"}},
      {R"("\" \"")", V{"\" \""}},
      {R"("C:\\Program Files" Linux)", V{"C:\\Program Files", "Linux"}},
      {R"(plain\032word)", V{"plain word"}},
      {"\"a\"\t \"b\"", V{"a", "b"}},
      {R"("" "")", V{"", ""}},
      {R"("\000\255")", V{std::string("\0\xff", 2)}},
      {R"("\05x")", V{"05x"}},  // fewer than three digits: the characters as they are
      {"", V{}},
      {R"("open)", std::nullopt},
      {R"("a"b)", std::nullopt},
      {R"("\256")", std::nullopt},
      {R"("end\)", std::nullopt},
      {R"(end\)", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharacterStrings(c.text), c.want) << c.text;
  }
  EXPECT_EQ(CharacterStrings(R"("a" b)", true), std::nullopt);
  EXPECT_EQ(CharacterStrings(R"("a" "b")", true), (V{"a", "b"}));
}

TEST(CharacterStrings, ReadOneAtAPosition) {
  const std::string_view text = R"(100 "!^(.*) x$!sip:\\1@ex!" .)";
  size_t pos = 4;
  bool quoted = false;
  EXPECT_EQ(ReadCharacterString(text, pos, &quoted), "!^(.*) x$!sip:\\1@ex!");
  EXPECT_TRUE(quoted);
  EXPECT_EQ(text.substr(pos), " .");
}

TEST(CharacterStrings, AnyBytesRoundTrip) {
  std::string every;
  for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
  for (const std::string& bytes : {every, std::string("say \"hi\" \\ there"), std::string()}) {
    const std::string quoted = QuotedCharacterString(bytes);
    for (unsigned char c : quoted) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << quoted;
    EXPECT_EQ(CharacterStrings(quoted, true), std::vector<std::string>{bytes}) << quoted;
  }
  EXPECT_EQ(QuotedCharacterString("caf\xc3\xa9 \"x\""), R"("caf\195\169 \"x\"")");
  // For people: valid UTF-8 as it is, and still every other byte escaped.
  for (const std::string& bytes :
       {every, std::string("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80")}) {
    const std::string quoted = QuotedCharacterString(bytes, true);
    EXPECT_TRUE(base::utf8::Valid(quoted)) << quoted;
    EXPECT_EQ(CharacterStrings(quoted, true), std::vector<std::string>{bytes}) << quoted;
  }
  EXPECT_EQ(QuotedCharacterString("caf\xc3\xa9\t\xe9\xc3", true), R"("café\009\233\195")");
}

TEST(CharacterStrings, LongTextsSplitAt255Bytes) {
  const std::string a255(255, 'a');
  struct Case {
    std::string bytes;
    std::vector<std::string> want;
  } cases[] = {
      {"", {""}},
      {"abc", {"abc"}},
      {a255, {a255}},
      {a255 + "b", {a255, "b"}},
      {a255 + a255 + std::string(45, 'c'), {a255, a255, std::string(45, 'c')}},
      // Bytes, not characters: a UTF-8 sequence may be cut, as DNS tools cut it.
      {std::string(254, 'a') + "\xc3\xa9", {std::string(254, 'a') + "\xc3", "\xa9"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCharacterString(c.bytes), c.want) << c.bytes.size();
  }
}

}  // namespace
}  // namespace dns
