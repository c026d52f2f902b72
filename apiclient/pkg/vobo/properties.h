// Properties, property versions and the hostnames of a version.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/vobo/response.h"
#include "apiclient/pkg/vobo/types.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace vobo {

// The two network versions are optionals so that "not active there" stays apart from any number.
// The other members are plain values, where an absent key and an empty value look the same after
// decoding.
struct Property {
  std::string AccountID;
  std::string AssetID;
  std::string ContractID;
  std::string GroupID;
  int64_t LatestVersion = 0;
  std::string Note;
  std::string ProductID;
  // The versions active on production and staging, when there are any.
  std::optional<int64_t> ProductionVersion;
  std::string PropertyID;
  std::string PropertyName;
  std::string RuleFormat;
  std::optional<int64_t> StagingVersion;
};
// Only the entries marked omitempty can vanish from the encoding: an empty Note is still written
// as "note":"", while an absent ProductionVersion leaves no key. A member added to the struct is
// not encoded or decoded until it is added here too.
KORVEL_JSON_RECORD(Property, (AccountID, "accountId"), (AssetID, "assetId"),
                   (ContractID, "contractId"), (GroupID, "groupId"),
                   (LatestVersion, "latestVersion"), (Note, "note"), (ProductID, "productId"),
                   (ProductionVersion, "productionVersion", omitempty), (PropertyID, "propertyId"),
                   (PropertyName, "propertyName"), (RuleFormat, "ruleFormat"),
                   (StagingVersion, "stagingVersion", omitempty))

struct PropertyItems {
  // The wrapper mirrors the JSON, where a list sits one level down:
  // {"properties":{"items":[...]}}.
  std::vector<Property> Items;
};
KORVEL_JSON_RECORD(PropertyItems, (Items, "items"))

struct GetPropertiesRequest {
  std::string ContractID;
  std::string GroupID;

  base::error Validate() const;
};

// Unlike GetPropertyResponse this does not derive from Response, so it has no place for the
// envelope's errors and warnings.
struct GetPropertiesResponse {
  PropertyItems Properties;
};
KORVEL_JSON_RECORD(GetPropertiesResponse, (Properties, "properties"))

struct GetPropertyRequest {
  // ContractID and GroupID may stay empty: Validate requires only PropertyID.
  std::string ContractID;
  std::string GroupID;
  std::string PropertyID;

  base::error Validate() const;
};

// Inside this struct the member named Property hides the type of that name, which is why its
// declaration spells the type vobo::Property.
struct GetPropertyResponse : Response {
  PropertyItems Properties;
  // The first listed property (not part of the JSON).
  std::optional<vobo::Property> Property;
};
// Property is not in the table, so decoding does not set it: it has to be filled from
// Properties.Items afterwards, and stays without a value until then.
KORVEL_JSON_RECORD(GetPropertyResponse, VOBO_RESPONSE_FIELDS, (Properties, "properties"))

// Where a new property is cloned from.
struct PropertyCloneFrom {
  // The property that is copied, not the new one.
  std::string PropertyID;
  int64_t Version = 0;
  std::string CloneFromVersionEtag;
  bool CopyHostnames = false;
};
// CopyHostnames is written only when true, and the etag only when there is one; the source's ID
// and version are written in every case.
KORVEL_JSON_RECORD(PropertyCloneFrom, (PropertyID, "propertyId"), (Version, "version"),
                   (CloneFromVersionEtag, "cloneFromVersionEtag", omitempty),
                   (CopyHostnames, "copyHostnames", omitempty))

struct PropertyCreate {
  // Without a value the "cloneFrom" key is left out altogether.
  std::optional<PropertyCloneFrom> CloneFrom;
  std::string ProductID;
  std::string PropertyName;
  std::string RuleFormat;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(PropertyCreate, (CloneFrom, "cloneFrom", omitempty), (ProductID, "productId"),
                   (PropertyName, "propertyName"), (RuleFormat, "ruleFormat", omitempty))

struct CreatePropertyRequest {
  // The request has no JSON table, only its Property member has one, so the two IDs are not part
  // of that record's encoding.
  std::string ContractID;
  std::string GroupID;
  PropertyCreate Property;

