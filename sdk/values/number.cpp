/*
 * Holds decimal numbers of arbitrary precision as text and converts them to and from integers and
 * doubles. Input is broken into a sign, significant digits and a power of ten, then written back
 * in one canonical spelling, which is what a Number stores. Because equal values get the same
 * spelling, equality is plain string comparison, and the exactness check and the ordering depend
 * on that. Conversions out of a Number mostly break the stored text up again, so a change to the
 * canonical form must stay readable by the parser and by std::from_chars.
 */
#include "sdk/values/number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "sdk/values/json_text.h"

namespace sdk::values {

// Failures below wrap one of these four, so the kind of error stays separate from the message
// text.
const base::error ErrNumberSyntax = base::New("invalid number");
const base::error ErrNumberRange = base::New("number out of range");
const base::error ErrNumberFraction = base::New("number is not an integer");
const base::error ErrNumberInexact = base::New("number is not exactly representable");

namespace {

// Magnitudes are kept within 10^+-kMaxExponent so that no conversion has to reckon with
// exponents that overflow.
constexpr int64_t kMaxExponent = 1'000'000'000;
// Up to this many zeros the canonical text writes out in full; beyond, the exponent form is
// shorter. PlainText has its own, larger bound (Number::kMaxPlainZeros).
constexpr int64_t kMaxCanonicalZeros = 32;

// value = (neg ? -1 : 1) * digits * 10^exp; digits without leading or trailing zeros;
// zero has no digits.
struct Decimal {
  bool neg = false;
  std::string digits;
  // Power of ten of the last digit: digits "125" with exp -2 is 1.25.
  int64_t exp = 0;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

base::error SyntaxError(std::string_view text) {
  return base::Wrap("invalid number " + detail::Snippet(text), ErrNumberSyntax);
}

// Accepts an optional sign, digits with an optional point, and an optional exponent. On error d
// may be partly filled and must not be used.
base::error ParseDecimal(std::string_view text, Decimal& d) {
  d = Decimal{};
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.neg = text[i++] == '-';
  size_t int_start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  std::string_view int_part = text.substr(int_start, i - int_start);
  std::string_view frac_part;
  if (i < text.size() && text[i] == '.') {
    size_t frac_start = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    frac_part = text.substr(frac_start, i - frac_start);
  }
  // One side of the point may be empty, so "5." and ".5" pass while "." and "-" fail.
  if (int_part.empty() && frac_part.empty()) return SyntaxError(text);
  int64_t exp = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exp_neg = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) exp_neg = text[i++] == '-';
    size_t exp_start = i;
    while (i < text.size() && IsDigit(text[i])) {
      // Saturate: anything this large is out of range unless the number is zero.
      if (exp < 4 * kMaxExponent) exp = exp * 10 + (text[i] - '0');
      ++i;
    }
    // An exponent mark needs at least one digit, so "1e" and "1e+" are rejected.
    if (i == exp_start) return SyntaxError(text);
    if (exp_neg) exp = -exp;
  }
  if (i != text.size()) return SyntaxError(text);

