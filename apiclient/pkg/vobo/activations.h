// Activations of property versions and the compliance records of production activations.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "apiclient/pkg/vobo/response.h"
#include "apiclient/pkg/vobo/types.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace vobo {

// Validate does not look at UnitTested; checkComplianceRecord demands it, and for the production
// network only.
struct ComplianceRecordNone {
  std::string CustomerEmail;
  std::string PeerReviewedBy;
  bool UnitTested = false;
  std::string TicketID;
};
// There is no entry for the reason, which withReason adds. unitTested has no omitempty, so false
// is written out, while a blank TicketID is left out.
KORVEL_JSON_RECORD(ComplianceRecordNone, (CustomerEmail, "customerEmail"),
                   (PeerReviewedBy, "peerReviewedBy"), (UnitTested, "unitTested"),
                   (TicketID, "ticketId", omitempty))

struct ComplianceRecordOther {
  // Free text that Validate requires. It is a member of its own beside "noncomplianceReason",
  // which holds "OTHER".
  std::string OtherNoncomplianceReason;
  std::string TicketID;
};
KORVEL_JSON_RECORD(ComplianceRecordOther, (OtherNoncomplianceReason, "otherNoncomplianceReason"),
                   (TicketID, "ticketId", omitempty))

struct ComplianceRecordNoProductionTraffic {
  std::string TicketID;
};
// With a blank TicketID this record has no members at all, the "{}" case that withReason handles.
KORVEL_JSON_RECORD(ComplianceRecordNoProductionTraffic, (TicketID, "ticketId", omitempty))

struct ComplianceRecordEmergency {
  std::string TicketID;
};
KORVEL_JSON_RECORD(ComplianceRecordEmergency, (TicketID, "ticketId", omitempty))

inline constexpr char NoncomplianceReasonNone[] = "NONE";
inline constexpr char NoncomplianceReasonOther[] = "OTHER";
inline constexpr char NoncomplianceReasonNoProductionTraffic[] = "NO_PRODUCTION_TRAFFIC";
inline constexpr char NoncomplianceReasonEmergency[] = "EMERGENCY";

// One of the four compliance records. Its JSON is the record's with "noncomplianceReason" in
// front. A record of a reason this client does not know decodes as an empty value.
class complianceRecord {
 public:
  using Variant = std::variant<std::monostate, ComplianceRecordNone, ComplianceRecordOther,
                               ComplianceRecordNoProductionTraffic, ComplianceRecordEmergency>;

  // Holds std::monostate, the first alternative: the reason reads "", Validate passes and the JSON
  // is null.
  complianceRecord() = default;
  // These constructors are not explicit, so a plain record can be assigned straight to a field
  // such as Activation::ComplianceRecord.
  complianceRecord(ComplianceRecordNone r) : v_(std::move(r)) {}                 // NOLINT
  complianceRecord(ComplianceRecordOther r) : v_(std::move(r)) {}                // NOLINT
  complianceRecord(ComplianceRecordNoProductionTraffic r) : v_(std::move(r)) {}  // NOLINT
  complianceRecord(ComplianceRecordEmergency r) : v_(std::move(r)) {}            // NOLINT

  // "NONE", "OTHER", "NO_PRODUCTION_TRAFFIC", "EMERGENCY", or "" for an empty value.
  std::string_view NoncomplianceReason() const;
  const Variant& value() const { return v_; }
  // Gives null when another alternative is held. The pointer leads into this object, so it must
  // not be used after the object is destroyed, assigned or decoded into again.
  template <class T>
  const T* As() const {
    return std::get_if<T>(&v_);
  }

  // The record's own checks: NONE needs the customer e-mail and the peer reviewer, OTHER its
  // reason text. Returns the field-error set, or null.
  base::error Validate() const;

  // base::json::Marshal and Unmarshal use this pair when the record is a member of an Activation.
  base::Result<std::string> MarshalJSON() const;
  // Reads the reason first, then decodes the same text again as the matching type. On an error the
  // old value stays.
  base::error UnmarshalJSON(std::string_view data);

 private:
  // The order of the alternatives is fixed by the switch on index() in NoncomplianceReason.
  Variant v_;
};

// Comes from the platform: checkActivation refuses a create request that carries one, whatever its
// values.
struct ActivationFallbackInfo {
  bool FastFallbackAttempted = false;
  int64_t FallbackVersion = 0;
  bool CanFastFallback = false;
  int64_t SteadyStateTime = 0;
  int64_t FastFallbackExpirationTime = 0;
  std::optional<std::string> FastFallbackRecoveryState;
};
KORVEL_JSON_RECORD(ActivationFallbackInfo, (FastFallbackAttempted, "fastFallbackAttempted"),
                   (FallbackVersion, "fallbackVersion"), (CanFastFallback, "canFastFallback"),
                   (SteadyStateTime, "steadyStateTime"),
                   (FastFallbackExpirationTime, "fastFallbackExpirationTime"),
                   (FastFallbackRecoveryState, "fastFallbackRecoveryState", omitempty))

