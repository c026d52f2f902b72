// Activations of include versions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/vobo/activations.h"
#include "apiclient/pkg/vobo/types.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace vobo {

// IncludeID goes into the path only; the client adds "activationType".
struct ActivateIncludeRequest {
  std::string IncludeID;
  int64_t Version = 0;
  ActivationNetwork Network;
  std::string Note;
  std::vector<std::string> NotifyEmails;
  std::vector<std::string> AcknowledgeWarnings;
  bool AcknowledgeAllWarnings = false;
  // Sent as true when left unset.
  std::optional<bool> IgnoreHTTPErrors;
  std::optional<complianceRecord> ComplianceRecord;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(ActivateIncludeRequest, (IncludeID, "includeId", skip),
                   (Version, "includeVersion"), (Network, "network"), (Note, "note"),
                   (NotifyEmails, "notifyEmails"),
                   (AcknowledgeWarnings, "acknowledgeWarnings", omitempty),
                   (AcknowledgeAllWarnings, "acknowledgeAllWarnings"),
                   (IgnoreHTTPErrors, "ignoreHttpErrors", omitempty),
                   (ComplianceRecord, "complianceRecord", omitempty))

// The same fields in the same order; its check leaves the compliance record alone.
struct DeactivateIncludeRequest : ActivateIncludeRequest {
  base::error Validate() const;
};
KORVEL_JSON_RECORD(DeactivateIncludeRequest, (IncludeID, "includeId", skip),
                   (Version, "includeVersion"), (Network, "network"), (Note, "note"),
                   (NotifyEmails, "notifyEmails"),
                   (AcknowledgeWarnings, "acknowledgeWarnings", omitempty),
                   (AcknowledgeAllWarnings, "acknowledgeAllWarnings"),
                   (IgnoreHTTPErrors, "ignoreHttpErrors", omitempty),
                   (ComplianceRecord, "complianceRecord", omitempty))

struct ActivationIncludeResponse {
  std::string ActivationLink;
  // The last path segment of ActivationLink (not part of the JSON).
  std::string ActivationID;
};
KORVEL_JSON_RECORD(ActivationIncludeResponse, (ActivationLink, "activationLink"))

struct DeactivationIncludeResponse {
  std::string ActivationLink;
  std::string ActivationID;
};
KORVEL_JSON_RECORD(DeactivationIncludeResponse, (ActivationLink, "activationLink"))

struct IncludeActivation {
  std::string ActivationID;
  ActivationNetwork Network;
  vobo::ActivationType ActivationType;
  ActivationStatus Status;
  std::string SubmitDate;
  std::string UpdateDate;
  std::string Note;
  std::vector<std::string> NotifyEmails;
  std::string IncludeID;
  std::string IncludeName;
  int64_t IncludeVersion = 0;
};
KORVEL_JSON_RECORD(IncludeActivation, (ActivationID, "activationId"), (Network, "network"),
                   (ActivationType, "activationType"), (Status, "status"),
                   (SubmitDate, "submitDate"), (UpdateDate, "updateDate"), (Note, "note"),
                   (NotifyEmails, "notifyEmails"), (IncludeID, "includeId"),
                   (IncludeName, "includeName"), (IncludeVersion, "includeVersion"))

struct IncludeActivationItems {
  std::vector<IncludeActivation> Items;
};
KORVEL_JSON_RECORD(IncludeActivationItems, (Items, "items"))

struct ListIncludeActivationsRequest {
  std::string IncludeID;
  std::string ContractID;
  std::string GroupID;

  base::error Validate() const;
};

struct ListIncludeActivationsResponse {
  IncludeActivationItems Activations;
};
KORVEL_JSON_RECORD(ListIncludeActivationsResponse, (Activations, "activations"))

struct GetIncludeActivationRequest {
  std::string IncludeID;
  std::string ActivationID;

  base::error Validate() const;
};

struct ValidationSummary {
  double CompletePercent = 0;
  bool HasValidationError = false;
  bool HasValidationWarning = false;
  bool HasClientError = false;
  bool HasSystemError = false;
  std::string MessageState;
  // On a failure: a text that holds the problem record as a JSON object.
  std::string ErrorMessage;
};
KORVEL_JSON_RECORD(ValidationSummary, (CompletePercent, "completePercent"),
                   (HasValidationError, "hasValidationError"),
                   (HasValidationWarning, "hasValidationWarning"),
                   (HasClientError, "hasClientError"), (HasSystemError, "hasSystemError"),
                   (MessageState, "messageState", omitempty),
                   (ErrorMessage, "errorMessage", omitempty))

// The platform's validation of an include activation. The progress items are kept as the
// platform sends them.
struct Validations {
  vobo::ValidationSummary ValidationSummary;
  std::vector<base::json::RawMessage> ValidationProgressItemList;
  ActivationNetwork Network;
};
KORVEL_JSON_RECORD(Validations, (ValidationSummary, "validationSummary"),
                   (ValidationProgressItemList, "validationProgressItemList", omitempty),
                   (Network, "network"))

struct GetIncludeActivationResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  IncludeActivationItems Activations;
  std::optional<vobo::Validations> Validations;
  // The first listed activation (not part of the JSON).
  IncludeActivation Activation;
};
KORVEL_JSON_RECORD(GetIncludeActivationResponse, (AccountID, "accountId", omitempty),
                   (ContractID, "contractId"), (GroupID, "groupId"), (Activations, "activations"),
                   (Validations, "validations", omitempty))

}  // namespace vobo
