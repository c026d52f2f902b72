// Policies, their activations and the properties that use them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace zephlins {

// "staging" or "prod"; the decoder also takes "production", "PRODUCTION" and "STAGING".
struct PolicyActivationNetwork : base::json::NamedText {
  using NamedText::NamedText;
  // Replaces the accepted spellings with the two short names, so code that compares a decoded
  // network needs to know only those.
  base::error UnmarshalJSON(std::string_view data);
};

// An inline constant is one object for the whole program, even though many sources include this
// header.
inline const PolicyActivationNetwork PolicyActivationNetworkStaging{"staging"};
inline const PolicyActivationNetwork PolicyActivationNetworkProduction{"prod"};

// Shared by PolicyInfo and PropertyInfo. No list of allowed status names is enforced in this
// header.
struct PolicyActivationStatus : base::json::NamedText {
  using NamedText::NamedText;
};

struct PolicyInfo {
  int64_t PolicyID = 0;
  std::string Name;
  int64_t Version = 0;
  PolicyActivationStatus Status;
  std::string StatusDetail;
  std::string ActivatedBy;
  // Dates are whole numbers here, unlike the text dates of NetworkStatus and of the load-balancer
  // records.
  int64_t ActivationDate = 0;
};
// Of these entries StatusDetail alone is dropped when empty; a zero date or version is still
// written.
KORVEL_JSON_RECORD(PolicyInfo, (PolicyID, "policyId"), (Name, "name"), (Version, "version"),
                   (Status, "status"), (StatusDetail, "statusDetail", omitempty),
                   (ActivatedBy, "activatedBy"), (ActivationDate, "activationDate"))

struct PropertyInfo {
  std::string Name;
  int64_t Version = 0;
  int64_t GroupID = 0;
  PolicyActivationStatus Status;
  std::string ActivatedBy;
  int64_t ActivationDate = 0;
};
KORVEL_JSON_RECORD(PropertyInfo, (Name, "name"), (Version, "version"), (GroupID, "groupId"),
                   (Status, "status"), (ActivatedBy, "activatedBy"),
                   (ActivationDate, "activationDate"))

struct PolicyActivation {
  std::string APIVersion;
  PolicyActivationNetwork Network;
  // The prefix is needed because the member and its type share a name, which would otherwise
  // change its meaning inside the class.
  zephlins::PolicyInfo PolicyInfo;
  zephlins::PropertyInfo PropertyInfo;
};
// Policy and property details stay in two nested objects, so their equal keys, such as "name" and
// "version", do not clash.
KORVEL_JSON_RECORD(PolicyActivation, (APIVersion, "apiVersion"), (Network, "network"),
                   (PolicyInfo, "policyInfo"), (PropertyInfo, "propertyInfo"))

struct Policy {
  std::string Location;
  int64_t PolicyID = 0;
  int64_t GroupID = 0;
  std::string Name;
  std::string Description;
  std::string CreatedBy;
  // Both policy dates are floating-point, so a number with a fraction can be stored. PolicyVersion
  // uses whole numbers for the fields of the same names, so a copy from here to there would lose
  // the fraction.
  double CreateDate = 0;
  std::string LastModifiedBy;
  double LastModifiedDate = 0;
  std::vector<PolicyActivation> Activations;
  int64_t ZephlinID = 0;
  std::string ZephlinCode;
  std::string APIVersion;
  bool Deleted = false;
};
// No entry is marked omitempty, so a policy with default values is still written with all its
// keys.
KORVEL_JSON_RECORD(Policy, (Location, "location"), (PolicyID, "policyId"), (GroupID, "groupId"),
                   (Name, "name"), (Description, "description"), (CreatedBy, "createdBy"),
                   (CreateDate, "createDate"), (LastModifiedBy, "lastModifiedBy"),
                   (LastModifiedDate, "lastModifiedDate"), (Activations, "activations"),
                   (ZephlinID, "zephlinId"), (ZephlinCode, "zephlinCode"),
                   (APIVersion, "apiVersion"), (Deleted, "deleted"))

struct ListPoliciesRequest {
  // Optional because 0 is an id that CreatePolicyRequest accepts. An unset value can so be told
  // apart from a request for id 0.
  std::optional<int64_t> ZephlinID;
  bool IncludeDeleted = false;
  int64_t Offset = 0;
  // Unset is different from 0, which leaves the choice of a page size open.
  std::optional<int64_t> PageSize;
};

struct GetPolicyRequest {
  int64_t PolicyID = 0;
};

struct CreatePolicyRequest {
  std::string Name;
  int64_t ZephlinID = 0;
  std::string Description;
  std::string PropertyName;
  // Zero stands for no group given: Validate has no rule for it, and the JSON leaves it out.
  int64_t GroupID = 0;

