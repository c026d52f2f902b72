// The certificate provisioning API's problem-details record and the package's fixed errors
// that belong to no single operation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace xqm {

// "struct validation": the only error a failed request check wraps.
extern const base::error ErrStructValidation;
// "location URL is invalid": a create or update answer whose location ends in no number.
extern const base::error ErrInvalidLocation;

// The API's problem-details body of an answer whose status the operation does not expect, with
// the answer's status in StatusCode.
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

  // "API error: ", a line break and the record as JSON indented with one tab per level.
  std::string Text() const override;
  // The same record, or another Error of the same status and text.
  bool Matches(const base::error& target) const override;
};
KORVEL_JSON_RECORD(Error, (Type, "type"), (Title, "title"), (Detail, "detail"),
                   (Instance, "instance", omitempty), (BehaviorName, "behaviorName", omitempty),
                   (ErrorLocation, "errorLocation", omitempty),
                   (StatusCode, "statusCode", omitempty), (Errors, "errors", omitempty),
                   (Warnings, "warnings", omitempty))

// The identifier at the end of an enrolment or change location ("/xqm/v2/enrollments/10000"
// gives 10000): the URL parser's or the number parser's failure as it stands.
base::Result<int64_t> GetIDFromLocation(std::string_view location);

}  // namespace xqm
