// Shared pieces of the JSON codec's implementation files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json/json.h"

namespace base::json::detail {

inline constexpr int kMaxDepth = 10000;

// One field of a record as encoding and decoding see it: embedded records flattened.
struct PlanField {
  std::string_view key;                // JSON key
  const FieldInfo* info;               // the member itself
  std::vector<const FieldInfo*> path;  // embedded members leading to it, outermost first
  std::string key_html;                // "key": with HTML escapes
  std::string key_plain;               // "key": without
};

struct RecordPlan {
  std::vector<PlanField> fields;
};

// Appends s as a JSON string (Go's appendString).
void appendString(std::string& out, std::string_view s, bool escape_html);
// Go's float encoding; false for NaN and infinities.
bool appendFloat(std::string& out, double f, int bits);
// Go's quoteChar for syntax errors: 'x', '\n', '\''.
std::string quoteChar(unsigned char c);

// Checks that data holds exactly one JSON value (blanks around it allowed); null when it does.
error checkValid(std::string_view data);
// Appends data (valid JSON) without insignificant blanks; escapes HTML characters and the line
// separators when escape is set.
void appendCompact(std::string& out, std::string_view data, bool escape);
// Go's Indent over valid JSON.
void appendIndent(std::string& out, std::string_view data, std::string_view prefix,
                  std::string_view indent);

// Go-style name of a type.
std::string typeName(const TypeInfo& t);

// Decodes one UTF-8 sequence at s[i] as Go's utf8.DecodeRune: returns the rune and its size,
// or 0xFFFD with size 1 for an invalid byte.
inline std::pair<char32_t, size_t> decodeRune(std::string_view s, size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + i;
  size_t n = s.size() - i;
  unsigned char c = p[0];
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
  return {0xFFFD, 1};
}

inline void appendRune(std::string& out, char32_t r) {
  if (r < 0x80) {
    out += char(r);
  } else if (r < 0x800) {
    out += char(0xC0 | (r >> 6));
    out += char(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += char(0xE0 | (r >> 12));
    out += char(0x80 | ((r >> 6) & 0x3F));
    out += char(0x80 | (r & 0x3F));
  } else {
    out += char(0xF0 | (r >> 18));
    out += char(0x80 | ((r >> 12) & 0x3F));
    out += char(0x80 | ((r >> 6) & 0x3F));
    out += char(0x80 | (r & 0x3F));
  }
}

}  // namespace base::json::detail