  base::error Validate() const;
};
// Name and ZephlinID are written in any case. This matters for ZephlinID, where 0 passes the check
// and must not vanish from the JSON.
KORVEL_JSON_RECORD(CreatePolicyRequest, (Name, "name"), (ZephlinID, "zephlinId"),
                   (Description, "description", omitempty),
                   (PropertyName, "propertyName", omitempty), (GroupID, "groupId", omitempty))

struct RemovePolicyRequest {
  int64_t PolicyID = 0;
};

// Holds the fields of the body apart from the policy id, which the derived request adds outside
// the JSON.
struct UpdatePolicy {
  std::string Name;
  std::string Description;
  std::string PropertyName;
  int64_t GroupID = 0;
  bool Deleted = false;
};
// Each field is left out when it has its default value, so the JSON holds just the fields that
// were set to something else. With only Name set to 'a', the object has the single key "name".
KORVEL_JSON_RECORD(UpdatePolicy, (Name, "name", omitempty), (Description, "description", omitempty),
                   (PropertyName, "propertyName", omitempty), (GroupID, "groupId", omitempty),
                   (Deleted, "deleted", omitempty))

// Only the UpdatePolicy part is sent.
struct UpdatePolicyRequest : UpdatePolicy {
  // Not part of the JSON record, so it has to reach the service by some way other than the body.
  int64_t PolicyID = 0;

  base::error Validate() const;
};

// ---- Properties and activations

struct ZephlinsOrigin {
  // The JSON key is "id" here, while the Origin record uses "originId" for the member of the same
  // name. The two types cannot stand in for each other when decoding.
  std::string OriginID;
  std::string Hostname;
  std::string Type;
  std::string Checksum;
  std::string Description;
};
KORVEL_JSON_RECORD(ZephlinsOrigin, (OriginID, "id"), (Hostname, "hostname"), (Type, "type"),
                   (Checksum, "checksum"), (Description, "description"))

struct NetworkStatus {
  std::string ActivatedBy;
  // A text, in contrast to the numeric ActivationDate of PolicyInfo and PropertyInfo, so the two
  // cannot be compared directly.
  std::string ActivationDate;
  int64_t Version = 0;
  // Origins are found by their map key; the record stored under a key has an OriginID of its own
  // as well.
  std::map<std::string, ZephlinsOrigin> ZephlinsOrigins;
  std::vector<std::string> ReferencedPolicies;
};
KORVEL_JSON_RECORD(NetworkStatus, (ActivatedBy, "activatedBy"), (ActivationDate, "activationDate"),
                   (Version, "version"), (ZephlinsOrigins, "zephlinsOrigins"),
                   (ReferencedPolicies, "referencedPolicies"))

struct PolicyProperty {
  int64_t GroupID = 0;
  int64_t ID = 0;
  std::string Name;
  // The same record type is used three times, so code that reads one network's state also works
  // for the others.
  NetworkStatus NewestVersion;
  NetworkStatus Production;
  NetworkStatus Staging;
};
KORVEL_JSON_RECORD(PolicyProperty, (GroupID, "groupId"), (ID, "id"), (Name, "name"),
                   (NewestVersion, "newestVersion"), (Production, "production"),
                   (Staging, "staging"))

struct PolicyVersionActivation {
  PolicyActivationNetwork Network;
  // ActivatePolicyVersionRequest::Validate demands at least one name, although the JSON record
  // would simply leave out an empty list.
  std::vector<std::string> AdditionalPropertyNames;
};
KORVEL_JSON_RECORD(PolicyVersionActivation, (Network, "network"),
                   (AdditionalPropertyNames, "additionalPropertyNames", omitempty))

struct GetPolicyPropertiesRequest {
  int64_t PolicyID = 0;
};

struct DeletePolicyPropertyRequest {
  int64_t PolicyID = 0;
  int64_t PropertyID = 0;
  // Carried beside the two ids, but Validate has no rule for it.
  PolicyActivationNetwork Network;

  base::error Validate() const;
};

struct ListPolicyActivationsRequest {
  int64_t PolicyID = 0;
  // An empty network passes the check according to its message; otherwise the value must be
  // 'staging' or 'prod'.
  PolicyActivationNetwork Network;
  std::string PropertyName;

  base::error Validate() const;
};

// Async is carried but not sent: the caller waits by polling either way.
struct ActivatePolicyVersionRequest : PolicyVersionActivation {
  // PolicyID and Version are outside the inherited JSON record, so they are not written to the
  // body. Both are marked Required, which the default 0 does not satisfy.
  int64_t PolicyID = 0;
  bool Async = false;
  int64_t Version = 0;

  // Hides nothing in the base, which has no check of its own; the inherited fields are checked
  // here too.
  base::error Validate() const;
};

}  // namespace zephlins
