#include "apiclient/pkg/snarv/errors.h"

#include "base/fmt/fmt.h"

namespace snarv {

const base::error ErrStructValidation = base::New("struct validation");

std::string Error::Text() const {
  std::string detail = Detail;
  if (!Errors.empty()) {
    detail += ": [";
    for (size_t i = 0; i < Errors.size(); ++i) {
      if (i > 0) detail += ", ";
      detail += Errors[i].Detail;
    }
    detail += " ]";
  }
  return base::Sprintf("Title: %s; Type: %s; Detail: %s", Title, Type, detail);
}

bool Error::Matches(const base::error& target) const {
  auto other = base::As<Error>(target);
  if (!other) return false;
  if (other.get() == this) return true;
  return other->StatusCode == StatusCode && other->Text() == Text();
}

}  // namespace snarv
