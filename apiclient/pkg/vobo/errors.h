// The property API's problem records and the package's fixed errors.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/vobo/operations.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace vobo {

// The problem-details body of a failed call, and of each rule error or warning of a rule tree.
class Error : public base::ErrorValue {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  std::string BehaviorName;
  std::string ErrorLocation;
  int StatusCode = 0;
  base::json::RawMessage Errors;
  base::json::RawMessage Warnings;
  std::string LimitKey;
  std::optional<int64_t> Limit;
  std::optional<int64_t> Remaining;

  // "API error: ", a line break and the record as JSON indented with one tab per level.
  std::string Text() const override;
  // ErrSBDNotEnabled, ErrDefaultCertLimitReached, or another Error of the same status and text.
  bool Matches(const base::error& target) const override;
};
KORVEL_JSON_RECORD(Error, (Type, "type"), (Title, "title", omitempty), (Detail, "detail"),
                   (Instance, "instance", omitempty), (BehaviorName, "behaviorName", omitempty),
                   (ErrorLocation, "errorLocation", omitempty),
                   (StatusCode, "statusCode", omitempty), (Errors, "errors", omitempty),
                   (Warnings, "warnings", omitempty), (LimitKey, "limitKey", omitempty),
                   (Limit, "limit", omitempty), (Remaining, "remaining", omitempty))

// One entry of an include activation's problem list.
struct ActivationErrorMessage {
  std::string Type;
  std::string MessageID;
  std::string Detail;
};
KORVEL_JSON_RECORD(ActivationErrorMessage, (Type, "type", omitempty),
                   (MessageID, "messageId", omitempty), (Detail, "detail", omitempty))

// The problem record of a failed include activation, carried in its validation summary.
class ActivationError : public base::ErrorValue {
 public:
  std::string Type;
  std::string Title;
  std::string Instance;
  int64_t Status = 0;
  std::vector<ActivationErrorMessage> Errors;
  std::string MessageID;
  std::string Result;

  std::string Text() const override;
  // ErrComplianceRecordRequired, or another ActivationError of the same status and text.
  bool Matches(const base::error& target) const override;
};
KORVEL_JSON_RECORD(ActivationError, (Type, "type"), (Title, "title", omitempty),
                   (Instance, "instance", omitempty), (Status, "status", omitempty),
                   (Errors, "errors", omitempty), (MessageID, "messageId", omitempty),
                   (Result, "result", omitempty))

// The problem type the platform answers with when secure-by-default is off for the account.
inline constexpr char SBDNotEnabledProblemType[] =
    "https://problems.korvel.net/vobo/v1/errors/sbd-not-enabled";
// The limit key of the DEFAULT certificate quota.
inline constexpr char DefaultCertLimitKey[] = "DEFAULT_CERTS_PER_CONTRACT";
// The message of an include activation that lacks its compliance record.
inline constexpr char MissingComplianceRecordMessageID[] = "missing_compliance_record";

extern const base::error ErrStructValidation;
extern const base::error ErrResourceNotFound;
extern const base::error ErrComplianceRecordRequired;
extern const base::error ErrSBDNotEnabled;
extern const base::error ErrDefaultCertLimitReached;
extern const base::error ErrInvalidResponseLink;

// The operations' own fixed errors, with their texts in operations.h.
VOBO_OPERATIONS(OPERATION_ERROR_DECLARE, OPERATION_ERROR_DECLARE_CTX)

}  // namespace vobo
