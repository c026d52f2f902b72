// The security API's error record and the client's fixed errors.
#pragma once

#include <string>

#include "apiclient/pkg/session/session.h"
#include "base/errors/errors.h"
#include "base/json/json.h"
#include "base/log/log.h"

namespace appsec {

// "struct validation": every refused request check wraps it.
extern const base::error ErrStructValidation;
// "missing argument": kept for callers; no operation returns it.
extern const base::error ErrMissingArgument;
// "not implemented": the answer of an operation that has no row yet.
extern const base::error ErrNotImplemented;

// The API's problem record; also the error of every answer whose status an operation does not
// accept, returned as it stands.
class Error : public base::ErrorValue {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int StatusCode = 0;  // of the answer; never read from or written to a body

  // "Title: %s; Type: %s; Detail: %s".
  std::string Text() const override;
  // The target, or an error it wraps, is an Error of the same status and text (or this one).
  bool Matches(const base::error& target) const override;
};
KORVEL_JSON_RECORD(Error, (Type, "type"), (Title, "title"), (Detail, "detail"),
                   (Instance, "instance", omitempty), (BehaviorName, "behaviorName", omitempty),
                   (ErrorLocation, "errorLocation", omitempty))

// The Error record of a refused answer. A body that does not decode gives the title "Failed to
// unmarshal error body" and one error entry on the log; the status is always the answer's.
base::error ErrorOf(const base::log::Logger& log, const session::Response& resp);

}  // namespace appsec
