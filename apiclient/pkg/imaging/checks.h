// The rules that the model's checks share (internal to the package).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"
#include "base/validation/validation.h"

namespace imaging::checks {

base::error blank();
base::error invalid();

// A present value's own check.
template <class T>
base::error own(const std::optional<T>& v) {
  return v ? v->Validate() : nullptr;
}

// Present, then its own check.
template <class T>
base::error requiredOwn(const std::optional<T>& v) {
  return v ? v->Validate() : blank();
}

// A family value that must hold a record, then the record's own check.
template <class H>
base::error requiredRecord(const H& h) {
  return h.present() ? h.Validate() : blank();
}

// A record's tag: set, and its record's own value exactly.
base::error tag(const base::json::NamedText& t, std::string_view value);

// At most 1 when it holds a literal; references pass.
template <class T>
base::error atMostOne(const std::optional<T>& v) {
  if (!v || !v->Value || *v->Value <= 1) return own(v);
  return base::validation::Validate(*v->Value, base::validation::Max(1));
}

// Set, and each element one of the transformations that a query may apply.
base::error allowedTransformations(const std::vector<std::string>& names);

}  // namespace imaging::checks
