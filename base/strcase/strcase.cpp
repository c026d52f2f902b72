/*
 * Converts names between camel and snake case and maps or compares the letter case of whole texts.
 * The two name converters walk the trimmed input byte by byte and treat ASCII letters alone as
 * letters. ToLower, ToUpper and EqualFold instead decode runes and use the C library's Unicode
 * tables through one shared locale, while EqualFoldASCII compares bytes without decoding.
 */
#include "base/strcase/strcase.h"

#include <algorithm>
#include <clocale>
#include <cwctype>

#include "base/utf8/utf8.h"

namespace base::strcase {
namespace {

bool isUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool isLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
char toLower(char c) {
  return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
char toUpper(char c) {
  return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isSeparator(char c) {
  return c == '_' || c == '-' || c == ' ' || c == '.';
}

std::string_view trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string ToLowerCamel(std::string_view in) {
  std::string_view s = trim(in);
  std::string out;
  out.reserve(s.size());
  bool capNext = false;
  bool prevIsCap = false;
  for (char v : s) {
    // The case is taken from the input before v is rewritten, so a run such as "IPV" is lowered
    // after its first letter: "Ipv".
    const bool vIsCap = isUpper(v);
    const bool vIsLow = isLower(v);
    // Tested on the output, not the position, so dropped characters in front do not use up the
    // lower-case first letter.
    if (out.empty()) {
      v = toLower(v);
    } else if (capNext) {
      v = toUpper(v);
    } else if (prevIsCap && vIsCap) {
      v = toLower(v);
    }
    prevIsCap = vIsCap;
    if (vIsCap || vIsLow) {
      out.push_back(v);
      capNext = false;
    } else if (isDigit(v)) {
      out.push_back(v);
      capNext = true;
    } else {
      // A separator after a digit keeps capNext set ("http2_enabled" gives "http2Enabled"),
      // whereas another dropped character such as "$" clears it.
      capNext = isSeparator(v) && !out.empty();
    }
  }
  return out;
}

std::string ToSnake(std::string_view in) {
  std::string_view s = trim(in);
  std::string out;
  out.reserve(s.size() + 4);
  for (size_t i = 0; i < s.size(); i++) {
    const char v = s[i];
    const bool vIsCap = isUpper(v), vIsLow = isLower(v), vIsNum = isDigit(v);
    if (i + 1 < s.size()) {
      const char next = s[i + 1];
      const bool nextIsCap = isUpper(next), nextIsLow = isLower(next), nextIsNum = isDigit(next);
      if ((vIsCap && (nextIsLow || nextIsNum)) || (vIsLow && (nextIsCap || nextIsNum)) ||
          (vIsNum && (nextIsCap || nextIsLow))) {
        // The last capital of a run that goes on in lower case starts a new word.
        if (vIsCap && nextIsLow && i > 0 && isUpper(s[i - 1])) out.push_back('_');
        out.push_back(toLower(v));
        // The separator follows the character that ends a word: in "cpCode" it is written after
        // "p". A capital before a digit needs it too, so "A1" becomes "a_1".
        if (vIsLow || vIsNum || nextIsNum) out.push_back('_');
        continue;
      }
    }
    out.push_back(isSeparator(v) ? '_' : toLower(v));
  }
  return out;
}

namespace {

// The Unicode tables of the C library's UTF-8 locale, made on first use; ASCII alone when the
// system has no such locale.
locale_t unicodeLocale() {
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  return loc;
}

char32_t lowerRune(char32_t r) {
  if (r < 0x80) return (r >= 'A' && r <= 'Z') ? r + ('a' - 'A') : r;
  locale_t loc = unicodeLocale();
  return loc ? char32_t(towlower_l(wint_t(r), loc)) : r;
}

char32_t upperRune(char32_t r) {
  if (r < 0x80) return (r >= 'a' && r <= 'z') ? r - ('a' - 'A') : r;
  locale_t loc = unicodeLocale();
  return loc ? char32_t(towupper_l(wint_t(r), loc)) : r;
}

template <char32_t (*Map)(char32_t)>
std::string mapRunes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    auto [r, n] = utf8::Decode(s, i);
    i += n;
    // Both maps keep ASCII within ASCII, so one byte is enough here.
    if (r < 0x80) {
      out.push_back(char(Map(r)));
    } else {
      utf8::Append(out, Map(r));
    }
  }
  return out;
}

}  // namespace

std::string ToLower(std::string_view s) {
  return mapRunes<lowerRune>(s);
}
std::string ToUpper(std::string_view s) {
  return mapRunes<upperRune>(s);
}

bool EqualFold(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    auto [ra, na] = utf8::Decode(a, i);
    auto [rb, nb] = utf8::Decode(b, j);
    i += na;
    j += nb;
    // Going up and then down brings together letters that share a capital; the plain lower-case
    // comparison is a second chance. U+212A has "k" as its lower case and so equals "k".
    if (ra != rb && lowerRune(upperRune(ra)) != lowerRune(upperRune(rb)) &&
        lowerRune(ra) != lowerRune(rb)) {
      return false;
    }
  }
  // A text that is a prefix of the other leaves one index short of its end and is unequal.
  return i == a.size() && j == b.size();
}

bool EqualFoldASCII(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // The form with both end iterators returns false for texts of different length instead of
  // reading past the shorter one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace base::strcase
