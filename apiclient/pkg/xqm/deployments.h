// The deployment, deployment-schedule and history records of an enrolment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/xqm/changes.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace xqm {

// Every request of this family names one enrolment.
struct ListDeploymentsRequest {
  // Starts at zero, so a request whose caller forgot the identifier reaches Validate with that
  // zero.
  int64_t EnrollmentID = 0;
  // The four aliases below are this same type, so a rule added here applies to all five requests
  // at once.
  base::error Validate() const;
};
using GetDeploymentRequest = ListDeploymentsRequest;
using GetDVHistoryRequest = ListDeploymentsRequest;
using GetCertificateHistoryRequest = ListDeploymentsRequest;
using GetChangeHistoryRequest = ListDeploymentsRequest;

// Names a change together with its enrolment; Validate puts both through the required check, so
// one identifier alone is not enough.
struct GetDeploymentScheduleRequest {
  int64_t ChangeID = 0;
  int64_t EnrollmentID = 0;
  base::error Validate() const;
};

// Only the schedule is the body; its dates are not checked.
struct UpdateDeploymentScheduleRequest {
  int64_t ChangeID = 0;
  int64_t EnrollmentID = 0;
  // The type is written with its namespace because the member has the same name and hides it
  // inside the struct.
  xqm::DeploymentSchedule DeploymentSchedule;
  base::error Validate() const;
};

// Change is kept as the text received, not turned into a number like the ChangeID of the request.
struct UpdateDeploymentScheduleResponse {
  std::string Change;
};
KORVEL_JSON_RECORD(UpdateDeploymentScheduleResponse, (Change, "change"))

// What is deployed on one network.
struct Deployment {
  // Stays unset when the answer has no value for it, which a caller can tell apart from a reported
  // false.
  std::optional<bool> OCSPStapled;
  std::vector<std::string> OCSPURIs;
  DeploymentNetworkConfiguration NetworkConfiguration;
  DeploymentCertificate PrimaryCertificate;
  // An answer without stacked certificates leaves this list empty, while PrimaryCertificate is a
  // plain member that exists even if the answer gave none.
  std::vector<DeploymentCertificate> MultiStackedCertificates;
};
// The production and staging answers are aliases of this record, so a key changed here changes
// them and both halves of ListDeploymentsResponse.
KORVEL_JSON_RECORD(Deployment, (OCSPStapled, "ocspStapled"), (OCSPURIs, "ocspUris"),
                   (NetworkConfiguration, "networkConfiguration"),
                   (PrimaryCertificate, "primaryCertificate"),
                   (MultiStackedCertificates, "multiStackedCertificates"))
using GetProductionDeploymentResponse = Deployment;
using GetStagingDeploymentResponse = Deployment;

// A network without a deployment is absent.
struct ListDeploymentsResponse {
  // Test for a value before reading: with a deployment on staging alone, Production is empty and
  // Staging is set.
  std::optional<Deployment> Production;
  std::optional<Deployment> Staging;
};
KORVEL_JSON_RECORD(ListDeploymentsResponse, (Production, "production"), (Staging, "staging"))

struct DomainHistory {
  std::string Domain;
  std::vector<xqm::Challenge> Challenges;
  std::string Error;
  // This and the timestamps below stay as text; nothing in the record parses or orders them.
  std::string Expires;
  std::string FullPath;
  std::string RedirectFullPath;
  std::string RequestTimestamp;
  std::string ResponseBody;
  std::string Status;
  std::string Token;
  std::string ValidatedTimestamp;
  std::vector<ValidationRecord> ValidationRecords;
  std::string ValidationStatus;
};
// A member takes part in JSON through its entry in this list, so a new field needs one here as
// well as its declaration above.
KORVEL_JSON_RECORD(DomainHistory, (Domain, "domain"), (Challenges, "challenges"), (Error, "error"),
                   (Expires, "expires"), (FullPath, "fullPath"),
                   (RedirectFullPath, "redirectFullPath"), (RequestTimestamp, "requestTimestamp"),
                   (ResponseBody, "responseBody"), (Status, "status"), (Token, "token"),
                   (ValidatedTimestamp, "validatedTimestamp"),
                   (ValidationRecords, "validationRecords"), (ValidationStatus, "validationStatus"))