  // Significant digits without leading zeros.
  std::string digits;
  digits.reserve(int_part.size() + frac_part.size());
  for (char c : int_part) {
    if (!digits.empty() || c != '0') digits.push_back(c);
  }
  for (char c : frac_part) {
    if (!digits.empty() || c != '0') digits.push_back(c);
  }
  // Zero drops its sign and exponent, so "-0.00" and "0e999" both become plain zero. This has to
  // come before the range check, which would otherwise reject a zero with a huge exponent.
  if (digits.empty()) {
    d = Decimal{};
    return nullptr;
  }
  // The first digit is nonzero by now, so the scan stops before running off the front.
  size_t trailing = 0;
  while (trailing < digits.size() && digits[digits.size() - 1 - trailing] == '0') ++trailing;
  digits.resize(digits.size() - trailing);
  // Bounding the lengths keeps the signed arithmetic below far from overflow.
  if (frac_part.size() > static_cast<size_t>(4 * kMaxExponent) ||
      digits.size() > static_cast<size_t>(4 * kMaxExponent)) {
    return base::Wrap("number " + detail::Snippet(text) + " is out of range", ErrNumberRange);
  }
  // Each fraction digit lowers the exponent and each dropped zero raises it. "12.50e3" has digits
  // "1250", drops one zero, and ends as "125" with exp 3 - 2 + 1 = 2, which is 12500.
  d.exp = exp - static_cast<int64_t>(frac_part.size()) + static_cast<int64_t>(trailing);
  d.digits = std::move(digits);
  // Position of the decimal point relative to the first digit; the absolute value lies in
  // [10^(magnitude-1), 10^magnitude).
  int64_t magnitude = d.exp + static_cast<int64_t>(d.digits.size());
  if (magnitude > kMaxExponent || magnitude < -kMaxExponent) {
    return base::Wrap("number " + detail::Snippet(text) + " is out of range", ErrNumberRange);
  }
  return nullptr;
}

// Relies on digits having no zeros at either end; otherwise one value could get two spellings.
// Examples: "12" with exp 3 gives 12000, "12345" with exp -2 gives 123.45, "5" with exp -3 gives
// 0.005, and "125" with exp 40 gives 1.25e+42.
std::string Canonical(const Decimal& d) {
  if (d.digits.empty()) return "0";
  std::string out;
  if (d.neg) out.push_back('-');
  int64_t n = static_cast<int64_t>(d.digits.size());
  int64_t point = n + d.exp;  // digits before the decimal point
  if (d.exp >= 0 && d.exp <= kMaxCanonicalZeros) {
    out += d.digits;
    out.append(static_cast<size_t>(d.exp), '0');
  } else if (d.exp < 0 && point > 0) {
    out.append(d.digits, 0, static_cast<size_t>(point));
    out.push_back('.');
    out.append(d.digits, static_cast<size_t>(point));
  } else if (d.exp < 0 && -point <= kMaxCanonicalZeros) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += d.digits;
  } else {
    out.push_back(d.digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(d.digits, 1);
    }
    // The exponent form keeps one digit before the point, hence one less than the point position.
    int64_t x = point - 1;
    out += x < 0 ? "e-" : "e+";
    out += std::to_string(x < 0 ? -x : x);
  }
  return out;
}

// Decomposes a canonical text (always valid).
Decimal Decompose(const std::string& text) {
  Decimal d;
  (void)ParseDecimal(text, d);  // a canonical text always parses
  return d;
}

