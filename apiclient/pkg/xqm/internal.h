// What the client's sources share: the checks' one-line form.
#pragma once

#include <string>
#include <utility>

#include "base/errors/errors.h"
#include "base/validation/validation.h"

namespace xqm::detail {

// The set's one-line text ("enrollmentId: cannot be blank."), or no error when nothing failed;
// a plain error, so the executor prints it as it stands.
inline base::error oneLine(base::validation::Errors errs) {
  auto err = errs.Filter();
  if (!err) return nullptr;
  return base::New(err->Text());
}

// "cannot be blank" under the key when the value is zero or empty.
template <class T>
std::pair<std::string, base::error> required(std::string key, const T& value) {
  return {std::move(key), base::validation::Validate(value, base::validation::Required)};
}

}  // namespace xqm::detail