  base::error Validate() const;
};

// Decoding fills PropertyLink and the envelope; PropertyID has to be derived afterwards. A link
// whose path ends in "/properties/prp_1" gives "prp_1".
struct CreatePropertyResponse : Response {
  std::string PropertyLink;
  // The last path segment of PropertyLink (not part of the JSON).
  std::string PropertyID;
};
KORVEL_JSON_RECORD(CreatePropertyResponse, VOBO_RESPONSE_FIELDS, (PropertyLink, "propertyLink"))

struct RemovePropertyRequest {
  std::string PropertyID;
  std::string ContractID;
  std::string GroupID;

  base::error Validate() const;
};

struct RemovePropertyResponse {
  std::string Message;
};
KORVEL_JSON_RECORD(RemovePropertyResponse, (Message, "message"))

struct GetPropertyVersionsRequest {
  std::string PropertyID;
  std::string ContractID;
  std::string GroupID;
  // Validate does not look at Limit or Offset, so their range is for the caller to keep.
  int64_t Limit = 0;
  int64_t Offset = 0;

  base::error Validate() const;
};

struct GetPropertyVersionRequest {
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string ContractID;
  std::string GroupID;

  base::error Validate() const;
};

struct GetLatestVersionRequest {
  std::string PropertyID;
  // Empty, or the network whose latest active version is wanted.
  ActivationNetwork ActivatedOn;
  std::string ContractID;
  std::string GroupID;

  base::error Validate() const;
};

// The status is held once for each network, since one version can be active on staging and not on
// production.
struct PropertyVersionGetItem {
  std::string Etag;
  std::string Note;
  std::string ProductID;
  VersionStatus ProductionStatus;
  int64_t PropertyVersion = 0;
  std::string RuleFormat;
  VersionStatus StagingStatus;
  std::string UpdatedByUser;
  std::string UpdatedDate;
};
KORVEL_JSON_RECORD(PropertyVersionGetItem, (Etag, "etag"), (Note, "note"), (ProductID, "productId"),
                   (ProductionStatus, "productionStatus"), (PropertyVersion, "propertyVersion"),
                   (RuleFormat, "ruleFormat"), (StagingStatus, "stagingStatus"),
                   (UpdatedByUser, "updatedByUser"), (UpdatedDate, "updatedDate"))

struct PropertyVersionItems {
  std::vector<PropertyVersionGetItem> Items;
};
KORVEL_JSON_RECORD(PropertyVersionItems, (Items, "items"))

struct GetPropertyVersionsResponse {
  // The list of versions and the single-version reads share this record. Version is no optional,
  // so a default one, with PropertyVersion 0, is what it holds until it is filled from
  // Versions.Items.
  std::string PropertyID;
  std::string PropertyName;
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  std::string AssetID;
  PropertyVersionItems Versions;
  // The first listed version, for the single-version reads (not part of the JSON).
  PropertyVersionGetItem Version;
};
KORVEL_JSON_RECORD(GetPropertyVersionsResponse, (PropertyID, "propertyId"),
                   (PropertyName, "propertyName"), (AccountID, "accountId"),
                   (ContractID, "contractId"), (GroupID, "groupId"), (AssetID, "assetId"),
                   (Versions, "versions"))

struct PropertyVersionCreate {
  // Written even when it is 0, as its table entry has no omitempty; the etag is dropped when
  // empty.
  int64_t CreateFromVersion = 0;
  std::string CreateFromVersionEtag;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(PropertyVersionCreate, (CreateFromVersion, "createFromVersion"),
                   (CreateFromVersionEtag, "createFromVersionEtag", omitempty))

struct CreatePropertyVersionRequest {
  std::string PropertyID;
  std::string ContractID;
  std::string GroupID;
  PropertyVersionCreate Version;

