/*
 * Checks the digests, codecs and comparison against fixed vectors, several of them in tables whose
 * rows each run through more than one function. Base64 encoders and decoders share a row, so a
 * change in either direction fails it. Error cases compare the whole message, and for Base64 that
 * pins the byte offset too.
 */
#include "base/crypto/crypto.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace base::crypto {
namespace {

// The third input has a NUL in the middle and is built with its length, since construction from
// the bare literal would stop after the first letter. It shows that the digests go by size, not by
// a terminator.
TEST(CryptoTest, DigestsMatchKnownVectors) {
  struct Case {
    std::string in, sha1, sha256, md5;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
       "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
       "900150983cd24fb0d6963f7d28e17f72"},
      {std::string("a\0b", 3), "4a3dec2d1f8245280855c42db0ee4239f917fdb8",
       "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138",
       "70350f6027bce3713f6b76473084309b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input size " + std::to_string(c.in.size()));
    EXPECT_EQ(Sha1Hex(c.in), c.sha1);
    EXPECT_EQ(Sha256Hex(c.in), c.sha256);
    EXPECT_EQ(Md5Hex(c.in), c.md5);
  }
}

TEST(CryptoTest, HmacSha256Rfc4231) {
  // RFC 4231 test cases 1 and 2; an empty key is valid.
  EXPECT_EQ(HmacSha256Hex(std::string(20, '\x0b'), "Hi There"),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(HmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // Keys of exactly one block and longer than a block (hashed first; RFC 4231 case 6).
  EXPECT_EQ(HmacSha256Hex(std::string(64, 'k'), "data"),
            "93244b031118b8060c6619e5900fcf916faefb2d8d020fecb22ae0f62275db08");
  EXPECT_EQ(HmacSha256Hex(std::string(131, '\xaa'),
                          "Test Using Larger Than Block-Size Key - Hash Key First"),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
  EXPECT_EQ(HmacSha256Hex("", ""),
            "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
  auto raw = HmacSha256("Jefe", "what do ya want for nothing?");
  EXPECT_EQ(HexEncode(AsBytes(raw)), HmacSha256Hex("Jefe", "what do ya want for nothing?"));
}

TEST(CryptoTest, Base64EncodeForms) {
  // The rows with high bytes aim at sextets 62 and 63, where the alphabets differ: fb ff bf splits
  // into 62, 63, 62, 63, which is +/+/ in std and -_-_ in URL form. The f and fo rows leave one
  // and two bytes over, which take two and one padding characters.
  struct Case {
    std::string in, std, raw, url, rawurl;
  } cases[] = {
      {"", "", "", "", ""},
      {"f", "Zg==", "Zg", "Zg==", "Zg"},
      {"fo", "Zm8=", "Zm8", "Zm8=", "Zm8"},
      {"foo", "Zm9v", "Zm9v", "Zm9v", "Zm9v"},
      {"\xfb\xff\xbf", "+/+/", "+/+/", "-_-_", "-_-_"},
      {"\xfb\xff", "+/8=", "+/8", "-_8=", "-_8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.std);
    EXPECT_EQ(Base64Encode(c.in), c.std);
    EXPECT_EQ(Base64RawEncode(c.in), c.raw);
    EXPECT_EQ(Base64URLEncode(c.in), c.url);
    EXPECT_EQ(Base64RawURLEncode(c.in), c.rawurl);
    EXPECT_EQ(Base64Decode(c.std).value, c.in);
    EXPECT_EQ(Base64RawDecode(c.raw).value, c.in);
    EXPECT_EQ(Base64URLDecode(c.url).value, c.in);
    EXPECT_EQ(Base64RawURLDecode(c.rawurl).value, c.in);
  }
}

// The offsets differ by kind of fault. Zg without padding is reported at 0, where its unfinished
// group starts, but Zg= at 3, just past the text. A lone trailing sextet holds 6 bits, too few for
// a byte.
TEST(CryptoTest, Base64DecodeRejectsBadInput) {
  struct Case {
    const char* name;
    Result<std::string> (*decode)(std::string_view);
    std::string in;
    std::string err;
  } cases[] = {
      {"missing padding", Base64Decode, "Zg", "illegal base64 data at input byte 0"},
      {"half padding", Base64Decode, "Zg=", "illegal base64 data at input byte 3"},
      {"stray char", Base64Decode, "Zm9v!A==", "illegal base64 data at input byte 4"},
      {"padding in raw", Base64RawDecode, "Zg==", "illegal base64 data at input byte 2"},
      {"one trailing sextet", Base64RawDecode, "Zm9vZ", "illegal base64 data at input byte 4"},
      {"data after padding", Base64Decode, "Zg==Zg==", "illegal base64 data at input byte 4"},
      {"url char in std", Base64Decode, "-_8=", "illegal base64 data at input byte 0"},
      {"pad too early", Base64Decode, "Z===", "illegal base64 data at input byte 1"},
  };
  for (const auto& c : cases) {
    auto [v, err] = c.decode(c.in);
    // ASSERT leaves the test at once, because the next line dereferences err.
    ASSERT_NE(err, nullptr) << c.name;
    EXPECT_EQ(err->Text(), c.err) << c.name;
  }
  // Line breaks are skipped, as Go does.
  EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy").value, "foobar");
}

TEST(CryptoTest, HexRoundTripAndErrors) {
  EXPECT_EQ(HexEncode(std::string("\x00\x7f\xff", 3)), "007fff");
  EXPECT_EQ(HexDecode("DEADbeef").value, "\xde\xad\xbe\xef");
  EXPECT_EQ(HexDecode("0g").err->Text(), "encoding/hex: invalid byte: U+0067 'g'");
  EXPECT_EQ(HexDecode("0\n").err->Text(), "encoding/hex: invalid byte: U+000A");
  // All three characters are valid here, so the odd length is the error. The next input is odd as
  // well, but its bad last character has to be reported instead.
  EXPECT_EQ(HexDecode("abc").err->Text(), "encoding/hex: odd length hex string");
  EXPECT_EQ(HexDecode("abz").err->Text(), "encoding/hex: invalid byte: U+007A 'z'");
}

TEST(CryptoTest, Crc32IEEE) {
  EXPECT_EQ(Crc32(""), 0u);
  // The usual check value for this CRC, which pins the polynomial, the bit order and the
  // inversions together.
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(CryptoTest, DigestsAreThreadSafe) {
  std::vector<std::thread> threads;
  // The threads only count mismatches, over 3200 comparisons in all. The one EXPECT runs after the
  // joins, so the count is final, and the locals captured by reference outlive their users.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; t++) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; i++) {
        if (Sha256Hex("abc") !=
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad") {
          wrong++;
        }
        if (HmacSha256Hex("Jefe", "what do ya want for nothing?") !=
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843") {
          wrong++;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(CryptoTest, ConstantTimeEqual) {
  EXPECT_TRUE(ConstantTimeEqual("", ""));
  EXPECT_TRUE(ConstantTimeEqual("abc", "abc"));
  // Only the last byte differs here, and the next pair is a string and its prefix; neither may
  // count as equal.
  EXPECT_FALSE(ConstantTimeEqual("abc", "abd"));
  EXPECT_FALSE(ConstantTimeEqual("abc", "ab"));
}

}  // namespace
}  // namespace base::crypto
