// The DNS API's problem details: the error of every answer whose status an operation does not
// expect, returned as it stands.
#pragma once

#include <cstdint>
#include <string>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace dns {

extern const base::error ErrMissingArgument;  // "missing argument"

class Error : public base::ErrorValue {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int64_t StatusCode = 0;  // the answer's status; never in JSON

  // "Title: %s; Type: %s; Detail: %s".
  std::string Text() const override;
  // The same record, or one of the same status and text.
  bool Matches(const base::error& target) const override;
};
KORVEL_JSON_RECORD(Error, (Type, "type"), (Title, "title"), (Detail, "detail"),
                   (Instance, "instance", omitempty), (BehaviorName, "behaviorName", omitempty),
                   (ErrorLocation, "errorLocation", omitempty), (StatusCode, "statusCode", skip))

// The Error record itself (not one found through wrapping) when it has this status.
bool IsStatus(const base::error& err, int64_t status);

}  // namespace dns
