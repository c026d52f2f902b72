// Two decoded records compared as the texts their encodings would be, without encoding. What a
// read stores of a JSON document is the encoding of the record it decodes the answer with, and
// that is what comes back after an apply that sends a configured document; so a plan decodes
// both texts once into that record and compares them here, in place.
//
// Keys count as the encoder writes them: a skipped member never; an empty member marked
// omitempty and every member of an absent embedded record as left out, which only a key left
// out on the other side matches. Values compare as their encodings: a plain list or map empty
// or absent is one (null), and so is a raw member absent or null; an absent optional stays
// apart from a present one; raw members compare as their compact texts, with the characters the
// encoder escapes in texts (`<`, `>`, `&`, U+2028, U+2029) as those escapes, or by value where
// asked; a type with an encoder of its own compares by what it writes (a field's own codec,
// with<...>, is not asked: its value decides). Numbers are the exception: they compare by value
// where their texts differ, so a double's -0 and 0, and in a generic Value an integer's digits
// and the double they round to (9007199254740993 against 9007199254740992.0), answer equal.
#pragma once

#include <string>
#include <string_view>

#include "base/json/json.h"

namespace base::json {

// How raw JSON members of the records compare: as their compact texts (what encoding writes), or
// by value (numbers by value, members in any order) where the comparison of the stored texts is.
enum class RawAs { CompactText, Value };

// The comparison of two values of one type.
bool SameStoredValues(Ref a, Ref b, RawAs raws);

template <class Record>
bool SameStored(const Record& a, const Record& b, RawAs raws = RawAs::CompactText) {
  return SameStoredValues(Ref::Of(a), Ref::Of(b), raws);
}

}  // namespace base::json
