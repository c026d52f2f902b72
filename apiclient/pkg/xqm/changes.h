// The change records: a change's status, the inputs it waits for (challenges, warnings,
// change-management acknowledgement, third-party certificates) and what a waiting change shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/xqm/enrollments.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace xqm {

// Two other request names are aliases of this type, so a member or a check added for one call
// applies to the others too.
struct GetChangeRequest {
  // Starting at zero gives a request that was never filled in a defined value instead of an
  // indeterminate one.
  int64_t EnrollmentID = 0;
  int64_t ChangeID = 0;
  base::error Validate() const;
};
using GetChangeStatusRequest = GetChangeRequest;
using CancelChangeRequest = GetChangeRequest;

// "acknowledge" or "deny".
struct Acknowledgement {
  // The member bears the name of its struct. C++ allows this only while the struct has no
  // user-declared constructor, so adding one means renaming the member; Certificate below is in
  // the same position.
  std::string Acknowledgement;
  base::error Validate() const;
};
// The quoted name is the JSON key, so the C++ member can be renamed without changing what is sent.
KORVEL_JSON_RECORD(Acknowledgement, (Acknowledgement, "acknowledgement"))

inline constexpr char AcknowledgementAcknowledge[] = "acknowledge";
// Acknowledgement::Validate accepts just these two texts; a further one has to be added there too.
inline constexpr char AcknowledgementDeny[] = "deny";

// Only the acknowledgement is the body.
struct AcknowledgementRequest {
  // The xqm:: prefix is needed because the member hides the type of the same name inside the
  // struct. Other records here qualify their types for the same reason.
  xqm::Acknowledgement Acknowledgement;
  int64_t EnrollmentID = 0;
  int64_t ChangeID = 0;
  base::error Validate() const;
};

// Serves as the body part of UpdateChangeRequest; only the certificate text is required by
// Validate.
struct Certificate {
  std::string Certificate;
  std::string TrustChain;
  base::error Validate() const;
};
// A blank trust chain leaves its key out, giving `{"certificate":"..."}` rather than an empty text
// under "trustChain".
KORVEL_JSON_RECORD(Certificate, (Certificate, "certificate"), (TrustChain, "trustChain", omitempty))

// The input a change is sent, the last segment of UpdateChange's path.
using AllowedInputType = std::string;
// These texts go into the request path as they stand, so changing one changes the address that is
// called, while renaming a constant does not.
inline constexpr char AllowedInputTypeChangeManagementACK[] = "change-management-ack";
inline constexpr char AllowedInputTypeLetsEncryptChallengesCompleted[] =
    "lets-encrypt-challenges-completed";
inline constexpr char AllowedInputTypePostVerificationWarningsACK[] =
    "post-verification-warnings-ack";
inline constexpr char AllowedInputTypePreVerificationWarningsACK[] =
    "pre-verification-warnings-ack";
inline constexpr char AllowedInputTypeThirdPartyCertAndTrustChain[] =
    "third-party-cert-and-trust-chain";

// Has no JSON record of its own: only the Certificate member has one, while the ids and the input
// type stay outside the body.
struct UpdateChangeRequest {
  xqm::Certificate Certificate;
  int64_t EnrollmentID = 0;
  int64_t ChangeID = 0;
  AllowedInputType AllowedInputTypeParam;
  base::error Validate() const;
};

// Differs from Certificate by its key algorithm, which Validate limits to "RSA" or "ECDSA" in
// exactly this spelling.
struct CertificateAndTrustChain {
  std::string Certificate;
  std::string TrustChain;
  std::string KeyAlgorithm;
  base::error Validate() const;
};
KORVEL_JSON_RECORD(CertificateAndTrustChain, (Certificate, "certificate"),
                   (TrustChain, "trustChain", omitempty), (KeyAlgorithm, "keyAlgorithm"))

struct ThirdPartyCertificates {
  // Order matters for reading errors, since Validate names a faulty entry by its index, counted
  // from 0.
  std::vector<CertificateAndTrustChain> CertificatesAndTrustChains;
  base::error Validate() const;
};
// The list is sent wrapped in an object under this key and not as a bare array.
KORVEL_JSON_RECORD(ThirdPartyCertificates,
                   (CertificatesAndTrustChains, "certificatesAndTrustChains"))

