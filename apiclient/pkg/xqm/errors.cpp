/*
 * Defines the package's errors and reads an identifier out of a location. Text and Matches pass
 * the work to the shared problem helpers, and GetIDFromLocation returns either a number with a
 * null error or zero with the reason.
 */
#include "apiclient/pkg/xqm/errors.h"

#include <charconv>
#include <memory>

#include "apiclient/pkg/operation/problem.h"
#include "apiclient/pkg/tavrix/http.h"
#include "base/fmt/fmt.h"

namespace xqm {

const base::error ErrStructValidation = base::New("struct validation");
const base::error ErrInvalidLocation = base::New("location URL is invalid");

std::string Error::Text() const {
  return operation::ProblemText(*this);
}

bool Error::Matches(const base::error& target) const {
  // A target of another error type casts to null, and that null is what SameProblem receives.
  return operation::SameProblem<&Error::StatusCode>(*this,
                                                    std::dynamic_pointer_cast<const Error>(target));
}

base::Result<int64_t> GetIDFromLocation(std::string_view location) {
  auto [u, err] = tavrix::ParseURL(location);
  if (err) return {0, err};
  std::string_view path = u.Path;
  // "/enrollments/42" leaves "42"; a trailing slash leaves nothing, which is rejected below as
  // invalid syntax.
  const size_t slash = path.rfind('/');
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  int64_t id = 0;
  const char* end = last.data() + last.size();
  // Go's decimal parser takes one leading sign.
  std::string_view digits = last;
  // std::from_chars accepts a minus but no plus.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  auto [stop, ec] = std::from_chars(digits.data(), end, id);
  // Comes before the range check: an overlong number followed by letters is a syntax error, not an
  // overflow.
  if (digits.empty() || ec == std::errc::invalid_argument || stop != end) {
    return {0, base::Errorf("strconv.Atoi: parsing %q: invalid syntax", last)};
  }
  if (ec == std::errc::result_out_of_range) {
    return {0, base::Errorf("strconv.Atoi: parsing %q: value out of range", last)};
  }
  return {id, nullptr};
}

}  // namespace xqm
