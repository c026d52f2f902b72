// The checks of the policy block tree's texts, which stand for integers, numbers, booleans and
// gravities, and the text conversions the writers share with them (Go's strconv rules).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "sdk/schema/schema.h"

namespace providers::imaging {

struct ParsedInt {
  int64_t value = 0;
  // Digits with an optional sign; false also when out of range.
  bool ok = false;
  // Well-formed but beyond int64: value is the nearest limit.
  bool range = false;
};
// A decimal integer with an optional "+" or "-", nothing else.
ParsedInt parseDecimalInt(std::string_view text);

struct ParsedFloat {
  double value = 0;
  bool ok = false;
  // Well-formed but beyond the double range: value is the infinity of its sign.
  bool range = false;
};
// A double in the standard syntax: decimal with an optional exponent, a hexadecimal mantissa
// with a "p" exponent, "inf", "infinity" (either with a sign) or "nan" (letter case ignored).
ParsedFloat parseFloatText(std::string_view text);

// "incorrect attribute value type: expect int"
sdk::schema::SchemaValidateDiagFunc validateIsTypeInt();
// "incorrect attribute value type: expect float64"
sdk::schema::SchemaValidateDiagFunc validateIsTypeFloat();
// "incorrect attribute value type: expect boolean": only "true" and "false".
sdk::schema::SchemaValidateDiagFunc validateIsTypeBool();
// One of the nine gravities, exact case (the framework's membership check).
sdk::schema::SchemaValidateDiagFunc validateGravity();
sdk::schema::SchemaValidateDiagFunc validateGravityPost();
// An integer text within the inclusive limits: "provided value %d must be at least %d" /
// "... at most %d".
sdk::schema::SchemaValidateDiagFunc stringAsIntBetween(std::optional<int64_t> lower,
                                                       std::optional<int64_t> upper);

}  // namespace providers::imaging
