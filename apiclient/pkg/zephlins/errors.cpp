/*
 * Defines the package's fixed errors and turns a refused answer into an Error record. ErrorOf
 * decodes the body or falls back to its raw text, then stamps the answer's status on the record.
 * Text and Matches work on that record through the operation helpers.
 */
#include "apiclient/pkg/zephlins/errors.h"

#include <memory>

#include "apiclient/pkg/operation/problem.h"
#include "base/fmt/fmt.h"

namespace zephlins {

const base::error ErrStructValidation = base::New("struct validation");
const base::error ErrUnmarshallMatchCriteriaALB = base::New("unmarshalling MatchCriteriaALB");
const base::error ErrUnmarshallMatchCriteriaAP = base::New("unmarshalling MatchCriteriaAP");
const base::error ErrUnmarshallMatchCriteriaAS = base::New("unmarshalling MatchCriteriaAS");
const base::error ErrUnmarshallMatchCriteriaPR = base::New("unmarshalling MatchCriteriaPR");
const base::error ErrUnmarshallMatchCriteriaER = base::New("unmarshalling MatchCriteriaER");
const base::error ErrUnmarshallMatchCriteriaFR = base::New("unmarshalling MatchCriteriaFR");
const base::error ErrUnmarshallMatchCriteriaRC = base::New("unmarshalling MatchCriteriaRC");
const base::error ErrUnmarshallMatchCriteriaVP = base::New("unmarshalling MatchCriteriaVP");
const base::error ErrUnmarshallMatchRules = base::New("unmarshalling MatchRules");

std::string Error::Text() const {
  return operation::ProblemText(*this);
}

bool Error::Matches(const base::error& target) const {
  // A target of another type makes the cast yield null, and that null is what SameProblem
  // receives.
  return operation::SameProblem<&Error::StatusCode>(*this,
                                                    std::dynamic_pointer_cast<const Error>(target));
}

base::error ErrorOf(const base::log::Logger& log, const session::Response& resp) {
  auto e = std::make_shared<Error>();
  if (auto err = base::json::Unmarshal(resp.Body, *e)) {
    log.Errorf("could not unmarshal API error: %s", err);
    // A new record drops fields the failed decode may already have filled.
    e = std::make_shared<Error>();
    e->Title = resp.Body;
  }
  // Set last, so a body saying 400 in an answer of status 403 yields 403.
  e->StatusCode = resp.StatusCode;
  return e;
}

}  // namespace zephlins
