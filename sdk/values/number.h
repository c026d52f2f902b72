// Numbers of arbitrary precision, kept as canonical decimal text. Conversions to machine
// types are explicit and report range and fraction problems as errors.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/errors/errors.h"

namespace sdk::values {

// Fixed errors that the conversions wrap (test with base::Is).
extern const base::error ErrNumberSyntax;    // "invalid number"
extern const base::error ErrNumberRange;     // "number out of range"
extern const base::error ErrNumberFraction;  // "number is not an integer"
extern const base::error ErrNumberInexact;   // "number is not exactly representable"

class Number {
 public:
  // Zero.
  Number() : text_("0") {}

  static Number FromInt64(int64_t v);
  static Number FromUint64(uint64_t v);
  // The exact binary value of v (0.1 becomes 0.1000000000000000055511151231257827...).
  // NaN and infinities are errors.
  static base::Result<Number> FromDouble(double v);
  // The shortest decimal that reads back as v (0.1 stays 0.1). NaN and infinities are errors.
  static base::Result<Number> FromDoubleShortest(double v);
  // Decimal text: optional sign, digits with an optional fraction, optional exponent
  // ("12", "-0.5", "1e400", "+3.25E-2"). Exponents beyond +-1e9 are out of range.
  static base::Result<Number> Parse(std::string_view text);

  // Canonical text: "0", "-12.5", "18446744073709551616", "0.001"; very large or very small
  // magnitudes in exponent form ("1e+400", "-2.5e-60"). Equal numbers have equal texts.
  const std::string& Text() const { return text_; }
  std::string String() const { return text_; }
  // The exact decimal, every digit written out with no exponent ("1e+400" is a one and 400
  // zeros), as Terraform's state file holds numbers (Go's big.Float Text('f', -1)). Where
  // Terraform's text is shorter (it keeps only the digits that tell its 512-bit values apart),
  // this one still parses to the same number as Terraform's own. Past kMaxPlainZeros zeros the
  // canonical text, which parses to the same number too and keeps the text's size bounded.
  std::string PlainText() const;
  static constexpr int64_t kMaxPlainZeros = 4096;

  bool IsZero() const { return text_ == "0"; }
  bool IsNegative() const { return text_[0] == '-'; }
  bool IsInteger() const;
  // -1, 0 or 1.
  int Sign() const { return IsZero() ? 0 : (IsNegative() ? -1 : 1); }

  // Exact conversions: a fraction is ErrNumberFraction, a value outside the type's range
  // ErrNumberRange.
  base::Result<int64_t> ToInt64() const;
  base::Result<uint64_t> ToUint64() const;
  base::Result<int32_t> ToInt32() const;
  // The nearest double; only a magnitude beyond the largest double is an error
  // (ErrNumberRange). Tiny magnitudes round to zero.
  base::Result<double> ToDouble() const;
  // The double that equals this number exactly, else ErrNumberInexact (or ErrNumberRange).
  base::Result<double> ToDoubleExact() const;

  bool operator==(const Number& other) const { return text_ == other.text_; }
  std::strong_ordering operator<=>(const Number& other) const;

 private:
  explicit Number(std::string canonical) : text_(std::move(canonical)) {}
  std::string text_;
};

}  // namespace sdk::values
