// The network list API's problem-details record and the package's fixed error.
#pragma once

#include <string>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace networklists {

// "struct validation": wrapped by every failed request check.
extern const base::error ErrStructValidation;

// The API's problem-details body, returned as the error itself for a status the operation does
// not accept, with the answer's status in StatusCode.
class Error : public base::ErrorValue {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int StatusCode = 0;

  // "Title: %s; Type: %s; Detail: %s".
  std::string Text() const override;
  // Another Error of the same status and text (or the same record).
  bool Matches(const base::error& target) const override;
};
KORVEL_JSON_RECORD(Error, (Type, "type"), (Title, "title"), (Detail, "detail"),
                   (Instance, "instance", omitempty), (BehaviorName, "behaviorName", omitempty),
                   (ErrorLocation, "errorLocation", omitempty), (StatusCode, "statusCode", skip))

}  // namespace networklists
