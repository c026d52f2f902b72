// The enrolment records: one certificate enrolment with its subject, contacts and network
// settings, and the requests and answers of the enrolment operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace xqm {

// Serves as both the administrative and the technical contact of an enrolment. It has no Validate
// of its own, so no rule here says which of its fields must be filled.
struct Contact {
  std::string AddressLineOne;
  std::string AddressLineTwo;
  std::string City;
  std::string Country;
  std::string Email;
  std::string FirstName;
  std::string LastName;
  std::string OrganizationName;
  std::string Phone;
  std::string PostalCode;
  std::string Region;
  std::string Title;
};
// Empty members are left out of the JSON: a contact with only Email set is sent with the single
// key "email".
KORVEL_JSON_RECORD(Contact, (AddressLineOne, "addressLineOne", omitempty),
                   (AddressLineTwo, "addressLineTwo", omitempty), (City, "city", omitempty),
                   (Country, "country", omitempty), (Email, "email", omitempty),
                   (FirstName, "firstName", omitempty), (LastName, "lastName", omitempty),
                   (OrganizationName, "organizationName", omitempty), (Phone, "phone", omitempty),
                   (PostalCode, "postalCode", omitempty), (Region, "region", omitempty),
                   (Title, "title", omitempty))

struct Org {
  std::string AddressLineOne;
  std::string AddressLineTwo;
  std::string City;
  std::string Country;
  std::string Name;
  std::string Phone;
  std::string PostalCode;
  std::string Region;
};
// The organisation's name goes under "name" here, while a contact carries it under
// "organizationName".
KORVEL_JSON_RECORD(Org, (AddressLineOne, "addressLineOne", omitempty),
                   (AddressLineTwo, "addressLineTwo", omitempty), (City, "city", omitempty),
                   (Country, "country", omitempty), (Name, "name", omitempty),
                   (Phone, "phone", omitempty), (PostalCode, "postalCode", omitempty),
                   (Region, "region", omitempty))

// The subject of the certificate signing request.
struct CSR {
  std::string C;
  std::string CN;
  std::string L;
  std::string O;
  std::string OU;
  // Must be empty unless the enrolment's ValidationType is "dv". Enrollment::Validate enforces
  // this, not the check below.
  std::string PreferredTrustChain;
  std::vector<std::string> SANS;
  std::string ST;

  // Looks at CN alone; the other members may be empty as far as this check goes.
  base::error Validate() const;
};
// "cn" is the one key without omitempty, so it is written even when empty.
KORVEL_JSON_RECORD(CSR, (C, "c", omitempty), (CN, "cn"), (L, "l", omitempty), (O, "o", omitempty),
                   (OU, "ou", omitempty), (PreferredTrustChain, "preferredTrustChain", omitempty),
                   (SANS, "sans", omitempty), (ST, "st", omitempty))

// "on", "off" or "not-set".
using OCSPStapling = std::string;
// NetworkConfiguration::Validate lists these three constants one by one, so a new setting has to
// be added there as well.
inline constexpr char OCSPStaplingOn[] = "on";
inline constexpr char OCSPStaplingOff[] = "off";
inline constexpr char OCSPStaplingNotSet[] = "not-set";

struct OCSP {
  // Three states: unset leaves the key out, while true and false are both explicit settings.
  std::optional<bool> Enabled;
};
KORVEL_JSON_RECORD(OCSP, (Enabled, "enabled", omitempty))

struct AuthenticationOptions {
  // The namespace is needed because the member bears the name of its type; the same holds for the
  // other qualified members of these records.
  std::optional<xqm::OCSP> OCSP;
  std::optional<bool> SendCAListToClient;
};
KORVEL_JSON_RECORD(AuthenticationOptions, (OCSP, "ocsp", omitempty),
                   (SendCAListToClient, "sendCaListToClient", omitempty))

