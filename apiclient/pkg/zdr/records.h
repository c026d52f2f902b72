// The records of the traffic management API: a domain and its objects, their list and save
// envelopes, and the change status that every write answers with. Fields are declared in the
// order the API writes them. The platform's 32-bit floats are held as doubles, so that a
// configured value reaches the platform and comes back with the digits it was given.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace zdr {

// The default datacenters that the platform makes on request.
inline constexpr int32_t MapsDefaultDatacenterID = 5400;
inline constexpr int32_t IPv4DefaultDatacenterID = 5401;
inline constexpr int32_t IPv6DefaultDatacenterID = 5402;

struct Link {
  std::string Rel;
  std::string Href;
};
KORVEL_JSON_RECORD(Link, (Rel, "rel"), (Href, "href"))

// The change and propagation status of a domain.
struct ResponseStatus {
  std::string ChangeId;
  std::optional<std::vector<Link>> Links;  // absent and empty differ
  std::string Message;
  bool PassingValidation = false;
  std::string PropagationStatus;
  std::string PropagationStatusDate;
};
KORVEL_JSON_RECORD(ResponseStatus, (ChangeId, "changeId", omitempty), (Links, "links", omitempty),
                   (Message, "message", omitempty),
                   (PassingValidation, "passingValidation", omitempty),
                   (PropagationStatus, "propagationStatus", omitempty),
                   (PropagationStatusDate, "propagationStatusDate", omitempty))

// The answer of a delete; nothing reads the resource.
struct ResponseBody {
  base::json::Value Resource;
  std::optional<ResponseStatus> Status;
};
KORVEL_JSON_RECORD(ResponseBody, (Resource, "resource"), (Status, "status"))

// ---------------------------------------------------------------------------------------------
// Datacenters.

// A reference to a datacenter: a map's default datacenter, and the head of every assignment.
struct DatacenterBase {
  std::string Nickname;
  int32_t DatacenterId = 0;
};
KORVEL_JSON_RECORD(DatacenterBase, (Nickname, "nickname", omitempty),
                   (DatacenterId, "datacenterId"))

struct LoadObject {
  std::string LoadObjectName;  // "loadObject"; C++ gives no member its class's name
  int32_t LoadObjectPort = 0;
  std::vector<std::string> LoadServers;
};
KORVEL_JSON_RECORD(LoadObject, (LoadObjectName, "loadObject", omitempty),
                   (LoadObjectPort, "loadObjectPort", omitempty),
                   (LoadServers, "loadServers", omitempty))

// A new, empty load object.
inline LoadObject NewLoadObject() {
  return {};
}

struct Datacenter {
  std::string City;
  int32_t CloneOf = 0;
  bool CloudServerHostHeaderOverride = false;
  bool CloudServerTargeting = false;
  std::string Continent;
  std::string Country;
  std::optional<LoadObject> DefaultLoadObject;
  double Latitude = 0;
  std::vector<Link> Links;
  double Longitude = 0;
  std::string Nickname;
  int32_t PingInterval = 0;
  int32_t PingPacketSize = 0;
  int32_t DatacenterId = 0;
  int32_t ScorePenalty = 0;
  int32_t ServermonitorLivenessCount = 0;
  int32_t ServermonitorLoadCount = 0;
  std::string ServermonitorPool;
  std::string StateOrProvince;
  bool Virtual = false;
};
KORVEL_JSON_RECORD(Datacenter, (City, "city", omitempty), (CloneOf, "cloneOf", omitempty),
                   (CloudServerHostHeaderOverride, "cloudServerHostHeaderOverride"),
                   (CloudServerTargeting, "cloudServerTargeting"),
                   (Continent, "continent", omitempty), (Country, "country", omitempty),
                   (DefaultLoadObject, "defaultLoadObject", omitempty),
                   (Latitude, "latitude", omitempty), (Links, "links", omitempty),
                   (Longitude, "longitude", omitempty), (Nickname, "nickname", omitempty),
                   (PingInterval, "pingInterval", omitempty),
                   (PingPacketSize, "pingPacketSize", omitempty),
                   (DatacenterId, "datacenterId", omitempty),
                   (ScorePenalty, "scorePenalty", omitempty),
                   (ServermonitorLivenessCount, "servermonitorLivenessCount", omitempty),
                   (ServermonitorLoadCount, "servermonitorLoadCount", omitempty),
                   (ServermonitorPool, "servermonitorPool", omitempty),
                   (StateOrProvince, "stateOrProvince", omitempty), (Virtual, "virtual"))

