// The bot management API's problem details, and the client's fixed error.
#pragma once

#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace snarv {

// Every failed request check wraps it.
extern const base::error ErrStructValidation;  // "struct validation"

// The record of an answer whose status the operation did not expect, returned as it stands.
class Error : public base::ErrorValue {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::vector<Error> Errors;
  int StatusCode = 0;  // the answer's status, whatever the body says

  // "Title: %s; Type: %s; Detail: %s"; the details of nested problems follow the detail, as
  // ": [" and the details joined by ", ", then " ]".
  std::string Text() const override;
  // The first Error in target's chain: the same record, or one of the same status and text.
  bool Matches(const base::error& target) const override;
};
KORVEL_JSON_RECORD(Error, (Type, "type"), (Title, "title"), (Detail, "detail"),
                   (Errors, "errors", omitempty), (StatusCode, "status", omitempty))

}  // namespace snarv