  base::error Validate() const;
};

// Only VersionLink is decoded. PropertyVersion is worked out from it afterwards, so a link that
// ends in "/versions/4" gives 4, and 0 means that it has not been set.
struct CreatePropertyVersionResponse {
  std::string VersionLink;
  // The version number at the end of VersionLink (not part of the JSON).
  int64_t PropertyVersion = 0;
};
KORVEL_JSON_RECORD(CreatePropertyVersionResponse, (VersionLink, "versionLink"))

struct ValidationCname {
  std::string Hostname;
  std::string Target;
};
KORVEL_JSON_RECORD(ValidationCname, (Hostname, "hostname"), (Target, "target"))

struct StatusItem {
  // A record of one text, because the JSON lists hold objects such as {"status":"x"} rather than
  // bare strings.
  std::string Status;
};
KORVEL_JSON_RECORD(StatusItem, (Status, "status"))

struct CertStatusItem {
  // The type is qualified because the member has the same name and would otherwise hide it within
  // the struct.
  vobo::ValidationCname ValidationCname;
  std::vector<StatusItem> Staging;
  std::vector<StatusItem> Production;
};
KORVEL_JSON_RECORD(CertStatusItem, (ValidationCname, "validationCname"),
                   (Staging, "staging", omitempty), (Production, "production", omitempty))

struct Hostname {
  HostnameCnameType CnameType;
  std::string EdgeHostnameID;
  std::string CnameFrom;
  std::string CnameTo;
  std::string CertProvisioningType;
  // Read only: the platform's certificate status, when asked for.
  std::optional<CertStatusItem> CertStatus;
};
// EdgeHostnameID and CnameTo are each dropped when empty, so a hostname given by one of them is
// encoded with that one alone. CertStatus is dropped only when it has no value: a hostname that
// still holds a status it was read with encodes it again.
KORVEL_JSON_RECORD(Hostname, (CnameType, "cnameType"),
                   (EdgeHostnameID, "edgeHostnameId", omitempty), (CnameFrom, "cnameFrom"),
                   (CnameTo, "cnameTo", omitempty), (CertProvisioningType, "certProvisioningType"),
                   (CertStatus, "certStatus", omitempty))

struct HostnameResponseItems {
  std::vector<Hostname> Items;
};
KORVEL_JSON_RECORD(HostnameResponseItems, (Items, "items"))

struct GetPropertyVersionHostnamesRequest {
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string ContractID;
  std::string GroupID;
  bool ValidateHostnames = false;
  bool IncludeCertStatus = false;

  base::error Validate() const;
};

struct GetPropertyVersionHostnamesResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string Etag;
  HostnameResponseItems Hostnames;
};
KORVEL_JSON_RECORD(GetPropertyVersionHostnamesResponse, (AccountID, "accountId"),
                   (ContractID, "contractId"), (GroupID, "groupId"), (PropertyID, "propertyId"),
                   (PropertyVersion, "propertyVersion"), (Etag, "etag"), (Hostnames, "hostnames"))

struct UpdatePropertyVersionHostnamesRequest {
  // There is no JSON table for this request: the hostname list alone is the body, and the other
  // members describe the call around it.
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string ContractID;
  std::string GroupID;
  bool ValidateHostnames = false;
  bool IncludeCertStatus = false;
  // Sent as the body: always a JSON list, [] when empty.
  std::vector<Hostname> Hostnames;

  base::error Validate() const;
};

// Has the same members, keys and order as GetPropertyVersionHostnamesResponse; a change to the one
// usually concerns the other.
struct UpdatePropertyVersionHostnamesResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string Etag;
  HostnameResponseItems Hostnames;
};
KORVEL_JSON_RECORD(UpdatePropertyVersionHostnamesResponse, (AccountID, "accountId"),
                   (ContractID, "contractId"), (GroupID, "groupId"), (PropertyID, "propertyId"),
                   (PropertyVersion, "propertyVersion"), (Etag, "etag"), (Hostnames, "hostnames"))

}  // namespace vobo
