// The property API's problem records and the package's fixed errors.
#pragma once

#include <optional>
#include <string>
#include <vector>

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
  std::optional<int> Limit;
  std::optional<int> Remaining;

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
  int Status = 0;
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

// The operations' own fixed errors.
extern const base::error ErrGetGroups;
extern const base::error ErrGetContracts;
extern const base::error ErrGetProducts;
extern const base::error ErrGetRuleFormats;
extern const base::error ErrSearchProperties;
extern const base::error ErrGetProperties;
extern const base::error ErrGetProperty;
extern const base::error ErrCreateProperty;
extern const base::error ErrRemoveProperty;
extern const base::error ErrGetPropertyVersions;
extern const base::error ErrGetPropertyVersion;
extern const base::error ErrGetLatestVersion;
extern const base::error ErrCreatePropertyVersion;
extern const base::error ErrGetHostnames;
extern const base::error ErrUpdateHostnames;
extern const base::error ErrGetRuleTree;
extern const base::error ErrUpdateRuleTree;
extern const base::error ErrGetActivations;
extern const base::error ErrGetActivation;
extern const base::error ErrCreateActivation;
extern const base::error ErrGetCPCodes;
extern const base::error ErrGetCPCode;
extern const base::error ErrCreateCPCode;
extern const base::error ErrGetCPCodeDetail;
extern const base::error ErrUpdateCPCode;
extern const base::error ErrGetEdgeHostnames;
extern const base::error ErrGetEdgeHostname;
extern const base::error ErrCreateEdgeHostname;
extern const base::error ErrListIncludes;
extern const base::error ErrGetInclude;
extern const base::error ErrCreateInclude;
extern const base::error ErrDeleteInclude;
extern const base::error ErrGetIncludeVersion;
extern const base::error ErrCreateIncludeVersion;
extern const base::error ErrGetIncludeRuleTree;
extern const base::error ErrUpdateIncludeRuleTree;
extern const base::error ErrListIncludeParents;
extern const base::error ErrListReferencedIncludes;
extern const base::error ErrListAvailableIncludes;
extern const base::error ErrActivateInclude;
extern const base::error ErrDeactivateInclude;
extern const base::error ErrListIncludeActivations;
extern const base::error ErrGetIncludeActivation;

}  // namespace vobo
