// Construction of values from parts already checked, for the codecs. Not part of the
// package's interface.
#pragma once

#include <vector>

#include "sdk/values/value.h"

namespace sdk::values {

class ValueBuilder {
 public:
  // A known list, set, tuple or object (attribute values in the type's order) of exactly
  // `type`; set elements must be unique already.
  static Value Sequence(Type type, std::vector<Value> elements);
  // A known map of exactly `type` from entries sorted by key, keys unique.
  static Value Map(Type type, std::vector<Value::Entry> entries);
  // Drops later duplicates, keeping the order of first occurrences.
  static std::vector<Value> Unique(std::vector<Value> elements);
};

}  // namespace sdk::values