// Multiplies a little-endian base-1e9 number by m (m < 2^32).
void MulSmall(std::vector<uint32_t>& limbs, uint32_t m) {
  uint64_t carry = 0;
  for (auto& l : limbs) {
    uint64_t v = static_cast<uint64_t>(l) * m + carry;
    l = static_cast<uint32_t>(v % 1'000'000'000u);
    carry = v / 1'000'000'000u;
  }
  // The carry can reach past 10^9 since m may be close to 2^32, so it may take two new limbs.
  while (carry) {
    limbs.push_back(static_cast<uint32_t>(carry % 1'000'000'000u));
    carry /= 1'000'000'000u;
  }
}

// Needs at least one limb. Only the top limb prints without padding; the lower ones need all nine
// digits, so {5, 1} becomes "1000000005".
std::string LimbsToDigits(const std::vector<uint32_t>& limbs) {
  std::string out = std::to_string(limbs.back());
  char buf[16];
  for (size_t i = limbs.size() - 1; i-- > 0;) {
    std::snprintf(buf, sizeof buf, "%09u", limbs[i]);
    out += buf;
  }
  return out;
}

}  // namespace

Number Number::FromInt64(int64_t v) {
  return Number(std::to_string(v));
}
Number Number::FromUint64(uint64_t v) {
  return Number(std::to_string(v));
}

// Gives the exact decimal expansion, which is finite for every finite double. 0.1 therefore yields
// the long expansion of the nearest double, not "0.1"; FromDoubleShortest gives the short one.
base::Result<Number> Number::FromDouble(double v) {
  if (!std::isfinite(v)) {
    return {{}, base::Wrap("number " + std::to_string(v) + " is not finite", ErrNumberRange)};
  }
  // Covers negative zero too. A zero mantissa would also keep the halving loop below from ending.
  if (v == 0) return {Number(), nullptr};
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bool neg = bits >> 63;
  int raw_exp = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mant = bits & ((uint64_t{1} << 52) - 1);
  int exp2;
  // Subnormals have no implicit leading bit and share one fixed exponent; normal values get bit 52
  // added.
  if (raw_exp == 0) {
    exp2 = -1074;
  } else {
    mant |= uint64_t{1} << 52;
    exp2 = raw_exp - 1075;
  }
  // An odd mantissa gives the smallest power to multiply by. For 0.75 this leaves 3 * 2^-2, then 3
  // * 25 = 75 with a decimal exponent of -2.
  while ((mant & 1) == 0) {
    mant >>= 1;
    ++exp2;
  }
  // value = mant * 2^exp2 = mant * 5^-exp2 * 10^exp2 when exp2 < 0.
  std::vector<uint32_t> limbs;
  for (uint64_t m = mant; m; m /= 1'000'000'000u) {
    limbs.push_back(static_cast<uint32_t>(m % 1'000'000'000u));
  }
  Decimal d;
  d.neg = neg;
  if (exp2 >= 0) {
    for (int k = exp2; k > 0; k -= 16) MulSmall(limbs, 1u << (k < 16 ? k : 16));
  } else {
    // 5^13 is the largest power of five below 2^32, the limit MulSmall sets on its factor.
    for (int k = -exp2; k > 0; k -= 13) {
      uint32_t p = 1;
      for (int j = 0; j < (k < 13 ? k : 13); ++j) p *= 5;
      MulSmall(limbs, p);
    }
    d.exp = exp2;
  }
  std::string digits = LimbsToDigits(limbs);
  size_t trailing = 0;
  while (digits[digits.size() - 1 - trailing] == '0') ++trailing;
  digits.resize(digits.size() - trailing);
  d.exp += static_cast<int64_t>(trailing);
  d.digits = std::move(digits);
  return {Number(Canonical(d)), nullptr};
}

// to_chars writes the shortest text that reads back as the same double; parsing it brings it to
// canonical form, with negative zero becoming plain zero.
base::Result<Number> Number::FromDoubleShortest(double v) {
  if (!std::isfinite(v)) {
    return {{}, base::Wrap("number " + std::to_string(v) + " is not finite", ErrNumberRange)};
  }
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return Parse(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

base::Result<Number> Number::Parse(std::string_view text) {
  Decimal d;
  if (auto err = ParseDecimal(text, d)) return {{}, err};
  return {Number(Canonical(d)), nullptr};
}

std::string Number::PlainText() const {
  // Only the exponent form of the canonical text differs.
  if (text_.find('e') == std::string::npos) return text_;
  Decimal d = Decompose(text_);
  int64_t n = static_cast<int64_t>(d.digits.size());
  int64_t point = n + d.exp;
  // Counts the padding zeros before anything is allocated, since an exponent may be as large as a
  // billion. Past the bound the exponent form is returned instead.
  int64_t zeros = d.exp >= 0 ? d.exp : (point <= 0 ? -point : 0);
  if (zeros > Number::kMaxPlainZeros) return text_;
  std::string out;
  out.reserve(static_cast<size_t>(n + zeros + 3));
  if (d.neg) out.push_back('-');
  if (d.exp >= 0) {
    out += d.digits;
    out.append(static_cast<size_t>(d.exp), '0');
  } else if (point > 0) {
    out.append(d.digits, 0, static_cast<size_t>(point));
    out.push_back('.');
    out.append(d.digits, static_cast<size_t>(point));
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += d.digits;
  }
  return out;
}

// A point alone does not settle it: 1.5e+40 contains one but is an integer, so the decomposed
// exponent decides.
bool Number::IsInteger() const {
  if (text_.find_first_of(".e") == std::string::npos) return true;
  return Decompose(text_).exp >= 0;
}

namespace {

// Builds the absolute value digit by digit, refusing anything above limit. A fraction is reported
// before a range problem.
base::Result<uint64_t> ToMagnitude(const std::string& text, const Decimal& d, uint64_t limit,
                                   const char* type_name) {
  if (d.exp < 0) {
    return {0, base::Wrap(text + " is not an integer", ErrNumberFraction)};
  }
  auto range = [&] {
    return base::Wrap(text + " is out of range for " + type_name, ErrNumberRange);
  };
  // The largest uint64 has 20 digits, so this rejects early and also bounds the loop over trailing
  // zeros.
  if (d.exp + static_cast<int64_t>(d.digits.size()) > 20) return {0, range()};
  uint64_t v = 0;
  auto push = [&](unsigned digit) {
    // Tests v * 10 + digit <= limit without overflowing. With limit 2147483647 and v 214748364,
    // digit 7 passes, but digit 8 lowers the bound to 214748363 and fails.
    if (v > (limit - digit) / 10) return false;
    v = v * 10 + digit;
    return true;
  };
  for (char c : d.digits) {
    if (!push(static_cast<unsigned>(c - '0'))) return {0, range()};
  }
  for (int64_t i = 0; i < d.exp; ++i) {
    if (!push(0)) return {0, range()};
  }
  return {v, nullptr};
}

}  // namespace

base::Result<int64_t> Number::ToInt64() const {
  Decimal d = Decompose(text_);
  // The negative side reaches one further, so the minimum value converts.
  uint64_t limit = d.neg ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  auto [mag, err] = ToMagnitude(text_, d, limit, "int64");
  if (err) return {0, err};
  // Negating in unsigned arithmetic avoids signed overflow when the magnitude is 2^63.
  if (d.neg) return {static_cast<int64_t>(~mag + 1), nullptr};
  return {static_cast<int64_t>(mag), nullptr};
}

base::Result<uint64_t> Number::ToUint64() const {
  Decimal d = Decompose(text_);
  if (d.neg) {
    // Keeps the precedence of ToMagnitude: -1.5 is reported as a fraction, -1 as out of range.
    if (d.exp < 0) return {0, base::Wrap(text_ + " is not an integer", ErrNumberFraction)};
    return {0, base::Wrap(text_ + " is out of range for uint64", ErrNumberRange)};
  }
  return ToMagnitude(text_, d, std::numeric_limits<uint64_t>::max(), "uint64");
}

base::Result<int32_t> Number::ToInt32() const {
  Decimal d = Decompose(text_);
  uint64_t limit = d.neg ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  auto [mag, err] = ToMagnitude(text_, d, limit, "int32");
  if (err) return {0, err};
  int64_t v = static_cast<int64_t>(mag);
  return {static_cast<int32_t>(d.neg ? -v : v), nullptr};
}

base::Result<double> Number::ToDouble() const {
  double v = 0;
  const char* begin = text_.data();
  const char* end = begin + text_.size();
  auto res = std::from_chars(begin, end, v);
  // from_chars reports overflow and underflow alike, so the point position tells them apart. Too
  // large is an error; too small becomes a zero that keeps the sign.
  if (res.ec == std::errc::result_out_of_range) {
    Decimal d = Decompose(text_);
    if (d.exp + static_cast<int64_t>(d.digits.size()) > 0) {
      return {0, base::Wrap(text_ + " is out of range for float64", ErrNumberRange)};
    }
    return {d.neg ? -0.0 : 0.0, nullptr};
  }
  if (res.ec != std::errc() || res.ptr != end) {
    return {0, base::Wrap("invalid number " + detail::Snippet(text_), ErrNumberSyntax)};
  }
  return {v, nullptr};
}

base::Result<double> Number::ToDoubleExact() const {
  auto [v, err] = ToDouble();
  if (err) return {0, err};
  // Integers below 10^15 (< 2^53) are exact; the rest needs the double's decimal expansion.
  if (text_.size() <= 15 && text_.find_first_of(".e") == std::string::npos) return {v, nullptr};
  // Expands the double exactly and compares canonical texts: 0.5 comes back unchanged, while 0.1
  // does not and is refused.
  auto [back, err2] = FromDouble(v);
  if (err2 || back.text_ != text_) {
    return {0, base::Wrap(text_ + " is not exactly representable as float64", ErrNumberInexact)};
  }
  return {v, nullptr};
}

std::strong_ordering Number::operator<=>(const Number& other) const {
  if (text_ == other.text_) return std::strong_ordering::equal;
  int sa = Sign(), sb = other.Sign();
  if (sa != sb) return sa <=> sb;
  Decimal a = Decompose(text_), b = Decompose(other.text_);
  // Same sign and both nonzero: compare magnitudes, then flip for negatives.
  std::strong_ordering mag = std::strong_ordering::equal;
  // With no leading zeros, the number whose point lies further right is larger: 100 has position 3
  // and 99.9 has 2.
  int64_t pa = a.exp + static_cast<int64_t>(a.digits.size());
  int64_t pb = b.exp + static_cast<int64_t>(b.digits.size());
  if (pa != pb) {
    mag = pa <=> pb;
  } else {
    // With equal positions, text order is numeric order, also for different lengths: "12" sorts
    // before "123" as 1.2 does before 1.23. Equal digits cannot occur here, because the texts
    // would have matched at the top.
    int c = a.digits.compare(b.digits);
    mag = c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  if (sa < 0) return 0 <=> mag;
  return mag;
}

}  // namespace sdk::values
