// Load-balancer origins, their versions and their activations.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/zephlins/versions.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace zephlins {

// The allowed names are not part of the type; ListOriginsRequest::Validate compares against them.
struct OriginType : base::json::NamedText {
  using NamedText::NamedText;
};
// One type serves two sets of names: the list request expects 'staging' or 'prod', the activation
// body 'STAGING' or 'PRODUCTION'. Check which request a value is meant for before passing it on.
struct LoadBalancerActivationNetwork : base::json::NamedText {
  using NamedText::NamedText;
};
struct LoadBalancerActivationStatus : base::json::NamedText {
  using NamedText::NamedText;
};
// LoadBalancerVersion::Validate accepts 'WEIGHTED' and 'PERFORMANCE' and names the empty text as
// the third choice.
struct BalancingType : base::json::NamedText {
  using NamedText::NamedText;
};

struct Origin {
  std::string OriginID;
  std::string Description;
  bool Korvelzed = false;
  std::string Checksum;
  OriginType Type;
};
// None of these entries is marked omitempty, so empty texts and a false Korvelzed are still
// written.
KORVEL_JSON_RECORD(Origin, (OriginID, "originId"), (Description, "description"),
                   (Korvelzed, "korvelzed"), (Checksum, "checksum"), (Type, "type"))

struct OriginResponse : Origin {
  std::string Hostname;
};
// The inherited members are named again next to Hostname. A field added to Origin therefore needs
// an entry in both records to be carried by both types.
KORVEL_JSON_RECORD(OriginResponse, (Hostname, "hostname"), (OriginID, "originId"),
                   (Description, "description"), (Korvelzed, "korvelzed"), (Checksum, "checksum"),
                   (Type, "type"))

// The description record of the create and update requests (the whole body of an update).
struct OriginDescription {
  std::string Description;
};
// An empty description is left out of the JSON instead of being written as an empty text.
KORVEL_JSON_RECORD(OriginDescription, (Description, "description", omitempty))

struct ListOriginsRequest {
  // Left empty, the type passes the check according to its error message, so a caller need not
  // choose one.
  OriginType Type;
  base::error Validate() const;
};

struct GetOriginRequest {
  std::string OriginID;
};

struct CreateOriginRequest {
  std::string OriginID;
  // This member is a record, not a text, so the text itself is reached as Description.Description.
  OriginDescription Description;
  base::error Validate() const;
};
KORVEL_JSON_RECORD(CreateOriginRequest, (OriginID, "originId"), (Description, "description", embed))

struct UpdateOriginRequest {
  // The id has no place in the body, because this type has no JSON record and OriginDescription
  // does not hold it.
  std::string OriginID;
  OriginDescription Description;
  base::error Validate() const;
};

// The body of an activation. It is kept apart from the request derived from it, so that the origin
// id and the Async flag stay out of the JSON.
struct LoadBalancerVersionActivation {
  LoadBalancerActivationNetwork Network;
  bool DryRun = false;
  int64_t Version = 0;
  base::error Validate() const;
};
// Version is written even when it is 0, which the check accepts as a version number. DryRun
// appears only when it is true.
KORVEL_JSON_RECORD(LoadBalancerVersionActivation, (Network, "network"),
                   (DryRun, "dryrun", omitempty), (Version, "version"))

struct LoadBalancerActivation {
  std::string ActivatedBy;
  // The date is kept as the text received; no rule in this type checks its form.
  std::string ActivatedDate;
  LoadBalancerActivationNetwork Network;
  std::string OriginID;
  LoadBalancerActivationStatus Status;
  bool DryRun = false;
  int64_t Version = 0;
};
// Network and Version are written in any case, while the other fields disappear when they are
// empty or false.
KORVEL_JSON_RECORD(LoadBalancerActivation, (ActivatedBy, "activatedBy", omitempty),
                   (ActivatedDate, "activatedDate", omitempty), (Network, "network"),
                   (OriginID, "originId", omitempty), (Status, "status", omitempty),
                   (DryRun, "dryrun", omitempty), (Version, "version"))

struct ListLoadBalancerActivationsRequest {
  std::string OriginID;
  LoadBalancerActivationNetwork Network;
  bool LatestOnly = false;
  // PageSize and Page are optional so that a value that was not given differs from a given 0.
  // Validate puts no range on either.
  std::optional<int64_t> PageSize;
  std::optional<int64_t> Page;
  base::error Validate() const;
};

// Validate is not virtual and hides the inherited one. Called through a reference to
// LoadBalancerVersionActivation, it checks network and version but not OriginID, so validate
// through the derived type.
struct ActivateLoadBalancerVersionRequest : LoadBalancerVersionActivation {
  std::string OriginID;
  bool Async = false;
  base::error Validate() const;
};

// ---- Versions

