/*
 * Defines the error that failed request checks wrap, and how a problem record from the API prints
 * itself and compares with another error.
 */
#include "apiclient/pkg/networklists/errors.h"

#include <memory>

#include "base/fmt/fmt.h"

namespace networklists {

const base::error ErrStructValidation = base::New("struct validation");

std::string Error::Text() const {
  return base::Sprintf("Title: %s; Type: %s; Detail: %s", Title, Type, Detail);
}

// A null target or one of another type fails the cast and does not match. Instance, BehaviorName
// and ErrorLocation take no part, since Text() leaves them out: two refusals that differ only in
// instance match.
bool Error::Matches(const base::error& target) const {
  auto other = std::dynamic_pointer_cast<const Error>(target);
  if (!other) return false;
  return other.get() == this || (other->StatusCode == StatusCode && other->Text() == Text());
}

}  // namespace networklists