struct UploadThirdPartyCertAndTrustChainRequest {
  int64_t EnrollmentID = 0;
  int64_t ChangeID = 0;
  // A fault in one chain is reported three levels deep: Certificates, then
  // CertificatesAndTrustChains, then the index.
  ThirdPartyCertificates Certificates;
  base::error Validate() const;
};

// The window in which the platform may deploy a change.
struct DeploymentSchedule {
  // Either bound may be absent, which nullopt keeps apart from a blank text. The times stay texts,
  // so nothing here checks that NotBefore lies ahead of NotAfter.
  std::optional<std::string> NotAfter;
  std::optional<std::string> NotBefore;
};
// With omitempty an absent bound leaves no key behind, where the optionals of StatusInfo are
// written as null.
KORVEL_JSON_RECORD(DeploymentSchedule, (NotAfter, "notAfter", omitempty),
                   (NotBefore, "notBefore", omitempty))

struct AllowedInput {
  std::string Info;
  // A missing key reads as false, the same as a false that was sent.
  bool RequiredToProceed = false;
  std::string Type;
  std::string Update;
};
KORVEL_JSON_RECORD(AllowedInput, (Info, "info"), (RequiredToProceed, "requiredToProceed"),
                   (Type, "type"), (Update, "update"))

struct StatusInfoError {
  std::string Code;
  std::string Description;
  std::string Timestamp;
};
KORVEL_JSON_RECORD(StatusInfoError, (Code, "code"), (Description, "description"),
                   (Timestamp, "timestamp"))

struct StatusInfo {
  // Test this and Error before dereferencing them; a null in the answer decodes to nullopt just as
  // a missing key does.
  std::optional<xqm::DeploymentSchedule> DeploymentSchedule;
  std::string Description;
  std::optional<StatusInfoError> Error;
  std::string State;
  std::string Status;
};
// No member has omitempty, so all five keys are written each time, with null for an absent
// schedule or error.
KORVEL_JSON_RECORD(StatusInfo, (DeploymentSchedule, "deploymentSchedule"),
                   (Description, "description"), (Error, "error"), (State, "state"),
                   (Status, "status"))

// A change's status; StatusInfo is absent when the answer has none.
struct Change {
  // A list in spite of its singular name, which follows the JSON key; it is empty when the answer
  // names no input.
  std::vector<xqm::AllowedInput> AllowedInput;
  std::optional<xqm::StatusInfo> StatusInfo;
};
KORVEL_JSON_RECORD(Change, (AllowedInput, "allowedInput"), (StatusInfo, "statusInfo"))

struct CancelChangeResponse {
  // A plain text and not the Change record above, whose name it hides inside this struct.
  std::string Change;
};
// UpdateChangeResponse is an alias of this record, so the answers of both calls are read by the
// same keys.
KORVEL_JSON_RECORD(CancelChangeResponse, (Change, "change"))
using UpdateChangeResponse = CancelChangeResponse;

struct PendingCertificate {
  std::string CertificateType;
  std::string FullCertificate;
  // Text here but an optional boolean in ChangeDeploymentInfoResponse. The decoder does not
  // convert between types, so the two declarations can't be made alike without a matching change
  // in the JSON.
  std::string OCSPStapled;
  std::vector<std::string> OCSPURIs;
  std::string SignatureAlgorithm;
  std::string KeyAlgorithm;
};
KORVEL_JSON_RECORD(PendingCertificate, (CertificateType, "certificateType"),
                   (FullCertificate, "fullCertificate"), (OCSPStapled, "ocspStapled"),
                   (OCSPURIs, "ocspUris"), (SignatureAlgorithm, "signatureAlgorithm"),
                   (KeyAlgorithm, "keyAlgorithm"))

