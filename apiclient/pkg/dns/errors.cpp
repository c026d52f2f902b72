#include "apiclient/pkg/dns/errors.h"

#include "base/fmt/fmt.h"

namespace dns {

const base::error ErrMissingArgument = base::New("missing argument");

std::string Error::Text() const {
  return base::Sprintf("Title: %s; Type: %s; Detail: %s", Title, Type, Detail);
}

bool Error::Matches(const base::error& target) const {
  auto other = base::As<Error>(target);
  if (!other) return false;
  if (other.get() == this) return true;
  return other->StatusCode == StatusCode && other->Text() == Text();
}

bool IsStatus(const base::error& err, int64_t status) {
  auto record = std::dynamic_pointer_cast<const Error>(err);
  return record && record->StatusCode == status;
}

}  // namespace dns
