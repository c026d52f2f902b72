// UTF-8 as Go's unicode/utf8 reads and writes it, and the one JSON string escaper that the
// JSON encoder, the logger and the host's value codec share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace base::utf8 {

inline constexpr char32_t kRuneError = 0xFFFD;

struct Rune {
  char32_t rune;
  size_t size;
};

// The rune at s[i] (i < s.size()), as utf8.DecodeRuneInString decodes it: an invalid byte
// (overlong form, surrogate, past U+10FFFF, cut short) is U+FFFD of size 1.
inline Rune Decode(std::string_view s, size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + i;
  const size_t n = s.size() - i;
  const unsigned char c = p[0];
  if (c < 0x80) return {c, 1};
  auto cont = [&](size_t k, unsigned char lo, unsigned char hi) {
    return k < n && p[k] >= lo && p[k] <= hi;
  };
  if (c >= 0xC2 && c <= 0xDF) {
    if (cont(1, 0x80, 0xBF)) return {char32_t((c & 0x1F) << 6 | (p[1] & 0x3F)), 2};
  } else if (c >= 0xE0 && c <= 0xEF) {
    unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    if (cont(1, lo, hi) && cont(2, 0x80, 0xBF)) {
      return {char32_t((c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F)), 3};
    }
  } else if (c >= 0xF0 && c <= 0xF4) {
    unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    if (cont(1, lo, hi) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF)) {
      return {char32_t((c & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F)),
              4};
    }
  }
  return {kRuneError, 1};
}

// True when the rune at s[i] is not a valid sequence (Decode gave U+FFFD for one byte).
inline bool InvalidAt(std::string_view s, size_t i) {
  Rune r = Decode(s, i);
  return r.rune == kRuneError && r.size == 1;
}

// Appends r in UTF-8 (utf8.AppendRune): a surrogate or a value past U+10FFFF is U+FFFD.
void Append(std::string& out, char32_t r);

bool Valid(std::string_view s);

// s with every byte that starts no valid sequence replaced by U+FFFD, one per byte (as Go's
// range over a string and its JSON encoder read it). Valid text is returned as it is.
std::string ToValid(std::string_view s);
// The same in place; false when nothing needed replacing.
bool MakeValid(std::string& s);

// How AppendJSONString escapes beyond what JSON requires. Quotes, backslashes, control
// characters and U+2028/U+2029 are always escaped and invalid bytes become \ufffd (unless
// hex_bytes).
struct JSONEscape {
  // <, > and & as \u003c, \u003e, \u0026 (Go's default, HTML-safe).
  bool html = true;
  // \b and \f in their short forms (Go 1.22 and later); otherwise \u0008 and \u000c.
  bool short_bf = false;
  // The values' diagnostic form (sdk/values quotes a path's element keys and a string value
  // so in Path::String and Value::String, which the host's consistency texts print): controls
  // other than \n, \r, \t and DEL as \xHH, every other byte as it stands (no mending, no
  // U+2028/U+2029 escape). html and short_bf are then ignored.
  bool hex_bytes = false;
};

// Appends s as a quoted JSON string.
void AppendJSONString(std::string& out, std::string_view s, JSONEscape opts = {});

}  // namespace base::utf8