struct ClientMutualAuthentication {
  std::optional<xqm::AuthenticationOptions> AuthenticationOptions;
  std::string SetID;
};
// Both members can be left out, so a value with neither set is still sent as an empty object,
// which differs from an unset ClientMutualAuthentication.
KORVEL_JSON_RECORD(ClientMutualAuthentication,
                   (AuthenticationOptions, "authenticationOptions", omitempty),
                   (SetID, "setId", omitempty))

struct DNSNameSettings {
  bool CloneDNSNames = false;
  std::vector<std::string> DNSNames;
};
// "cloneDnsNames" has no omitempty: false is sent as false, while an empty name list is left out.
KORVEL_JSON_RECORD(DNSNameSettings, (CloneDNSNames, "cloneDnsNames"),
                   (DNSNames, "dnsNames", omitempty))

struct NetworkConfiguration {
  std::optional<xqm::ClientMutualAuthentication> ClientMutualAuthentication;
  std::vector<std::string> DisallowedTLSVersions;
  std::optional<xqm::DNSNameSettings> DNSNameSettings;
  std::string Geography;
  std::string MustHaveCiphers;
  // A plain string underneath, so the compiler accepts any text here; Validate is what compares it
  // with the constants.
  xqm::OCSPStapling OCSPStapling;
  std::string PreferredCiphers;
  bool QuicEnabled = false;
  std::string SecureNetwork;
  bool SNIOnly = false;

  base::error Validate() const;
};
// "quicEnabled" and "sniOnly" are written in either state, so a caller who leaves them alone sends
// an explicit false for both.
KORVEL_JSON_RECORD(NetworkConfiguration,
                   (ClientMutualAuthentication, "clientMutualAuthentication", omitempty),
                   (DisallowedTLSVersions, "disallowedTlsVersions", omitempty),
                   (DNSNameSettings, "dnsNameSettings", omitempty),
                   (Geography, "geography", omitempty),
                   (MustHaveCiphers, "mustHaveCiphers", omitempty),
                   (OCSPStapling, "ocspStapling", omitempty),
                   (PreferredCiphers, "preferredCiphers", omitempty), (QuicEnabled, "quicEnabled"),
                   (SecureNetwork, "secureNetwork", omitempty), (SNIOnly, "sniOnly"))

struct ThirdParty {
  bool ExcludeSANS = false;
};
// Written even when false, so a ThirdParty with its default value still reaches the JSON, unlike
// an unset one.
KORVEL_JSON_RECORD(ThirdParty, (ExcludeSANS, "excludeSans"))

// A change of the enrolment that is not finished; the last segment of Location is its
// identifier.
struct PendingChange {
  std::string ChangeType;
  // GetIDFromLocation can turn this into the number; a location ending in "/changes/42" gives 42.
  std::string Location;
};
KORVEL_JSON_RECORD(PendingChange, (ChangeType, "changeType", omitempty),
                   (Location, "location", omitempty))

struct Enrollment {
  // Optional so that a missing contact can be told from an empty one; Validate requires it, along
  // with CSR, NetworkConfiguration, Org and TechContact.
  std::optional<Contact> AdminContact;
  std::string AutoRenewalStartTime;
  std::string CertificateChainType;
  std::string CertificateType;
  bool ChangeManagement = false;
  std::optional<xqm::CSR> CSR;
  bool EnableMultiStackedCertificates = false;
  std::string Location;
  // Zero means the key is left out of the JSON, so a limit of zero cannot be told from no limit
  // given. The same goes for the wildcard count.
  int64_t MaxAllowedSanNames = 0;
  int64_t MaxAllowedWildcardSanNames = 0;
  std::optional<xqm::NetworkConfiguration> NetworkConfiguration;
  std::optional<xqm::Org> Org;
  std::vector<PendingChange> PendingChanges;
  std::string RA;
  std::string SignatureAlgorithm;
  std::optional<Contact> TechContact;
  std::optional<xqm::ThirdParty> ThirdParty;
  std::string ValidationType;

