/*
 * Gives the two problem records their text and decides which errors they match. A fixed error is
 * recognised by identity and then translated into a condition on the record's fields; any other
 * target must be a record of the same type with equal status and text. Since the text is the
 * encoded record, a difference in any written field breaks that second kind of match.
 */
#include "apiclient/pkg/vobo/errors.h"

#include <memory>

namespace vobo {

namespace {

std::string apiErrorText(base::Result<std::string> encoded) {
  // A record that holds raw JSON which does not encode still needs a text.
  if (encoded.err) return "API error: \n" + encoded.err->Text();
  return "API error: \n" + encoded.value;
}

}  // namespace

std::string Error::Text() const {
  return apiErrorText(base::json::MarshalIndent(*this, "", "\t"));
}

bool Error::Matches(const base::error& target) const {
  if (!target) return false;
  if (target == ErrSBDNotEnabled) {
    return StatusCode == 403 && Type == SBDNotEnabledProblemType;
  }
  if (target == ErrDefaultCertLimitReached) {
    // A missing Remaining is not taken for zero, and has_value must come before the dereference.
    return StatusCode == 429 && LimitKey == DefaultCertLimitKey && Remaining.has_value() &&
           *Remaining == 0;
  }
  // The cast gives null for another kind of error. Status is compared first, so unequal ones skip
  // the encoding.
  auto other = std::dynamic_pointer_cast<const Error>(target);
  return other && other->StatusCode == StatusCode && other->Text() == Text();
}

std::string ActivationError::Text() const {
  return apiErrorText(base::json::MarshalIndent(*this, "", "\t"));
}

bool ActivationError::Matches(const base::error& target) const {
  if (!target) return false;
  if (target == ErrComplianceRecordRequired) {
    // The ID may stand on the record itself or on any entry of its list.
    if (MessageID == MissingComplianceRecordMessageID) return true;
    for (const auto& e : Errors) {
      if (e.MessageID == MissingComplianceRecordMessageID) return true;
    }
    return false;
  }
  auto other = std::dynamic_pointer_cast<const ActivationError>(target);
  return other && other->Status == Status && other->Text() == Text();
}

// Matches compares these by pointer, so a new error with the same words is not equal to them.
const base::error ErrStructValidation = base::New("struct validation");
const base::error ErrResourceNotFound = base::New("resource not found");
const base::error ErrComplianceRecordRequired = base::New("compliance record must be specified");
const base::error ErrSBDNotEnabled = base::New("secure-by-default is not enabled");
const base::error ErrDefaultCertLimitReached =
    base::New("the limit for DEFAULT certificates has been reached");
const base::error ErrInvalidResponseLink = base::New("response link URL is invalid");

// Expands the same operation list that errors.h declares from, which keeps declarations and
// definitions in step.
VOBO_OPERATIONS(OPERATION_ERROR_DEFINE, OPERATION_ERROR_DEFINE_CTX)

}  // namespace vobo
