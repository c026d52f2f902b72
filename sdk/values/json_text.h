// A small pull reader and writer of JSON text, shared by the type and value codecs. Not part
// of the package's interface.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/errors/errors.h"
#include "sdk/values/type.h"

namespace sdk::values::detail {

class JSONReader {
 public:
  explicit JSONReader(std::string_view text) : text_(text) {}

  void SkipSpace();
  // Next significant byte, or 0 at the end.
  char Peek();
  bool AtEnd();
  size_t offset() const { return pos_; }
  std::string_view text() const { return text_; }

  // Consumes `c` (after white space) or fails.
  base::error Expect(char c);
  // Consumes `c` when it comes next.
  bool Consume(char c);
  base::error ReadString(std::string& out);
  // A number token as written (validated against JSON's grammar).
  base::error ReadNumber(std::string_view& out);
  // true, false or null.
  base::error ReadLiteral(std::string_view word);
  // Skips one value of any kind, nesting at most `depth_left` levels.
  base::error SkipValue(int depth_left);
  // Fails unless only white space remains.
  base::error ExpectEnd();

  base::error Fail(std::string_view what) const;

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Reads one type in its JSON form, nesting at most depth_left levels.
base::Result<Type> ReadTypeJSON(JSONReader& r, int depth_left);

// At most the first 64 bytes of s, for error texts about input.
std::string Snippet(std::string_view s);

// Appends s in double quotes for diagnostics: quotes, backslashes and \n, \r, \t escaped,
// other controls and DEL as \xHH, every other byte as it stands.
void AppendQuoted(std::string& out, std::string_view s);

// Appends s as a JSON string the way Go's encoder writes it: <, >, & and U+2028/U+2029
// escaped, invalid UTF-8 replaced by U+FFFD.
void AppendJSONString(std::string& out, std::string_view s);

}  // namespace sdk::values::detail
