// The text a read stores of a JSON document: the oracle the tests of SameStored, and of the
// comparisons built on it, compare against. The security documents are compared in place by
// SameStored, which encodes nothing; the edge-logic match rules are compared by the text their
// read stores, which that product encodes itself (storedFormOfRules).
#pragma once

#include <string>
#include <string_view>

#include "base/json/json.h"

namespace base::json {

// The text as Record stores it, or the decoding's or the encoding's error.
template <class Record>
Result<std::string> StoredForm(std::string_view text) {
  Record record{};
  if (auto err = Unmarshal(text, record)) return {std::string(), err};
  return Marshal(record);
}

}  // namespace base::json
