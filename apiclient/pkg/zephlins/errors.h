// The edge-logic policy API's problem-details record and the package's fixed errors (those of
// the operations come from the operations list, zephlins.h).
#pragma once

#include <cstdint>
#include <string>

#include "apiclient/pkg/session/session.h"
#include "base/errors/errors.h"
#include "base/json/json.h"
#include "base/log/log.h"

namespace zephlins {

// "struct validation": wrapped by every failed request check.
extern const base::error ErrStructValidation;

extern const base::error ErrUnmarshallMatchCriteriaALB;
extern const base::error ErrUnmarshallMatchCriteriaAP;
extern const base::error ErrUnmarshallMatchCriteriaAS;
extern const base::error ErrUnmarshallMatchCriteriaPR;
extern const base::error ErrUnmarshallMatchCriteriaER;
extern const base::error ErrUnmarshallMatchCriteriaFR;
extern const base::error ErrUnmarshallMatchCriteriaRC;
extern const base::error ErrUnmarshallMatchCriteriaVP;
extern const base::error ErrUnmarshallMatchRules;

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

  // "API error: \n" and the record as JSON indented by tabs.
  std::string Text() const override;
  // The same record, or another Error of the same status and text.
  bool Matches(const base::error& target) const override;
};
KORVEL_JSON_RECORD(Error, (Type, "type", omitempty), (Title, "title", omitempty),
                   (Detail, "detail", omitempty), (Instance, "instance", omitempty),
                   (BehaviorName, "behaviorName", omitempty),
                   (ErrorLocation, "errorLocation", omitempty),
                   (StatusCode, "statusCode", omitempty), (Errors, "errors", omitempty),
                   (Warnings, "warnings", omitempty))

// The Error record of a refused answer: a body that is no record becomes its Title (and is
// logged at error level).
base::error ErrorOf(const base::log::Logger& log, const session::Response& resp);

}  // namespace zephlins
