/*
 * Converts attribute texts to integers and doubles, and wraps those conversions as schema
 * validators that answer with an empty list or with one error. The two parsers check the syntax
 * themselves and report through ok and range, so a malformed text stays distinct from a number
 * that is too large; the type validators look at ok alone and refuse both alike. The bounds check
 * runs the same integer parser first, so a text that is no integer gets the same wording there.
 * Nothing here keeps state between calls.
 */
#include "pkg/providers/imaging/blocks_validators.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "sdk/diag/diag.h"
#include "sdk/validation/validation.h"

namespace providers::imaging {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::values::Path;

bool decimalDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
  return decimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool equalFoldAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

// Digits (at least one) from i; the index after them.
size_t skipDigits(std::string_view s, size_t i, bool hex, bool* any) {
  while (i < s.size() && (hex ? isHexDigit(s[i]) : decimalDigit(s[i]))) {
    *any = true;
    ++i;
  }
  return i;
}

// The whole text is a float literal of the standard syntax (without the special words).
bool wellFormedNumber(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool hex = false;
  if (i + 1 < s.size() && s[i] == '0' && lowerAscii(s[i + 1]) == 'x') {
    hex = true;
    i += 2;
  }
  // Set by digits on either side of the point, so "5." and ".5" pass while "." and "0x" fail.
  bool mantissa = false;
  i = skipDigits(s, i, hex, &mantissa);
  if (i < s.size() && s[i] == '.') i = skipDigits(s, i + 1, hex, &mantissa);
  if (!mantissa) return false;
  // A hexadecimal mantissa is complete only with its "p" exponent: "0x1" is refused, "0x1p-2"
  // passes.
  bool exponent_needed = hex;
  if (i < s.size() && lowerAscii(s[i]) == (hex ? 'p' : 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool digits = false;
    // The exponent is written in decimal digits even after a hexadecimal mantissa, hence the
    // false.
    i = skipDigits(s, i, false, &digits);
    if (!digits) return false;
    exponent_needed = false;
  }
  // The index must have reached the end; for "2,5" it stops at 1 and the text is refused, where
  // strtod alone would quietly read 2.
  return !exponent_needed && i == s.size();
}

Diagnostics validatorFailure(std::string summary) {
  return {sdk::diag::NewError(std::move(summary))};
}

const std::string* validatedText(const Any& v) {
  return v.AsString();
}

constexpr std::string_view kExpectInt = "incorrect attribute value type: expect int";

}  // namespace

ParsedInt parseDecimalInt(std::string_view text) {
  ParsedInt out;
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return out;
  // The lowest int64 has a magnitude one greater than the highest, so 9223372036854775808 fits
  // only after a minus.
  uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t v = 0;
  bool over = false;
  for (; i < text.size(); ++i) {
    if (!decimalDigit(text[i])) return out;
    unsigned d = static_cast<unsigned>(text[i] - '0');
    // Asks whether v * 10 + d would pass the limit without computing it, since that could wrap.
    // With the positive limit and v = 922337203685477580, a next digit 7 still fits, but 8 makes
    // the quotient 922337203685477579 and sets over. The loop goes on after that, so a later
    // non-digit still makes the text malformed rather than out of range.
    if (!over && (v > (limit - d) / 10)) over = true;
    if (!over) v = v * 10 + d;
  }
  if (over) {
    out.range = true;
    out.value =
        negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return out;
  }
  out.ok = true;
  // Negating as unsigned is defined even for a magnitude of 2^63, which has no positive int64.
  out.value = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return out;
}

ParsedFloat parseFloatText(std::string_view text) {
  ParsedFloat out;
  std::string_view rest = text;
  bool negative = false;
  bool sign = !rest.empty() && (rest[0] == '+' || rest[0] == '-');
  if (sign) {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  if (equalFoldAscii(rest, "inf") || equalFoldAscii(rest, "infinity")) {
    out.ok = true;
    out.value = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
    return out;
  }
  // A signed "nan" falls through to the syntax check, which refuses it.
  if (!sign && equalFoldAscii(rest, "nan")) {
    out.ok = true;
    out.value = std::numeric_limits<double>::quiet_NaN();
    return out;
  }
  if (!wellFormedNumber(text)) return out;
  // strtod reads exactly this syntax in the C locale the process keeps.
  std::string copy(text);
  // Cleared first because strtod leaves errno alone on success. ERANGE also reports underflow, so
  // the result must be infinite too: "1e400" is out of range, while "1e-400" is accepted with its
  // tiny or zero result.
  errno = 0;
  double v = std::strtod(copy.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(v)) {
    out.range = true;
    out.value = v;
    return out;
  }
  out.ok = true;
  out.value = v;
  return out;
}

sdk::schema::SchemaValidateDiagFunc validateIsTypeInt() {
  return [](const Any& v, const Path&) -> Diagnostics {
    const std::string* s = validatedText(v);
    if (s && parseDecimalInt(*s).ok) return {};
    return validatorFailure(std::string(kExpectInt));
  };
}

sdk::schema::SchemaValidateDiagFunc validateIsTypeFloat() {
  return [](const Any& v, const Path&) -> Diagnostics {
    const std::string* s = validatedText(v);
    if (s && parseFloatText(*s).ok) return {};
    return validatorFailure("incorrect attribute value type: expect float64");
  };
}

sdk::schema::SchemaValidateDiagFunc validateIsTypeBool() {
  return [](const Any& v, const Path&) -> Diagnostics {
    const std::string* s = validatedText(v);
    if (s && (*s == "true" || *s == "false")) return {};
    return validatorFailure("incorrect attribute value type: expect boolean");
  };
}

sdk::schema::SchemaValidateDiagFunc validateGravity() {
  // The false keeps letter case significant, so "northeast" is refused.
  return sdk::validation::ToDiagFunc(
      sdk::validation::StringInSlice({"North", "NorthEast", "NorthWest", "South", "SouthEast",
                                      "SouthWest", "Center", "East", "West"},
                                     false));
}

sdk::schema::SchemaValidateDiagFunc validateGravityPost() {
  return validateGravity();
}

sdk::schema::SchemaValidateDiagFunc stringAsIntBetween(std::optional<int64_t> lower,
                                                       std::optional<int64_t> upper) {
  return [lower, upper](const Any& v, const Path&) -> Diagnostics {
    const std::string* s = validatedText(v);
    // A value that holds no string gets the default ParsedInt, whose ok is false, and so the type
    // error.
    ParsedInt n = s ? parseDecimalInt(*s) : ParsedInt{};
    if (!n.ok) return validatorFailure(std::string(kExpectInt));
    // An absent limit leaves its side open; a value equal to a limit passes.
    if (lower && n.value < *lower) {
      return validatorFailure(
          base::Sprintf("provided value %d must be at least %d", n.value, *lower));
    }
    if (upper && n.value > *upper) {
      return validatorFailure(
          base::Sprintf("provided value %d must be at most %d", n.value, *upper));
    }
    return {};
  };
}

}  // namespace providers::imaging