// Here the switches are texts, as the platform sends them.
struct PendingNetworkConfiguration {
  // Absent when the answer has no such settings, which differs from settings whose members are all
  // blank.
  std::optional<xqm::DNSNameSettings> DNSNameSettings;
  std::string MustHaveCiphers;
  std::string NetworkType;
  std::string OCSPStapling;
  std::string PreferredCiphers;
  std::string QUICEnabled;
  std::string SNIOnly;
  std::vector<std::string> DisallowedTLSVersions;
};
KORVEL_JSON_RECORD(PendingNetworkConfiguration, (DNSNameSettings, "dnsNameSettings"),
                   (MustHaveCiphers, "mustHaveCiphers"), (NetworkType, "networkType"),
                   (OCSPStapling, "ocspStapling"), (PreferredCiphers, "preferredCiphers"),
                   (QUICEnabled, "quicEnabled"), (SNIOnly, "sniOnly"),
                   (DisallowedTLSVersions, "disallowedTlsVersions"))

struct PendingState {
  std::vector<PendingCertificate> PendingCertificates;
  // Held by value, so it can be read without a test; if the answer lacks it, its texts are blank
  // and its lists empty.
  xqm::PendingNetworkConfiguration PendingNetworkConfiguration;
};
KORVEL_JSON_RECORD(PendingState, (PendingCertificates, "pendingCertificates"),
                   (PendingNetworkConfiguration, "pendingNetworkConfiguration"))

struct ValidationMessage {
  std::string Message;
  std::string MessageCode;
};
KORVEL_JSON_RECORD(ValidationMessage, (Message, "message"), (MessageCode, "messageCode"))

struct ValidationResult {
  // Errors and warnings share one message type, and only the list an entry stands in tells how
  // serious it is.
  std::vector<ValidationMessage> Errors;
  std::vector<ValidationMessage> Warnings;
};
KORVEL_JSON_RECORD(ValidationResult, (Errors, "errors"), (Warnings, "warnings"))

struct ChangeManagementInfoResponse {
  // Nullopt means that no deadline was given; test it before reading the text.
  std::optional<std::string> AcknowledgementDeadline;
  std::string ValidationResultHash;
  xqm::PendingState PendingState;
  // An absent result says nothing about errors, whereas a present one with two empty lists says
  // that none were reported.
  std::optional<xqm::ValidationResult> ValidationResult;
};
KORVEL_JSON_RECORD(ChangeManagementInfoResponse,
                   (AcknowledgementDeadline, "acknowledgementDeadline"),
                   (ValidationResultHash, "validationResultHash"), (PendingState, "pendingState"),
                   (ValidationResult, "validationResult"))

struct DeploymentNetworkConfiguration {
  std::string Geography;
  std::string MustHaveCiphers;
  std::string OCSPStapling;
  std::string PreferredCiphers;
  // A boolean, while PendingNetworkConfiguration holds the same switch as text; code that handles
  // both can't share one comparison. SNIOnly below differs in the same way.
  bool QUICEnabled = false;
  std::string SecureNetwork;
  bool SNIOnly = false;
  std::vector<std::string> DisallowedTLSVersions;
  std::vector<std::string> DNSNames;
};
KORVEL_JSON_RECORD(DeploymentNetworkConfiguration, (Geography, "geography"),
                   (MustHaveCiphers, "mustHaveCiphers"), (OCSPStapling, "ocspStapling"),
                   (PreferredCiphers, "preferredCiphers"), (QUICEnabled, "quicEnabled"),
                   (SecureNetwork, "secureNetwork"), (SNIOnly, "sniOnly"),
                   (DisallowedTLSVersions, "disallowedTlsVersions"), (DNSNames, "dnsNames"))

struct DeploymentCertificate {
  std::string Certificate;
  // Kept as the text received, so it has to be parsed before it is compared with a time.
  std::string Expiry;
  std::string KeyAlgorithm;
  std::string SignatureAlgorithm;
  std::string TrustChain;
};
KORVEL_JSON_RECORD(DeploymentCertificate, (Certificate, "certificate"), (Expiry, "expiry"),
                   (KeyAlgorithm, "keyAlgorithm"), (SignatureAlgorithm, "signatureAlgorithm"),
                   (TrustChain, "trustChain"))

