// One canonical form per number of a rule tree, shared by the one-pass writer and the records.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "apiclient/pkg/vobo/rules_canonical.h"
#include "base/json/blocks.h"
#include "base/json/json.h"

namespace vobo {
namespace {

// Exponents beyond this are out of a double's range whatever the digits (the number is then
// refused by its parse): kept from overflowing.
constexpr int64_t kExponentBound = int64_t{1} << 40;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A number literal's parts: its value is the digits of int_part then frac_part, times
// 10^exponent; no leading or trailing zeros (both empty for zero).
struct Decimal {
  bool negative = false;
  bool integer_literal = true;  // no fraction, no exponent
  size_t int_digits = 0;        // as written
  std::string_view int_part, frac_part;
  int64_t exponent = 0;
  bool zero() const { return int_part.empty() && frac_part.empty(); }
};

std::optional<Decimal> parse(std::string_view lit) {
  Decimal d;
  size_t i = 0;
  if (i < lit.size() && lit[i] == '-') {
    d.negative = true;
    ++i;
  }
  size_t begin = i;
  while (i < lit.size() && isDigit(lit[i])) ++i;
  std::string_view int_part = lit.substr(begin, i - begin), frac_part;
  if (int_part.empty()) return std::nullopt;
  if (i < lit.size() && lit[i] == '.') {
    d.integer_literal = false;
    begin = ++i;
    while (i < lit.size() && isDigit(lit[i])) ++i;
    frac_part = lit.substr(begin, i - begin);
    if (frac_part.empty()) return std::nullopt;
  }
  d.int_digits = int_part.size();
  int64_t exponent = 0;
  if (i < lit.size() && (lit[i] == 'e' || lit[i] == 'E')) {
    d.integer_literal = false;
    ++i;
    bool negative_exponent = false;
    if (i < lit.size() && (lit[i] == '+' || lit[i] == '-')) negative_exponent = lit[i++] == '-';
    if (i == lit.size() || !isDigit(lit[i])) return std::nullopt;
    for (; i < lit.size() && isDigit(lit[i]); ++i) {
      if (exponent < kExponentBound) exponent = exponent * 10 + (lit[i] - '0');
    }
    if (negative_exponent) exponent = -exponent;
  }
  if (i != lit.size()) return std::nullopt;
  // The significant digits: leading zeros of the integer part, then of the fraction when the
  // integer part is all zeros, and trailing zeros dropped.
  exponent -= static_cast<int64_t>(frac_part.size());
  while (!int_part.empty() && int_part.front() == '0') int_part.remove_prefix(1);
  if (int_part.empty()) {
    while (!frac_part.empty() && frac_part.front() == '0') frac_part.remove_prefix(1);
  }
  while (!frac_part.empty() && frac_part.back() == '0') {
    frac_part.remove_suffix(1);
    ++exponent;
  }
  if (frac_part.empty()) {
    while (!int_part.empty() && int_part.back() == '0') {
      int_part.remove_suffix(1);
      ++exponent;
    }
  }
  d.int_part = int_part;
  d.frac_part = frac_part;
  d.exponent = exponent;
  return d;
}

// An integral value's decimal digits (exponent >= 0).
void appendInteger(std::string& out, const Decimal& d) {
  if (d.negative) out += '-';
  out += d.int_part;
  out += d.frac_part;
  out.append(static_cast<size_t>(d.exponent), '0');
}

// The double a literal reads as, rounded as a parse rounds it: a value below a double's range
// reads as a zero (of its sign); none for one beyond the range.
std::optional<double> finiteDouble(std::string_view lit) {
  double v = 0;
  auto [ptr, ec] = std::from_chars(lit.data(), lit.data() + lit.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves v as it was for underflow and overflow alike; strtod tells them apart.
    const std::string copy(lit);
    v = std::strtod(copy.c_str(), nullptr);
  } else if (ec != std::errc() || ptr != lit.data() + lit.size()) {
    return std::nullopt;
  }
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<std::string_view> CanonicalNumber(std::string_view literal, std::string& scratch) {
  auto parsed = parse(literal);
  if (!parsed) return std::nullopt;
  const Decimal& d = *parsed;
  if (d.zero()) return std::string_view("0");
  if (d.integer_literal) {
    if (d.int_digits > kShortIntegerDigits && !finiteDouble(literal)) return std::nullopt;
    return literal;
  }
  auto value = finiteDouble(literal);
  if (!value) return std::nullopt;
  // What reads as zero is 0, of either sign (-1e-400 too).
  if (*value == 0) return std::string_view("0");
  scratch.clear();
  if (d.exponent >= 0) {
    appendInteger(scratch, d);
    return std::string_view(scratch);
  }
  // A fraction is the double it reads as, written as Go writes it: an integral one (a fraction
  // past a double's precision) as the integer it is.
  auto [text, err] = base::json::Marshal(*value);
  if (err) return std::nullopt;
  auto written = parse(text);
  if (written && written->exponent >= 0 && !written->integer_literal) {
    appendInteger(scratch, *written);
  } else {
    scratch = std::move(text);
  }
  return std::string_view(scratch);
}

std::optional<std::string> CanonicalNumbers(std::string_view text) {
  namespace blocks = base::json::blocks;
  std::string out, scratch;
  bool changed = false;
  size_t copied = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const char c = text[i];
    if (c == '"') {
      // To the closing quote, over escapes.
      for (i = blocks::Find<blocks::kQuoteOrBackslash>(text.data(), i + 1, n); i < n;
           i = blocks::Find<blocks::kQuoteOrBackslash>(text.data(), i, n)) {
        if (text[i] == '"') break;
        i += 2;
      }
      ++i;
      continue;
    }
    if (c != '-' && !isDigit(c)) {
      ++i;
      continue;
    }
    const size_t begin = i;
    while (i < n && (isDigit(text[i]) || text[i] == '-' || text[i] == '+' || text[i] == '.' ||
                     text[i] == 'e' || text[i] == 'E')) {
      ++i;
    }
    const std::string_view token = text.substr(begin, i - begin);
    auto canonical = CanonicalNumber(token, scratch);
    if (!canonical || *canonical == token) continue;
    if (!changed) {
      out.reserve(n);
      changed = true;
    }
    out.append(text.substr(copied, begin - copied));
    out.append(*canonical);
    copied = i;
  }
  if (!changed) return std::nullopt;
  out.append(text.substr(copied));
  return out;
}

}  // namespace vobo
