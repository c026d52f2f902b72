// Checks of any keys on the frame's required rule, in the one-line and the multi-line form.
#pragma once

#include "apiclient/pkg/appsec/records.h"
#include "apiclient/pkg/tavrixerr/tavrixerr.h"
#include "base/errors/errors.h"
#include "base/validation/validation.h"

namespace appsec::detail {

inline void addRequired(base::validation::Errors&) {}

template <class T, class... Rest>
void addRequired(base::validation::Errors& errs, const char* key, const T& value,
                 const Rest&... rest) {
  errs.emplace(key, required(value));
  addRequired(errs, rest...);
}

// requireFields("ConfigID", ConfigID, "Version", Version, ...): "cannot be blank" under each key
// whose field is zero, empty or absent; no error when every field is set.
template <class... KeysAndValues>
base::error requireFields(const KeysAndValues&... keysAndValues) {
  base::validation::Errors errs;
  addRequired(errs, keysAndValues...);
  return errs.Filter();
}

// The same failures one per line, as tavrixerr::ParseValidationErrors lays them out.
template <class... KeysAndValues>
base::error requireFieldsByLine(const KeysAndValues&... keysAndValues) {
  base::validation::Errors errs;
  addRequired(errs, keysAndValues...);
  return tavrixerr::ParseValidationErrors(errs);
}

}  // namespace appsec::detail