struct DatacenterList {
  std::vector<Datacenter> DatacenterItems;
};
KORVEL_JSON_RECORD(DatacenterList, (DatacenterItems, "items"))

// The answer of a datacenter write; the status comes first.
struct DatacenterResponse {
  std::optional<ResponseStatus> Status;
  std::optional<Datacenter> Resource;
};
KORVEL_JSON_RECORD(DatacenterResponse, (Status, "status"), (Resource, "resource"))

// ---------------------------------------------------------------------------------------------
// Properties.

struct TrafficTarget {
  int32_t DatacenterId = 0;
  bool Enabled = false;
  double Weight = 0;
  std::vector<std::string> Servers;
  std::string Name;
  std::string HandoutCName;
};
KORVEL_JSON_RECORD(TrafficTarget, (DatacenterId, "datacenterId"), (Enabled, "enabled"),
                   (Weight, "weight", omitempty), (Servers, "servers", omitempty),
                   (Name, "name", omitempty), (HandoutCName, "handoutCName", omitempty))

struct StaticRRSet {
  std::string Type;
  int32_t TTL = 0;
  std::vector<std::string> Rdata;
};
KORVEL_JSON_RECORD(StaticRRSet, (Type, "type"), (TTL, "ttl"), (Rdata, "rdata"))

struct HttpHeader {
  std::string Name;
  std::string Value;
};
KORVEL_JSON_RECORD(HttpHeader, (Name, "name"), (Value, "value"))

struct LivenessTest {
  std::string Name;
  double ErrorPenalty = 0;
  bool PeerCertificateVerification = false;
  int32_t TestInterval = 0;
  std::string TestObject;
  std::vector<Link> Links;
  std::string RequestString;
  std::string ResponseString;
  bool HttpError3xx = false;
  bool HttpError4xx = false;
  bool HttpError5xx = false;
  bool Disabled = false;
  std::string TestObjectProtocol;
  std::string TestObjectPassword;
  int32_t TestObjectPort = 0;
  std::string SslClientPrivateKey;
  std::string SslClientCertificate;
  bool DisableNonstandardPortWarning = false;
  std::vector<HttpHeader> HttpHeaders;
  std::string TestObjectUsername;
  double TestTimeout = 0;
  double TimeoutPenalty = 0;
  bool AnswersRequired = false;
  std::string ResourceType;
  bool RecursionRequested = false;

  // A new, empty header; not added to the test.
  HttpHeader NewHttpHeader() const { return {}; }
};
KORVEL_JSON_RECORD(LivenessTest, (Name, "name"), (ErrorPenalty, "errorPenalty", omitempty),
                   (PeerCertificateVerification, "peerCertificateVerification"),
                   (TestInterval, "testInterval", omitempty), (TestObject, "testObject", omitempty),
                   (Links, "links", omitempty), (RequestString, "requestString", omitempty),
                   (ResponseString, "responseString", omitempty), (HttpError3xx, "httpError3xx"),
                   (HttpError4xx, "httpError4xx"), (HttpError5xx, "httpError5xx"),
                   (Disabled, "disabled"), (TestObjectProtocol, "testObjectProtocol", omitempty),
                   (TestObjectPassword, "testObjectPassword", omitempty),
                   (TestObjectPort, "testObjectPort", omitempty),
                   (SslClientPrivateKey, "sslClientPrivateKey", omitempty),
                   (SslClientCertificate, "sslClientCertificate", omitempty),
                   (DisableNonstandardPortWarning, "disableNonstandardPortWarning"),
                   (HttpHeaders, "httpHeaders", omitempty),
                   (TestObjectUsername, "testObjectUsername", omitempty),
                   (TestTimeout, "testTimeout", omitempty),
                   (TimeoutPenalty, "timeoutPenalty", omitempty),
                   (AnswersRequired, "answersRequired"), (ResourceType, "resourceType", omitempty),
                   (RecursionRequested, "recursionRequested"))