struct DataCenter {
  std::string City;
  bool CloudServerHostHeaderOverride = false;
  bool CloudService = false;
  std::string Continent;
  std::string Country;
  std::string Hostname;
  // Latitude, Longitude and Percent are optional because 0 is a meaningful number for them;
  // Validate rejects them only when they are unset or out of range.
  std::optional<double> Latitude;
  std::vector<std::string> LivenessHosts;
  std::optional<double> Longitude;
  std::string OriginID;
  std::optional<double> Percent;
  // Being optional, this keeps a state that was not given apart from one given as an empty text.
  std::optional<std::string> StateOrProvince;
  base::error Validate() const;
};
// CloudService, Latitude, Longitude and Percent lack omitempty, so a false flag or a 0 is still
// sent.
KORVEL_JSON_RECORD(DataCenter, (City, "city", omitempty),
                   (CloudServerHostHeaderOverride, "cloudServerHostHeaderOverride", omitempty),
                   (CloudService, "cloudService"), (Continent, "continent"), (Country, "country"),
                   (Hostname, "hostname", omitempty), (Latitude, "latitude"),
                   (LivenessHosts, "livenessHosts", omitempty), (Longitude, "longitude"),
                   (OriginID, "originId"), (Percent, "percent"),
                   (StateOrProvince, "stateOrProvince", omitempty))

struct LivenessSettings {
  std::string HostHeader;
  // Names that differ only in letter case are separate keys, so "Host" and "host" can both be
  // present, and each is then checked.
  std::map<std::string, std::string> AdditionalHeaders;
  // Zero is the unset state and is left out of the JSON. A set interval has to lie between 10 and
  // 3600.
  int64_t Interval = 0;
  std::string Path;
  bool PeerCertificateVerification = false;
  int64_t Port = 0;
  // This choice also decides whether Path or the request and response strings must be filled in.
  std::string Protocol;
  std::string RequestString;
  std::string ResponseString;
  bool Status3xxFailure = false;
  bool Status4xxFailure = false;
  bool Status5xxFailure = false;
  // A fraction is allowed, down to 0.001 and up to 60. The default 0 is left out of the JSON.
  double Timeout = 0;
  base::error Validate() const;
};
// Port and Protocol are the two entries without omitempty, matching the two fields that Validate
// demands in every case.
KORVEL_JSON_RECORD(LivenessSettings, (HostHeader, "hostHeader", omitempty),
                   (AdditionalHeaders, "additionalHeaders", omitempty),
                   (Interval, "interval", omitempty), (Path, "path", omitempty),
                   (PeerCertificateVerification, "peerCertificateVerification", omitempty),
                   (Port, "port"), (Protocol, "protocol"),
                   (RequestString, "requestString", omitempty),
                   (ResponseString, "responseString", omitempty),
                   (Status3xxFailure, "status3xxFailure", omitempty),
                   (Status4xxFailure, "status4xxFailure", omitempty),
                   (Status5xxFailure, "status5xxFailure", omitempty),
                   (Timeout, "timeout", omitempty))

struct LoadBalancerVersion {
  // The member has the same name as its type, so the type needs the zephlins:: prefix; without it
  // the name would change its meaning inside the class. The same holds for LivenessSettings below.
  zephlins::BalancingType BalancingType;
  std::string CreatedBy;
  // Kept as text, but Validate expects the RFC 3339 form, as it does for LastModifiedDate.
  std::string CreatedDate;
  std::vector<DataCenter> DataCenters;
  bool Deleted = false;
  std::string Description;
  bool Immutable = false;
  std::string LastModifiedBy;
  std::string LastModifiedDate;
  // Optional, so a version without liveness settings differs from one whose settings hold
  // defaults; the latter would fail for its missing port and protocol.
  std::optional<zephlins::LivenessSettings> LivenessSettings;
  std::string OriginID;
  int64_t Version = 0;
  std::vector<Warning> Warnings;
  base::error Validate() const;
};
// Deleted and Immutable are written even when false; the other fields are left out when they are
// empty.
KORVEL_JSON_RECORD(LoadBalancerVersion, (BalancingType, "balancingType", omitempty),
                   (CreatedBy, "createdBy", omitempty), (CreatedDate, "createdDate", omitempty),
                   (DataCenters, "dataCenters", omitempty), (Deleted, "deleted"),
                   (Description, "description", omitempty), (Immutable, "immutable"),
                   (LastModifiedBy, "lastModifiedBy", omitempty),
                   (LastModifiedDate, "lastModifiedDate", omitempty),
                   (LivenessSettings, "livenessSettings", omitempty),
                   (OriginID, "originID", omitempty), (Version, "version", omitempty),
                   (Warnings, "warnings", omitempty))

struct CreateLoadBalancerVersionRequest {
  // Separate from the OriginID inside the record. Each of the two is checked for its length.
  std::string OriginID;
  zephlins::LoadBalancerVersion LoadBalancerVersion;
  base::error Validate() const;
};

struct GetLoadBalancerVersionRequest {
  std::string OriginID;
  int64_t Version = 0;
  // Carried for the caller of the request; Validate does not read it.
  bool ShouldValidate = false;
  base::error Validate() const;
};

struct UpdateLoadBalancerVersionRequest {
  std::string OriginID;
  bool ShouldValidate = false;
  // Names the version to update, apart from the Version that the record itself holds.
  int64_t Version = 0;
  zephlins::LoadBalancerVersion LoadBalancerVersion;
  base::error Validate() const;
};

struct ListLoadBalancerVersionsRequest {
  std::string OriginID;
  base::error Validate() const;
};

// The header rules of a liveness test's additional headers: each header named "host" in any
// letter case, 1 to 256 bytes.
std::vector<std::string> generateHostHeaderRules(const std::map<std::string, std::string>& h);

}  // namespace zephlins
