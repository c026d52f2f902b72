#include "apiclient/pkg/iam/errors.h"

#include <memory>

#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/operation/problem.h"
#include "base/fmt/fmt.h"

namespace iam {

const base::error ErrStructValidation = base::New("struct validation");

std::string Error::Text() const {
  return operation::ProblemText(*this);
}

bool Error::Matches(const base::error& target) const {
  return operation::SameProblem<&Error::StatusCode>(*this,
                                                    std::dynamic_pointer_cast<const Error>(target));
}

base::error ErrorOf(const base::log::Logger& log, const session::Response& resp) {
  return operation::LoggedProblem<Error, &Error::StatusCode>(log, resp);
}

}  // namespace iam