struct ChangeDeploymentInfoResponse {
  // Three states: not sent, false and true. A bare `if (OCSPStapled)` tests only whether a value
  // was sent and is taken for a false one too, so dereference it to get the answer.
  std::optional<bool> OCSPStapled;
  std::vector<std::string> OCSPURIs;
  DeploymentNetworkConfiguration NetworkConfiguration;
  DeploymentCertificate PrimaryCertificate;
  // The same record type as the primary certificate, which is not looked up here but held in its
  // own member.
  std::vector<DeploymentCertificate> MultiStackedCertificates;
};
KORVEL_JSON_RECORD(ChangeDeploymentInfoResponse, (OCSPStapled, "ocspStapled"),
                   (OCSPURIs, "ocspUris"), (NetworkConfiguration, "networkConfiguration"),
                   (PrimaryCertificate, "primaryCertificate"),
                   (MultiStackedCertificates, "multiStackedCertificates"))

struct ValidationRecord {
  std::vector<std::string> Authorities;
  std::string Hostname;
  // Declared as text, so a bare number under "port" would fail to decode.
  std::string Port;
  // Holds a list despite the singular name, while TriedIP and UsedIP are one text each.
  std::vector<std::string> ResolvedIP;
  std::string TriedIP;
  std::string URL;
  std::string UsedIP;
};
KORVEL_JSON_RECORD(ValidationRecord, (Authorities, "authorities"), (Hostname, "hostname"),
                   (Port, "port"), (ResolvedIP, "resolvedIp"), (TriedIP, "triedIp"), (URL, "url"),
                   (UsedIP, "usedIp"))

struct Challenge {
  // Not optional as in StatusInfo: a blank text stands both for no error and for an error sent
  // empty.
  std::string Error;
  std::string FullPath;
  std::string RedirectFullPath;
  std::string ResponseBody;
  std::string Status;
  std::string Token;
  std::string Type;
  std::vector<ValidationRecord> ValidationRecords;
};
KORVEL_JSON_RECORD(Challenge, (Error, "error"), (FullPath, "fullPath"),
                   (RedirectFullPath, "redirectFullPath"), (ResponseBody, "responseBody"),
                   (Status, "status"), (Token, "token"), (Type, "type"),
                   (ValidationRecords, "validationRecords"))

// One domain to validate.
struct DV {
  std::vector<Challenge> Challenges;
  std::string Domain;
  std::string Error;
  std::string Expires;
  std::string RequestTimestamp;
  // Separate from ValidationStatus below, which has its own key; reading one in place of the other
  // compiles without complaint, as both are texts.
  std::string Status;
  std::string ValidatedTimestamp;
  std::string ValidationStatus;
};
KORVEL_JSON_RECORD(DV, (Challenges, "challenges"), (Domain, "domain"), (Error, "error"),
                   (Expires, "expires"), (RequestTimestamp, "requestTimestamp"), (Status, "status"),
                   (ValidatedTimestamp, "validatedTimestamp"),
                   (ValidationStatus, "validationStatus"))

struct DVArray {
  // The member hides the element type inside this struct, hence the xqm:: prefix.
  std::vector<xqm::DV> DV;
};
KORVEL_JSON_RECORD(DVArray, (DV, "dv"))

// Every warning of the step in one text.
struct PreVerificationWarnings {
  std::string Warnings;
};
// The name for post-verification warnings is an alias and not a type of its own, so functions
// can't be overloaded on the two.
KORVEL_JSON_RECORD(PreVerificationWarnings, (Warnings, "warnings"))
using PostVerificationWarnings = PreVerificationWarnings;

// The algorithm travels with the request text, so that entries of the list below can be told apart
// without parsing them.
struct CertSigningRequest {
  std::string CSR;
  std::string KeyAlgorithm;
};
KORVEL_JSON_RECORD(CertSigningRequest, (CSR, "csr"), (KeyAlgorithm, "keyAlgorithm"))

struct ThirdPartyCSRResponse {
  std::vector<CertSigningRequest> CSRs;
};
KORVEL_JSON_RECORD(ThirdPartyCSRResponse, (CSRs, "csrs"))

}  // namespace xqm
