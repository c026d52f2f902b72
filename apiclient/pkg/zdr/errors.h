// The traffic management API's problem details, and the client's fixed errors.
#pragma once

#include <cstdint>
#include <string>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace zdr {

// Declared for callers; no operation of the client returns them (the record checks have texts
// of their own).
extern const base::error ErrMissingArgument;   // "missing argument"
extern const base::error ErrStructValidation;  // "struct validation"

// The record of an answer whose status the operation did not expect, returned as it stands.
class Error : public base::ErrorValue {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int32_t StatusCode = 0;  // the answer's status; never part of the JSON

  // "API error: \n" and the record as JSON indented by tabs.
  std::string Text() const override;
  // The first Error in target's chain: the same record, or one of the same status and text.
  bool Matches(const base::error& target) const override;
};
KORVEL_JSON_RECORD(Error, (Type, "type"), (Title, "title"), (Detail, "detail"),
                   (Instance, "instance", omitempty), (BehaviorName, "behaviorName", omitempty),
                   (ErrorLocation, "errorLocation", omitempty), (StatusCode, "statusCode", skip))

}  // namespace zdr
