// Shared parts of the JSON codec's implementation files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json/json.h"
#include "base/json/passes.h"
#include "base/utf8/utf8.h"

namespace base::json::detail {

inline constexpr int kMaxDepth = 10000;

// The blanks JSON allows between tokens.
inline bool isSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// This thread's counts (constant-initialised: nothing runs at start-up).
extern thread_local constinit Passes tPasses;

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

// Whether a field of the type that omitempty marks is left out with this value (Go's
// isEmptyValue).
bool isEmpty(const TypeInfo& t, const void* v);

// Appends s as a JSON string as Go 1.22's encoder writes it (\b and \f short).
inline void appendString(std::string& out, std::string_view s, bool escape_html) {
  utf8::AppendJSONString(out, s, {.html = escape_html, .short_bf = true});
}
// Go's float encoding; false for NaN and infinities.
bool appendFloat(std::string& out, double f, int bits);
// Go's quoteChar for syntax errors: 'x', '\n', '\''.
std::string quoteChar(unsigned char c);

// Where a long string of a checked text starts (after its opening quote) and ends (at its
// closing quote): reading it then needs no search for its end (a text of megabytes with an
// escape every few bytes).
struct StringSpan {
  size_t start;
  size_t end;
};
inline constexpr size_t kLongString = 4096;

// Checks that data holds exactly one JSON value (blanks around it allowed); null when it does.
// The spans of its strings of kLongString bytes or more go to long_strings, in order.
error checkValid(std::string_view data, std::vector<StringSpan>* long_strings = nullptr);
// Appends data (valid JSON) without insignificant blanks; escapes HTML characters and the line
// separators when escape is set.
void appendCompact(std::string& out, std::string_view data, bool escape);
// Go's Indent over valid JSON.
void appendIndent(std::string& out, std::string_view data, std::string_view prefix,
                  std::string_view indent);

// Go-style name of a type.
std::string typeName(const TypeInfo& t);

}  // namespace base::json::detail