struct HistoryResult {
  std::string Domain;
  std::vector<xqm::DomainHistory> DomainHistory;
};
KORVEL_JSON_RECORD(HistoryResult, (Domain, "domain"), (DomainHistory, "domainHistory"))

struct GetDVHistoryResponse {
  // Entries are nested two deep: each result names a domain and holds its own list, so reading
  // them all takes two loops.
  std::vector<HistoryResult> Results;
};
KORVEL_JSON_RECORD(GetDVHistoryResponse, (Results, "results"))

struct CertificateObject {
  std::string Certificate;
  std::string Expiry;
  std::string KeyAlgorithm;
  std::string TrustChain;
};
// Client masks the keys "certificate" and "trustChain" in trace dumps by name. If either key is
// renamed here, the list there must follow, or the dumps show the value in full.
KORVEL_JSON_RECORD(CertificateObject, (Certificate, "certificate"), (Expiry, "expiry"),
                   (KeyAlgorithm, "keyAlgorithm"), (TrustChain, "trustChain"))

struct HistoryCertificate {
  std::string DeploymentStatus;
  std::string Geography;
  std::vector<CertificateObject> MultiStackedCertificates;
  // Not optional: if the answer lacks it, its strings are empty, so test a field such as
  // Certificate rather than the member itself.
  CertificateObject PrimaryCertificate;
  std::string RA;
  std::vector<int64_t> Slots;
  std::string StagingStatus;
  std::string Type;
};
KORVEL_JSON_RECORD(HistoryCertificate, (DeploymentStatus, "deploymentStatus"),
                   (Geography, "geography"), (MultiStackedCertificates, "multiStackedCertificates"),
                   (PrimaryCertificate, "primaryCertificate"), (RA, "ra"), (Slots, "slots"),
                   (StagingStatus, "stagingStatus"), (Type, "type"))

struct GetCertificateHistoryResponse {
  std::vector<HistoryCertificate> Certificates;
};
KORVEL_JSON_RECORD(GetCertificateHistoryResponse, (Certificates, "certificates"))

// The certificate, its trust chain and its signing request, in PEM, of one key algorithm.
struct CertificateChangeHistory {
  std::string Certificate;
  std::string TrustChain;
  std::string CSR;
  std::string KeyAlgorithm;
};
// "csr" is on the masking list of Client too, next to the two certificate keys, and the same care
// applies when renaming it.
KORVEL_JSON_RECORD(CertificateChangeHistory, (Certificate, "certificate"),
                   (TrustChain, "trustChain"), (CSR, "csr"), (KeyAlgorithm, "keyAlgorithm"))

struct CertificateOrderDetails {
  std::string OrderID;
};
KORVEL_JSON_RECORD(CertificateOrderDetails, (OrderID, "orderId"))

struct ChangeHistory {
  std::string Action;
  std::string ActionDescription;
  std::string BusinessCaseID;
  std::string CreatedBy;
  std::string CreatedOn;
  std::string LastUpdated;
  std::vector<CertificateChangeHistory> MultiStackedCertificates;
  // Uses the same record as the stacked list, so a change with an RSA and an ECDSA certificate
  // would keep each one's chain and signing request apart.
  CertificateChangeHistory PrimaryCertificate;
  xqm::CertificateOrderDetails PrimaryCertificateOrderDetails;
  std::string RA;
  std::string Status;
};
// The keys are spelled out by hand and differ from the member names in more than the first letter:
// BusinessCaseID is "businessCaseId".
KORVEL_JSON_RECORD(ChangeHistory, (Action, "action"), (ActionDescription, "actionDescription"),
                   (BusinessCaseID, "businessCaseId"), (CreatedBy, "createdBy"),
                   (CreatedOn, "createdOn"), (LastUpdated, "lastUpdated"),
                   (MultiStackedCertificates, "multiStackedCertificates"),
                   (PrimaryCertificate, "primaryCertificate"),
                   (PrimaryCertificateOrderDetails, "primaryCertificateOrderDetails"), (RA, "ra"),
                   (Status, "status"))

// The changes in the order the platform lists them.
struct GetChangeHistoryResponse {
  std::vector<ChangeHistory> Changes;
};
KORVEL_JSON_RECORD(GetChangeHistoryResponse, (Changes, "changes"))

}  // namespace xqm
