// How many whole texts this thread's codec has gone over (what a test of a request counts to
// hold it to reading each large document once: texts are megabytes, each pass is time), and
// the value comparison of two texts that reads each of them once.
#pragma once

#include <cstdint>
#include <string_view>

namespace base::json {

struct Passes {
  uint64_t scans = 0;    // syntax checks of a whole text: Valid, CheckValid, Compact, Indent,
                         // and the one each Unmarshal makes before decoding (none for the very
                         // value a hook was handed, checked with its input)
  uint64_t decodes = 0;  // Unmarshal and UnmarshalFields, hooks' own included
  uint64_t encodes = 0;  // Marshal, MarshalIndent and Canonical
};

// The counts of the calling thread since it started.
Passes PassesOnThisThread();

// Whether both texts decode and hold equal values (numbers by value, members in any order);
// the new text is not decoded when the old one fails.
bool SameValue(std::string_view old_text, std::string_view new_text);

}  // namespace base::json
