#include "apiclient/pkg/appsec/errors.h"

#include "base/fmt/fmt.h"

namespace appsec {

const base::error ErrStructValidation = base::New("struct validation");
const base::error ErrMissingArgument = base::New("missing argument");
const base::error ErrNotImplemented = base::New("not implemented");

std::string Error::Text() const {
  return base::Sprintf("Title: %s; Type: %s; Detail: %s", Title, Type, Detail);
}

bool Error::Matches(const base::error& target) const {
  auto other = base::As<Error>(target);
  if (!other) return false;
  if (other.get() == this) return true;
  return other->StatusCode == StatusCode && other->Text() == Text();
}

// The session has the whole body in hand before any status is judged, so reading it cannot
// fail here: only its decoding can.
base::error ErrorOf(const base::log::Logger& log, const session::Response& resp) {
  auto e = std::make_shared<Error>();
  if (auto err = base::json::Unmarshal(resp.Body, *e)) {
    log.Errorf("could not unmarshal API error: %s", err);
    e = std::make_shared<Error>();
    e->Title = "Failed to unmarshal error body";
    e->Detail = err->Text();
  }
  e->StatusCode = resp.StatusCode;
  return e;
}

}  // namespace appsec