struct Property {
  std::string Name;
  std::string Type;
  bool Ipv6 = false;
  std::string ScoreAggregationType;
  int32_t StickinessBonusPercentage = 0;
  int32_t StickinessBonusConstant = 0;
  double HealthThreshold = 0;
  bool UseComputedTargets = false;
  std::string BackupIp;
  bool BalanceByDownloadScore = false;
  int32_t StaticTTL = 0;
  std::vector<StaticRRSet> StaticRRSets;
  std::string LastModified;
  double UnreachableThreshold = 0;
  double MinLiveFraction = 0;
  double HealthMultiplier = 0;
  int32_t DynamicTTL = 0;
  int32_t MaxUnreachablePenalty = 0;
  std::string MapName;
  int32_t HandoutLimit = 0;
  std::string HandoutMode;
  int32_t FailoverDelay = 0;
  std::string BackupCName;
  int32_t FailbackDelay = 0;
  double LoadImbalancePercentage = 0;
  double HealthMax = 0;
  bool GhostDemandReporting = false;
  std::string Comments;
  std::string CName;
  int32_t WeightedHashBitsForIPv4 = 0;
  int32_t WeightedHashBitsForIPv6 = 0;
  std::vector<TrafficTarget> TrafficTargets;
  std::vector<Link> Links;
  std::vector<LivenessTest> LivenessTests;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(
    Property, (Name, "name"), (Type, "type"), (Ipv6, "ipv6"),
    (ScoreAggregationType, "scoreAggregationType"),
    (StickinessBonusPercentage, "stickinessBonusPercentage", omitempty),
    (StickinessBonusConstant, "stickinessBonusConstant", omitempty),
    (HealthThreshold, "healthThreshold", omitempty), (UseComputedTargets, "useComputedTargets"),
    (BackupIp, "backupIp", omitempty), (BalanceByDownloadScore, "balanceByDownloadScore"),
    (StaticTTL, "staticTTL", omitempty), (StaticRRSets, "staticRRSets", omitempty),
    (LastModified, "lastModified"), (UnreachableThreshold, "unreachableThreshold", omitempty),
    (MinLiveFraction, "minLiveFraction", omitempty),
    (HealthMultiplier, "healthMultiplier", omitempty), (DynamicTTL, "dynamicTTL", omitempty),
    (MaxUnreachablePenalty, "maxUnreachablePenalty", omitempty), (MapName, "mapName", omitempty),
    (HandoutLimit, "handoutLimit"), (HandoutMode, "handoutMode"),
    (FailoverDelay, "failoverDelay", omitempty), (BackupCName, "backupCName", omitempty),
    (FailbackDelay, "failbackDelay", omitempty),
    (LoadImbalancePercentage, "loadImbalancePercentage", omitempty),
    (HealthMax, "healthMax", omitempty), (GhostDemandReporting, "ghostDemandReporting"),
    (Comments, "comments", omitempty), (CName, "cname", omitempty),
    (WeightedHashBitsForIPv4, "weightedHashBitsForIPv4", omitempty),
    (WeightedHashBitsForIPv6, "weightedHashBitsForIPv6", omitempty),
    (TrafficTargets, "trafficTargets", omitempty), (Links, "links", omitempty),
    (LivenessTests, "livenessTests", omitempty))

struct PropertyList {
  std::vector<Property> PropertyItems;
};
KORVEL_JSON_RECORD(PropertyList, (PropertyItems, "items"))

struct PropertyResponse {
  std::optional<Property> Resource;
  std::optional<ResponseStatus> Status;
};
KORVEL_JSON_RECORD(PropertyResponse, (Resource, "resource"), (Status, "status"))

// ---------------------------------------------------------------------------------------------
// Load-feedback resources.

struct ResourceInstance {
  int32_t DatacenterId = 0;
  bool UseDefaultLoadObject = false;
  ::zdr::LoadObject LoadObject;  // its keys stand at this level
};
KORVEL_JSON_RECORD(ResourceInstance, (DatacenterId, "datacenterId"),
                   (UseDefaultLoadObject, "useDefaultLoadObject"), (LoadObject, embed))

struct Resource {
  std::string Type;
  std::string HostHeader;
  double LeastSquaresDecay = 0;
  std::string Description;
  std::string LeaderString;
  std::string ConstrainedProperty;
  std::vector<ResourceInstance> ResourceInstances;
  std::string AggregationType;
  std::vector<Link> Links;
  double LoadImbalancePercentage = 0;
  int32_t UpperBound = 0;
  std::string Name;
  double MaxUMultiplicativeIncrement = 0;
  double DecayRate = 0;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(Resource, (Type, "type"), (HostHeader, "hostHeader", omitempty),
                   (LeastSquaresDecay, "leastSquaresDecay", omitempty),
                   (Description, "description", omitempty),
                   (LeaderString, "leaderString", omitempty),
                   (ConstrainedProperty, "constrainedProperty", omitempty),
                   (ResourceInstances, "resourceInstances", omitempty),
                   (AggregationType, "aggregationType", omitempty), (Links, "links", omitempty),
                   (LoadImbalancePercentage, "loadImbalancePercentage", omitempty),
                   (UpperBound, "upperBound", omitempty), (Name, "name"),
                   (MaxUMultiplicativeIncrement, "maxUMultiplicativeIncrement", omitempty),
                   (DecayRate, "decayRate", omitempty))

struct ResourceList {
  std::vector<Resource> ResourceItems;
};
KORVEL_JSON_RECORD(ResourceList, (ResourceItems, "items"))

struct ResourceResponse {
  std::optional<::zdr::Resource> Resource;
  std::optional<ResponseStatus> Status;
};
KORVEL_JSON_RECORD(ResourceResponse, (Resource, "resource"), (Status, "status"))

// ---------------------------------------------------------------------------------------------
// Maps: a name, a default datacenter and assignments, each a datacenter reference with the
// map's kind of keys.

struct AsAssignment {
  ::zdr::DatacenterBase DatacenterBase;
  std::optional<std::vector<int64_t>> AsNumbers;  // absent encodes as null, empty as []
};
KORVEL_JSON_RECORD(AsAssignment, (DatacenterBase, embed), (AsNumbers, "asNumbers"))

struct CidrAssignment {
  ::zdr::DatacenterBase DatacenterBase;
  std::optional<std::vector<std::string>> Blocks;
};
KORVEL_JSON_RECORD(CidrAssignment, (DatacenterBase, embed), (Blocks, "blocks"))

struct GeoAssignment {
  ::zdr::DatacenterBase DatacenterBase;
  std::optional<std::vector<std::string>> Countries;
};
KORVEL_JSON_RECORD(GeoAssignment, (DatacenterBase, embed), (Countries, "countries"))

#define ZDR_MAP_RECORDS(Map, Assignment)                                      \
  struct Map {                                                                \
    std::optional<DatacenterBase> DefaultDatacenter;                          \
    std::vector<Assignment> Assignments;                                      \
    std::string Name;                                                         \
    std::vector<Link> Links;                                                  \
                                                                              \
    base::error Validate() const;                                             \
  };                                                                          \
  KORVEL_JSON_RECORD(Map, (DefaultDatacenter, "defaultDatacenter"),           \
                     (Assignments, "assignments", omitempty), (Name, "name"), \
                     (Links, "links", omitempty))                             \
  struct Map##List {                                                          \
    std::vector<Map> Map##Items;                                              \
  };                                                                          \
  KORVEL_JSON_RECORD(Map##List, (Map##Items, "items"))                        \
  struct Map##Response {                                                      \
    std::optional<Map> Resource;                                              \
    std::optional<ResponseStatus> Status;                                     \
  };                                                                          \
  KORVEL_JSON_RECORD(Map##Response, (Resource, "resource"), (Status, "status"))

ZDR_MAP_RECORDS(AsMap, AsAssignment)
ZDR_MAP_RECORDS(CidrMap, CidrAssignment)
ZDR_MAP_RECORDS(GeoMap, GeoAssignment)
#undef ZDR_MAP_RECORDS

// ---------------------------------------------------------------------------------------------
// Domains.

struct Domain {
  std::string Name;
  std::string Type;
  std::vector<AsMap> AsMaps;
  std::vector<Resource> Resources;
  double DefaultUnreachableThreshold = 0;
  std::vector<std::string> EmailNotificationList;
  double MinPingableRegionFraction = 0;
  int32_t DefaultTimeoutPenalty = 0;
  std::vector<Datacenter> Datacenters;
  int32_t ServermonitorLivenessCount = 0;
  std::string RoundRobinPrefix;
  int32_t ServermonitorLoadCount = 0;
  int32_t PingInterval = 0;
  int64_t MaxTTL = 0;
  double LoadImbalancePercentage = 0;
  double DefaultHealthMax = 0;
  std::string LastModified;
  std::optional<ResponseStatus> Status;
  int32_t MapUpdateInterval = 0;
  int32_t MaxProperties = 0;
  int32_t MaxResources = 0;
  std::string DefaultSslClientPrivateKey;
  int32_t DefaultErrorPenalty = 0;
  std::vector<Link> Links;
  std::vector<Property> Properties;
  double MaxTestTimeout = 0;
  bool CnameCoalescingEnabled = false;
  double DefaultHealthMultiplier = 0;
  std::string ServermonitorPool;
  bool LoadFeedback = false;
  int64_t MinTTL = 0;
  std::vector<GeoMap> GeographicMaps;
  std::vector<CidrMap> CidrMaps;
  int32_t DefaultMaxUnreachablePenalty = 0;
  double DefaultHealthThreshold = 0;
  std::string LastModifiedBy;
  std::string ModificationComments;
  int32_t MinTestInterval = 0;
  int32_t PingPacketSize = 0;
  std::string DefaultSslClientCertificate;
  bool EndUserMappingEnabled = false;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(
    Domain, (Name, "name"), (Type, "type"), (AsMaps, "asMaps", omitempty),
    (Resources, "resources", omitempty),
    (DefaultUnreachableThreshold, "defaultUnreachableThreshold", omitempty),
    (EmailNotificationList, "emailNotificationList", omitempty),
    (MinPingableRegionFraction, "minPingableRegionFraction", omitempty),
    (DefaultTimeoutPenalty, "defaultTimeoutPenalty", omitempty),
    (Datacenters, "datacenters", omitempty),
    (ServermonitorLivenessCount, "servermonitorLivenessCount", omitempty),
    (RoundRobinPrefix, "roundRobinPrefix", omitempty),
    (ServermonitorLoadCount, "servermonitorLoadCount", omitempty),
    (PingInterval, "pingInterval", omitempty), (MaxTTL, "maxTTL", omitempty),
    (LoadImbalancePercentage, "loadImbalancePercentage", omitempty),
    (DefaultHealthMax, "defaultHealthMax", omitempty), (LastModified, "lastModified", omitempty),
    (Status, "status", omitempty), (MapUpdateInterval, "mapUpdateInterval", omitempty),
    (MaxProperties, "maxProperties", omitempty), (MaxResources, "maxResources", omitempty),
    (DefaultSslClientPrivateKey, "defaultSslClientPrivateKey", omitempty),
    (DefaultErrorPenalty, "defaultErrorPenalty", omitempty), (Links, "links", omitempty),
    (Properties, "properties", omitempty), (MaxTestTimeout, "maxTestTimeout", omitempty),
    (CnameCoalescingEnabled, "cnameCoalescingEnabled"),
    (DefaultHealthMultiplier, "defaultHealthMultiplier", omitempty),
    (ServermonitorPool, "servermonitorPool", omitempty), (LoadFeedback, "loadFeedback"),
    (MinTTL, "minTTL", omitempty), (GeographicMaps, "geographicMaps", omitempty),
    (CidrMaps, "cidrMaps", omitempty),
    (DefaultMaxUnreachablePenalty, "defaultMaxUnreachablePenalty"),
    (DefaultHealthThreshold, "defaultHealthThreshold", omitempty),
    (LastModifiedBy, "lastModifiedBy", omitempty),
    (ModificationComments, "modificationComments", omitempty),
    (MinTestInterval, "minTestInterval", omitempty), (PingPacketSize, "pingPacketSize", omitempty),
    (DefaultSslClientCertificate, "defaultSslClientCertificate", omitempty),
    (EndUserMappingEnabled, "endUserMappingEnabled"))

struct DomainItem {
  std::string AcgId;
  std::string LastModified;
  std::vector<Link> Links;
  std::string Name;
  std::string Status;
};
KORVEL_JSON_RECORD(DomainItem, (AcgId, "acgId"), (LastModified, "lastModified"), (Links, "links"),
                   (Name, "name"), (Status, "status"))

struct DomainsList {
  std::vector<DomainItem> DomainItems;
};
KORVEL_JSON_RECORD(DomainsList, (DomainItems, "items"))

struct DomainResponse {
  std::optional<Domain> Resource;
  std::optional<ResponseStatus> Status;
};
KORVEL_JSON_RECORD(DomainResponse, (Resource, "resource"), (Status, "status"))

// ---------------------------------------------------------------------------------------------
// The null fields of a domain as the API returns it (in memory only).

using ObjectMap = std::map<std::string, base::json::Value>;

struct NullPerObjectAttributeStruct;
// Per object: its identifier (datacenter ID), else its name, else "unknown".
using NullPerObjectMap = std::map<std::string, NullPerObjectAttributeStruct>;

struct NullPerObjectAttributeStruct {
  std::map<std::string, std::string> CoreObjectFields;
  // Per nested list of objects, under the list key's capitalised form.
  std::map<std::string, NullPerObjectMap> ChildObjectFields;
};

struct NullFieldMapStruct {
  NullPerObjectAttributeStruct Domain;
  std::optional<NullPerObjectMap> Properties;
  std::optional<NullPerObjectMap> Datacenters;
  std::optional<NullPerObjectMap> Resources;
  std::optional<NullPerObjectMap> CidrMaps;
  std::optional<NullPerObjectMap> GeoMaps;
  std::optional<NullPerObjectMap> AsMaps;
};

}  // namespace zdr
