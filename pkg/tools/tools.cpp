/*
 * Computes digests, handles identifier prefixes, parses integers and dates, and prints decoded
 * JSON as text. GetIntID cuts the prefix and leaves all checking of the number to atoi, while
 * ConvertToString hands an empty string to printJSON, which fills it by recursion. Parse failures
 * come back as the error half of a Result beside a zero value. The functions keep no state between
 * calls.
 */
#include "pkg/tools/tools.h"

#include <algorithm>
#include <limits>

#include "base/crypto/crypto.h"

namespace tools {

// ParseDate wraps this value with %w, so callers can recognise the failure with base::Is whatever
// the parser's text says.
const base::error ErrDateParse = base::New("unable to parse date");

std::string GetSHAString(std::string_view text) {
  return base::crypto::Sha1Hex(text);
}

std::string AddPrefix(std::string_view text, std::string_view prefix) {
  // Without the empty check, an empty text would turn into the bare prefix.
  if (text.empty() || text.starts_with(prefix)) return std::string(text);
  std::string out(prefix);
  out.append(text);
  return out;
}

namespace {

// Go's strconv.Atoi, texts included.
base::Result<int64_t> atoi(std::string_view s) {
  // Messages quote s, the whole input with its sign, not the digits left after the sign is cut.
  auto fail = [&](std::string_view why) {
    return base::Result<int64_t>{
        0, base::New(base::Sprintf("strconv.Atoi: parsing %s: %s", base::Quote(s), why))};
  };
  std::string_view digits = s;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return fail("invalid syntax");
  uint64_t n = 0;
  bool overflow = false;
  // A negative number may reach 2^63, one more than a positive one.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (char c : digits) {
    if (c < '0' || c > '9') return fail("invalid syntax");
    // After an overflow the scan goes on, so a later non-digit is still reported as invalid
    // syntax.
    if (!overflow) {
      uint64_t d = static_cast<uint64_t>(c - '0');
      // Tests n * 10 + d > limit without overflowing. For n = 922337203685477580 and d = 8, the
      // positive bound is 922337203685477579, so it overflows; the negative bound equals n, so it
      // passes.
      if (n > (limit - d) / 10) {
        overflow = true;
      } else {
        n = n * 10 + d;
      }
    }
  }
  if (overflow) return fail("value out of range");
  // Negating while unsigned lets 2^63 become INT64_MIN; a signed negation would overflow.
  if (negative) return {static_cast<int64_t>(0 - n), nullptr};
  return {static_cast<int64_t>(n), nullptr};
}

}  // namespace

base::Result<int64_t> GetIntID(std::string_view text, std::string_view prefix) {
  if (!prefix.empty() && text.starts_with(prefix)) text.remove_prefix(prefix.size());
  return atoi(text);
}

base::Result<base::time::Time> ParseDate(std::string_view layout, std::string_view text) {
  auto [t, err] = base::time::Parse(layout, text);
  if (err) return {{}, base::Errorf("%w: %s", ErrDateParse, base::Text(err))};
  return {t.UTC(), nullptr};
}

bool ContainsString(const std::vector<std::string>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

namespace {

void printJSON(const base::json::Value& v, std::string& out) {
  using T = base::json::Value::Type;
  switch (v.type()) {
    case T::Null:
      out += "<nil>";
      return;
    case T::Bool:
      out += v.AsBool() ? "true" : "false";
      return;
    case T::Number:
      out += base::FormatFloatV(v.AsNumber(), 64);
      return;
    case T::String:
      out += v.AsString();
      return;
    case T::Array: {
      out += '[';
      bool first = true;
      for (const auto& e : v.AsArray()) {
        if (!first) out += ' ';
        first = false;
        // Nested texts are written bare, so ["a b"] and ["a","b"] both print as [a b].
        printJSON(e, out);
      }
      out += ']';
      return;
    }
    case T::Object: {
      out += "map[";
      bool first = true;
      for (const auto& [k, e] : v.AsObject()) {
        if (!first) out += ' ';
        first = false;
        out += k;
        out += ':';
        printJSON(e, out);
      }
      out += ']';
      return;
    }
  }
}

}  // namespace

std::string ConvertToString(const base::json::Value& v) {
  std::string out;
  printJSON(v, out);
  return out;
}

namespace detail {
std::string md5Hex(std::string_view data) {
  return base::crypto::Md5Hex(data);
}
}  // namespace detail

}  // namespace tools
