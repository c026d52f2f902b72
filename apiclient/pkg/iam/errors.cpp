#include "apiclient/pkg/iam/errors.h"

#include <memory>

#include "apiclient/pkg/operation/operation.h"
#include "base/fmt/fmt.h"

namespace iam {

const base::error ErrStructValidation = base::New("struct validation");

std::string Error::Text() const {
  auto [text, err] = base::json::MarshalIndent(*this, "", "\t");
  if (err) return base::Sprintf("error marshaling API error: %s", err);
  return "API error: \n" + text;
}

bool Error::Matches(const base::error& target) const {
  auto other = std::dynamic_pointer_cast<const Error>(target);
  if (!other) return false;
  return other.get() == this || (other->StatusCode == StatusCode && other->Text() == Text());
}

base::error ErrorOf(const base::log::Logger& log, const session::Response& resp) {
  return operation::LoggedProblem<Error, &Error::StatusCode>(log, resp);
}

}  // namespace iam
