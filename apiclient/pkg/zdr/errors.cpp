#include "apiclient/pkg/zdr/errors.h"

#include "base/fmt/fmt.h"

namespace zdr {

const base::error ErrMissingArgument = base::New("missing argument");
const base::error ErrStructValidation = base::New("struct validation");

std::string Error::Text() const {
  auto [json, err] = base::json::MarshalIndent(*this, "", "\t");
  if (err) return base::Sprintf("error marshaling API error: %s", err);
  return "API error: \n" + json;
}

bool Error::Matches(const base::error& target) const {
  auto other = base::As<Error>(target);
  if (!other) return false;
  if (other.get() == this) return true;
  return other->StatusCode == StatusCode && other->Text() == Text();
}

}  // namespace zdr