  // Checks presence and the trust chain rule. Members it does not name, such as ThirdParty or
  // SignatureAlgorithm, are not looked at.
  base::error Validate() const;
};
// The keys without omitempty are the ones Validate requires plus the two booleans changeManagement
// and enableMultiStackedCertificates. Keep the two in step when a member becomes required.
KORVEL_JSON_RECORD(Enrollment, (AdminContact, "adminContact"),
                   (AutoRenewalStartTime, "autoRenewalStartTime", omitempty),
                   (CertificateChainType, "certificateChainType", omitempty),
                   (CertificateType, "certificateType"), (ChangeManagement, "changeManagement"),
                   (CSR, "csr"), (EnableMultiStackedCertificates, "enableMultiStackedCertificates"),
                   (Location, "location", omitempty),
                   (MaxAllowedSanNames, "maxAllowedSanNames", omitempty),
                   (MaxAllowedWildcardSanNames, "maxAllowedWildcardSanNames", omitempty),
                   (NetworkConfiguration, "networkConfiguration"), (Org, "org"),
                   (PendingChanges, "pendingChanges", omitempty), (RA, "ra"),
                   (SignatureAlgorithm, "signatureAlgorithm", omitempty),
                   (TechContact, "techContact"), (ThirdParty, "thirdParty", omitempty),
                   (ValidationType, "validationType"))

struct ListEnrollmentsRequest {
  std::string ContractID;
  base::error Validate() const;
};

struct GetEnrollmentRequest {
  int64_t EnrollmentID = 0;
  base::error Validate() const;
};

// Only the enrolment is the body; the other members go into the query.
struct CreateEnrollmentRequest {
  xqm::Enrollment Enrollment;
  std::string ContractID;
  std::string DeployNotAfter;
  std::string DeployNotBefore;
  // A plain bool with no unset state, unlike the options of the update and remove requests.
  bool AllowDuplicateCN = false;
  base::error Validate() const;
};

// The enrolment is validated whole, as in a create, so a caller changing one setting still has to
// fill in every required member.
struct UpdateEnrollmentRequest {
  xqm::Enrollment Enrollment;
  int64_t EnrollmentID = 0;
  // Unset and false differ for these options: the flag helper in the client yields no text for an
  // unset one and "false" for a false one.
  std::optional<bool> AllowCancelPendingChanges;
  std::optional<bool> AllowStagingBypass;
  std::string DeployNotAfter;
  std::string DeployNotBefore;
  std::optional<bool> ForceRenewal;
  std::optional<bool> RenewalDateCheckOverride;
  base::error Validate() const;
};

// Carries no enrolment record, so its Validate has only the identifier to check.
struct RemoveEnrollmentRequest {
  int64_t EnrollmentID = 0;
  std::optional<bool> AllowCancelPendingChanges;
  std::string DeployNotAfter;
  std::string DeployNotBefore;
  base::error Validate() const;
};

// The entries are full enrolment records, the same type that create and update send.
struct ListEnrollmentsResponse {
  std::vector<xqm::Enrollment> Enrollments;
};
KORVEL_JSON_RECORD(ListEnrollmentsResponse, (Enrollments, "enrollments"))

// ID is the number at the end of the Enrollment location, set by the client.
struct CreateEnrollmentResponse {
  int64_t ID = 0;
  std::string Enrollment;
  std::vector<std::string> Changes;
};
// ID is marked skip because it is no part of the JSON. The client's locationID derives it from
// Enrollment after the answer is read: a location ending in "/42" sets ID to 42, and a bad
// location makes the call fail although the write was taken.
KORVEL_JSON_RECORD(CreateEnrollmentResponse, (ID, "ID", skip), (Enrollment, "enrollment"),
                   (Changes, "changes"))

using UpdateEnrollmentResponse = CreateEnrollmentResponse;

// Has no ID member, so locationID cannot be used with it; a caller who needs the number has to
// parse Enrollment.
struct RemoveEnrollmentResponse {
  std::string Enrollment;
  std::vector<std::string> Changes;
};
KORVEL_JSON_RECORD(RemoveEnrollmentResponse, (Enrollment, "enrollment"), (Changes, "changes"))

}  // namespace xqm
