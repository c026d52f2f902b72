// The identity and access management API's problem-details record and the package's fixed
// check error (those of the operations come from the operations list, iam.h).
#pragma once

#include <cstdint>
#include <string>

#include "apiclient/pkg/session/session.h"
#include "base/errors/errors.h"
#include "base/json/json.h"
#include "base/log/log.h"

namespace iam {

// "struct validation": wrapped by every failed request check.
extern const base::error ErrStructValidation;

// The problem-details body of a refused answer, with the answer's status in StatusCode.
class Error : public base::ErrorValue {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int64_t StatusCode = 0;
  base::json::RawMessage Errors;
  base::json::RawMessage Warnings;
  int64_t HTTPStatus = 0;

  // "API error: \n" and the record as JSON indented by tabs.
  std::string Text() const override;
  // The same record, or another Error of the same status and text.
  bool Matches(const base::error& target) const override;
};
KORVEL_JSON_RECORD(Error, (Type, "type"), (Title, "title"), (Detail, "detail"),
                   (Instance, "instance", omitempty), (BehaviorName, "behaviorName", omitempty),
                   (ErrorLocation, "errorLocation", omitempty),
                   (StatusCode, "statusCode", omitempty), (Errors, "errors", omitempty),
                   (Warnings, "warnings", omitempty), (HTTPStatus, "httpStatus", omitempty))

// The Error record of a refused answer: what decoded stays; a body that does not decode is
// logged and titled "Failed to unmarshal error body"; the answer's status always wins.
base::error ErrorOf(const base::log::Logger& log, const session::Response& resp);

}  // namespace iam
