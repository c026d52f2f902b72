// A JSON document in the form a read stores it: decoded into the record the read decodes the
// platform's answer with, then encoded by that record (keys it leaves out when empty left out,
// keys it always writes added, an empty list it cannot tell from an absent one as the record
// holds it). A plan compares what the user wrote in this form, since what comes back after an
// apply that sends it is this form and never the text as written. SameStored answers that
// comparison on the decoded records in place, so that a plan encodes nothing.
#pragma once

#include <string>
#include <string_view>

#include "base/json/json.h"

namespace base::json {

// The text as Record stores it; the decoding's or the encoding's error when it has none.
template <class Record>
Result<std::string> StoredForm(std::string_view text) {
  Record record{};
  if (auto err = Unmarshal(text, record)) return {std::string(), err};
  return Marshal(record);
}

// How raw JSON members of the records compare: as their compact texts (what encoding writes), or
// by value (numbers by value, members in any order) where the comparison of the stored texts is.
enum class RawAs { CompactText, Value };

// Whether two values of one type would encode alike: a member the record skips never counts; an
// absent optional stays apart from a present one and a plain list empty or absent is one, as
// their encodings are; members with an encoder of their own compare by what it writes.
bool SameStoredValues(Ref a, Ref b, RawAs raws);

template <class Record>
bool SameStored(const Record& a, const Record& b, RawAs raws = RawAs::CompactText) {
  return SameStoredValues(Ref::Of(a), Ref::Of(b), raws);
}

}  // namespace base::json
