// The canonical text of a decoded document: compact, object members in ascending byte order of
// their keys, "<" ">" "&" and U+2028/U+2029 in texts as \u escapes, and numbers in ECMAScript's
// number-to-text form (integral values below 1e21 plain, -0 as 0, 1e21 as 1e+21, 1e-7 as 1e-7;
// an integer read as a literal below 1e21 keeps its digits, past 2^53 too).
// NaN and infinities, which no decoded document holds, are errors.
#pragma once

#include <string>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace base::json {

Result<std::string> Canonical(const Value& v);
Result<std::string> Canonical(const Value::Object& members);

}  // namespace base::json
