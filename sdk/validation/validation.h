// Attribute validators with the Go SDK's messages: membership, ranges, lengths, JSON, patterns,
// and the combinators. ToDiagFunc turns one into a diagnostics validator that names the
// attribute by the last attribute step of its path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/regex/regex.h"
#include "sdk/schema/schema.h"

namespace sdk::validation {

using schema::SchemaValidateDiagFunc;
using schema::SchemaValidateFunc;

// "expected %s to be one of %v, got %s"; case-insensitive when ignore_case.
SchemaValidateFunc StringInSlice(std::vector<std::string> valid, bool ignore_case);
// "expected %s to not be any of %v, got %s".
SchemaValidateFunc StringNotInSlice(std::vector<std::string> invalid, bool ignore_case);
// "expected length of %s to be in the range (%d - %d), got %s" (length in bytes).
SchemaValidateFunc StringLenBetween(int min, int max);
// "expected %q to not be an empty string, got %v".
SchemaValidateFunc StringIsNotEmpty();
// "expected %q to not be an empty string or whitespace".
SchemaValidateFunc StringIsNotWhiteSpace();
// "%q contains an invalid JSON: %s" (the empty text passes).
SchemaValidateFunc StringIsJSON();
// A match of the linear-time pattern; message replaces the default
// "expected value of %s to match regular expression %q, got %v".
SchemaValidateFunc StringMatch(base::regex::RegexpPtr re, std::string message);

// "expected %s to be in the range (%d - %d), got %d".
SchemaValidateFunc IntBetween(int64_t min, int64_t max);
// "expected %s to be at least (%d), got %d".
SchemaValidateFunc IntAtLeast(int64_t min);
// "expected %s to be at most (%d), got %d".
SchemaValidateFunc IntAtMost(int64_t max);
// "expected %s to be one of %v, got %d".
SchemaValidateFunc IntInSlice(std::vector<int64_t> valid);
// "expected %s to be in the range (%f - %f), got %f".
SchemaValidateFunc FloatBetween(double min, double max);

// "%s must not be empty, got %v" / "%s must not be zero, got %v".
schema::ValidateResult NoZeroValues(const schema::Any& v, const std::string& k);

// Every validator runs; all warnings and errors together.
SchemaValidateFunc All(std::vector<SchemaValidateFunc> validators);
// Passes when any passes; otherwise every error.
SchemaValidateFunc Any(std::vector<SchemaValidateFunc> validators);

// A diagnostics validator from a plain one: its key is the last attribute name on the path.
SchemaValidateDiagFunc ToDiagFunc(SchemaValidateFunc validator);
// Every diagnostics validator runs; their diagnostics together.
SchemaValidateDiagFunc AllDiag(std::vector<SchemaValidateDiagFunc> validators);
// Passes when any passes without error diagnostics; otherwise all diagnostics.
SchemaValidateDiagFunc AnyDiag(std::vector<SchemaValidateDiagFunc> validators);

}  // namespace sdk::validation