struct Activation {
  // One type serves both directions. The members the platform fills in have omitempty and must be
  // blank in a create request; checkActivation holds the list.
  std::string AccountID;
  std::string ActivationID;
  // The vobo:: is needed because the member has the same name as its type; the same goes for the
  // Activation members further down.
  vobo::ActivationType ActivationType;
  bool UseFastFallback = false;
  std::optional<ActivationFallbackInfo> FallbackInfo;
  std::vector<std::string> AcknowledgeWarnings;
  bool AcknowledgeAllWarnings = false;
  bool FastPush = false;
  std::string FMAActivationState;
  std::string GroupID;
  bool IgnoreHTTPErrors = false;
  std::string PropertyName;
  std::string PropertyID;
  // Written even when 0, as its entry has no omitempty.
  int64_t PropertyVersion = 0;
  ActivationNetwork Network;
  ActivationStatus Status;
  std::string SubmitDate;
  std::string UpdateDate;
  std::string Note;
  std::vector<std::string> NotifyEmails;
  // Whether a record is acceptable depends on Network as well, so the two are checked together.
  std::optional<complianceRecord> ComplianceRecord;
};
KORVEL_JSON_RECORD(
    Activation, (AccountID, "accountId", omitempty), (ActivationID, "activationId", omitempty),
    (ActivationType, "activationType", omitempty), (UseFastFallback, "useFastFallback"),
    (FallbackInfo, "fallbackInfo", omitempty),
    (AcknowledgeWarnings, "acknowledgeWarnings", omitempty),
    (AcknowledgeAllWarnings, "acknowledgeAllWarnings"), (FastPush, "fastPush", omitempty),
    (FMAActivationState, "fmaActivationState", omitempty), (GroupID, "groupId", omitempty),
    (IgnoreHTTPErrors, "ignoreHttpErrors", omitempty), (PropertyName, "propertyName", omitempty),
    (PropertyID, "propertyId", omitempty), (PropertyVersion, "propertyVersion"),
    (Network, "network"), (Status, "status", omitempty), (SubmitDate, "submitDate", omitempty),
    (UpdateDate, "updateDate", omitempty), (Note, "note", omitempty),
    (NotifyEmails, "notifyEmails"), (ComplianceRecord, "complianceRecord", omitempty))

struct ActivationItems {
  // Matches the wire shape, where the list sits one level down: {"activations":{"items":[...]}}.
  std::vector<Activation> Items;
};
KORVEL_JSON_RECORD(ActivationItems, (Items, "items"))

struct GetActivationsRequest {
  std::string PropertyID;
  // ContractID and GroupID may stay blank, since Validate looks at PropertyID only.
  std::string ContractID;
  std::string GroupID;

  base::error Validate() const;
};

struct GetActivationsResponse : Response {
  ActivationItems Activations;
  // The "Retry-After" header in seconds, 0 when absent (not part of the JSON).
  int64_t RetryAfter = 0;
};
// RetryAfter is not listed, so decoding the body leaves it alone.
KORVEL_JSON_RECORD(GetActivationsResponse, VOBO_RESPONSE_FIELDS, (Activations, "activations"))

struct GetActivationRequest {
  std::string PropertyID;
  std::string ActivationID;
  std::string ContractID;
  std::string GroupID;

  base::error Validate() const;
};

// GetActivation reports an empty list as ErrResourceNotFound.
struct GetActivationResponse : GetActivationsResponse {
  // The first listed activation (not part of the JSON).
  vobo::Activation Activation;
};
KORVEL_JSON_RECORD(GetActivationResponse, VOBO_RESPONSE_FIELDS, (Activations, "activations"))

struct CreateActivationRequest {
  std::string PropertyID;
  std::string ContractID;
  std::string GroupID;
  // Must leave its own PropertyID blank, as the property is named by the request's PropertyID. A
  // blank ActivationType is filled in by activationBody.
  vobo::Activation Activation;

  base::error Validate() const;
};

struct CreateActivationResponse : Response {
  std::string ActivationLink;
  // The last path segment of ActivationLink (not part of the JSON).
  std::string ActivationID;
};
KORVEL_JSON_RECORD(CreateActivationResponse, VOBO_RESPONSE_FIELDS,
                   (ActivationLink, "activationLink"))

}  // namespace vobo
