// Records of the selectable, selected, QEL selected and failover hostnames, hostname coverage.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// One hostname in a list.
struct Hostname {
  // C++ lets a data member share its struct's name only while the struct declares no constructor,
  // so adding one here would stop this from compiling.
  std::string Hostname;
};
// Each name is wrapped in an object: a list holding a.example is written as
// [{"hostname":"a.example"}]. The QEL records further down use plain strings instead.
KORVEL_JSON_RECORD(Hostname, (Hostname, "hostname"))

// The configuration that covers a hostname.
struct ConfigurationHostnameCoverage {
  int64_t ID = 0;
  std::string Name;
  int64_t Version = 0;
};
// With omitempty, zero numbers and empty names are not written: ID 7 with nothing else set gives
// {"id":7}. After reading, an absent key and an explicit 0 look the same.
KORVEL_JSON_RECORD(ConfigurationHostnameCoverage, (ID, "id", omitempty), (Name, "name", omitempty),
                   (Version, "version", omitempty))

struct HostnameCoverageBypassNetworkList {
  std::string ID;
  std::string Name;
};
// Neither key has omitempty, so both are written even when empty.
KORVEL_JSON_RECORD(HostnameCoverageBypassNetworkList, (ID, "id"), (Name, "name"))

// The network lists whose clients bypass a match target.
using HostnameCoverageMatchTargetBypassNetworkLists =
    std::vector<HostnameCoverageBypassNetworkList>;

// The controls in force for a match target.
struct HostnameCoverageMatchTargetEffectiveSecurityControls {
  // All six flags start as false, so a key absent from an answer reads as a control that is off.
  bool ApplyApplicationLayerControls = false;
  bool ApplySnarvControls = false;
  bool ApplyNetworkLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplyReputationControls = false;
  bool ApplySlowPostControls = false;
};
// False flags are written too, which keeps all six keys in the text.
KORVEL_JSON_RECORD(HostnameCoverageMatchTargetEffectiveSecurityControls,
                   (ApplyApplicationLayerControls, "applyApplicationLayerControls"),
                   (ApplySnarvControls, "applySnarvControls"),
                   (ApplyNetworkLayerControls, "applyNetworkLayerControls"),
                   (ApplyRateControls, "applyRateControls"),
                   (ApplyReputationControls, "applyReputationControls"),
                   (ApplySlowPostControls, "applySlowPostControls"))

// A configuration version when ConfigID is set, else a contract and group.
struct GetSelectableHostnamesRequest {
  // Any value other than 0 selects the configuration version, and ContractID and GroupID are then
  // ignored.
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string ContractID;
  int64_t GroupID = 0;
};
// The skip entries keep ContractID and GroupID out of the JSON text; they are used only to fill
// the path.
KORVEL_JSON_RECORD(GetSelectableHostnamesRequest, (ConfigID, "configId"), (Version, "version"),
                   (ContractID, "ContractID", skip), (GroupID, "GroupID", skip))

struct SelectableHostname {
  bool ActiveInProduction = false;
  bool ActiveInStaging = false;
  bool ArlInclusion = false;
  std::string Hostname;
  int64_t ConfigIDInProduction = 0;
  std::string ConfigNameInProduction;
};
// False flags, a zero ID and empty names are left out. A host with only its name and
// ActiveInStaging set is written with just the keys activeInStaging and hostname.
KORVEL_JSON_RECORD(SelectableHostname, (ActiveInProduction, "activeInProduction", omitempty),
                   (ActiveInStaging, "activeInStaging", omitempty),
                   (ArlInclusion, "arlInclusion", omitempty), (Hostname, "hostname", omitempty),
                   (ConfigIDInProduction, "configIdInProduction", omitempty),
                   (ConfigNameInProduction, "configNameInProduction", omitempty))

struct GetSelectableHostnamesResponse {
  std::vector<SelectableHostname> AvailableSet;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  bool ProtectARLInclusionHost = false;
};
// An empty set is dropped together with its key, so a blank response encodes as an empty object.
KORVEL_JSON_RECORD(GetSelectableHostnamesResponse, (AvailableSet, "availableSet", omitempty),
                   (ConfigID, "configId", omitempty), (ConfigVersion, "configVersion", omitempty),
                   (ProtectARLInclusionHost, "protectARLInclusionHost", omitempty))

// The request of the selected-hostname reads and writes; the writes send it whole.
struct SelectedHostnamesRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  // Being optional, a list that was never given stays distinct from one given as empty, a
  // difference that matters when a write replaces the selection.
  std::optional<std::vector<Hostname>> HostnameList;  // not used by the reads

  // The four request names below are aliases of this one type, so this check runs for reads and
  // writes alike, and a field added for one of them appears in all.
  base::error Validate() const;
};
// ConfigID and Version fill the path and, for the writes, also appear in the body under these
// keys.
KORVEL_JSON_RECORD(SelectedHostnamesRequest, (ConfigID, "configId"), (Version, "version"),
                   (HostnameList, "hostnameList"))
using GetSelectedHostnameRequest = SelectedHostnamesRequest;
using GetSelectedHostnamesRequest = SelectedHostnamesRequest;
using UpdateSelectedHostnameRequest = SelectedHostnamesRequest;
using UpdateSelectedHostnamesRequest = SelectedHostnamesRequest;

// Also the answer of both updates, through the aliases below.
struct GetSelectedHostnameResponse {
  std::vector<Hostname> HostnameList;
};
// No omitempty here: an empty list still writes its key.
KORVEL_JSON_RECORD(GetSelectedHostnameResponse, (HostnameList, "hostnameList"))
using UpdateSelectedHostnameResponse = GetSelectedHostnameResponse;
using UpdateSelectedHostnamesResponse = GetSelectedHostnameResponse;

struct GetSelectedHostnamesResponse {
  std::vector<Hostname> HostnameList;
};
// The omitempty is the only difference from the record above, and it is why the two are separate
// types: an empty list leaves no key here.
KORVEL_JSON_RECORD(GetSelectedHostnamesResponse, (HostnameList, "hostnameList", omitempty))

struct GetQELSelectedHostnamesRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string SecurityPolicyID;

  base::error Validate() const;
};
// This key ends in a capital "ID", whereas configId does not; the spelling is part of the encoded
// text.
KORVEL_JSON_RECORD(GetQELSelectedHostnamesRequest, (ConfigID, "configId"), (Version, "version"),
                   (SecurityPolicyID, "securityPolicyID"))

struct UpdateQELSelectedHostnamesRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string SecurityPolicyID;
  // Optional for the same reason as the hostname list above: not given and given as empty are
  // different requests.
  std::optional<std::vector<std::string>> ProtectedHosts;
  std::optional<std::vector<std::string>> EvaluatedHosts;

  base::error Validate() const;
};
// The members and their keys have different names: ProtectedHosts is protectedHostnames and
// EvaluatedHosts is evalHostnames. The record is sent whole, so renaming a key changes the
// request.
KORVEL_JSON_RECORD(UpdateQELSelectedHostnamesRequest, (ConfigID, "configId"), (Version, "version"),
                   (SecurityPolicyID, "securityPolicyID"), (ProtectedHosts, "protectedHostnames"),
                   (EvaluatedHosts, "evalHostnames"))

struct GetQELSelectedHostnamesResponse {
  std::vector<std::string> ProtectedHosts;
  std::vector<std::string> EvaluatedHosts;
};
// Empty lists are left out here but kept in the update's response below, so the two records cannot
// be merged without changing what is written.
KORVEL_JSON_RECORD(GetQELSelectedHostnamesResponse,
                   (ProtectedHosts, "protectedHostnames", omitempty),
                   (EvaluatedHosts, "evalHostnames", omitempty))

struct UpdateQELSelectedHostnamesResponse {
  std::vector<std::string> ProtectedHosts;
  std::vector<std::string> EvaluatedHosts;
};
KORVEL_JSON_RECORD(UpdateQELSelectedHostnamesResponse, (ProtectedHosts, "protectedHostnames"),
                   (EvaluatedHosts, "evalHostnames"))

struct GetFailoverHostnamesRequest {
  int64_t ConfigID = 0;  // path
};
// With its one field skipped, the request encodes as an empty object.
KORVEL_JSON_RECORD(GetFailoverHostnamesRequest, (ConfigID, "ConfigID", skip))

struct GetFailoverHostnamesResponse {
  int64_t ConfigID = 0;       // not filled by the operation
  int64_t ConfigVersion = 0;  // not filled by the operation
  std::vector<Hostname> HostnameList;
};
// Both numbers stay 0 even if an answer carries them, so a caller who needs the configuration must
// keep the ID it asked with.
KORVEL_JSON_RECORD(GetFailoverHostnamesResponse, (ConfigID, "ConfigID", skip),
                   (ConfigVersion, "ConfigVersion", skip), (HostnameList, "hostnameList"))

// The request of the three coverage reads; none of it is encoded.
struct HostnameCoverageRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  // Sent as the hostname query value by the match target and overlapping reads.
  // GetApiHostnameCoverage uses no field of this record in its path or query.
  std::string Hostname;

  base::error Validate() const;
};
using GetApiHostnameCoverageRequest = HostnameCoverageRequest;
using GetApiHostnameCoverageMatchTargetsRequest = HostnameCoverageRequest;
using GetApiHostnameCoverageOverlappingRequest = HostnameCoverageRequest;

struct HostnameCoverageItem {
  // Optional so that a host with no configuration differs from one whose configuration is all
  // zeros, since that record drops its zero values when written.
  std::optional<ConfigurationHostnameCoverage> Configuration;
  std::string Status;
  bool HasMatchTarget = false;
  std::string Hostname;
  std::vector<std::string> PolicyNames;
};
// Only the configuration can be missing from the text; a false flag, an empty status and an empty
// policy list keep their keys.
KORVEL_JSON_RECORD(HostnameCoverageItem, (Configuration, "configuration", omitempty),
                   (Status, "status"), (HasMatchTarget, "hasMatchTarget"), (Hostname, "hostname"),
                   (PolicyNames, "policyNames"))

struct GetApiHostnameCoverageResponse {
  std::vector<HostnameCoverageItem> HostnameCoverage;
};
KORVEL_JSON_RECORD(GetApiHostnameCoverageResponse, (HostnameCoverage, "hostnameCoverage"))

struct CoveragePolicy {
  std::string PolicyID;
};
// The policy is an object around its identifier, written as {"policyId":"p"}, and not a bare
// string.
KORVEL_JSON_RECORD(CoveragePolicy, (PolicyID, "policyId"))

struct CoverageWebsiteTarget {
  std::string Type;
  // Unset means that the answer had no such key, which differs from an empty list of networks.
  std::optional<HostnameCoverageMatchTargetBypassNetworkLists> BypassNetworkLists;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string DefaultFile;
  // Unset means that no controls were reported. That is not the same as a record with all six
  // flags false, so test for a value before reading the flags.
  std::optional<HostnameCoverageMatchTargetEffectiveSecurityControls> EffectiveSecurityControls;
  std::vector<std::string> FilePaths;
  std::vector<std::string> Hostnames;
  bool IsNegativeFileExtensionMatch = false;
  bool IsNegativePathMatch = false;
  CoveragePolicy SecurityPolicy;
  int64_t Sequence = 0;
  int64_t TargetID = 0;
};
// The bypass lists and the controls are the only keys that can be left out; zero numbers, false
// flags and empty lists are written.
KORVEL_JSON_RECORD(CoverageWebsiteTarget, (Type, "type"),
                   (BypassNetworkLists, "bypassNetworkLists", omitempty), (ConfigID, "configId"),
                   (ConfigVersion, "configVersion"), (DefaultFile, "defaultFile"),
                   (EffectiveSecurityControls, "effectiveSecurityControls", omitempty),
                   (FilePaths, "filePaths"), (Hostnames, "hostnames"),
                   (IsNegativeFileExtensionMatch, "isNegativeFileExtensionMatch"),
                   (IsNegativePathMatch, "isNegativePathMatch"), (SecurityPolicy, "securityPolicy"),
                   (Sequence, "sequence"), (TargetID, "targetId"))

struct CoverageMatchTargets {
  std::vector<CoverageWebsiteTarget> WebsiteTargets;
  // Kept as generic JSON values, unlike the typed website targets, so their shape is not checked
  // on decoding and the reader has to inspect each one.
  std::vector<base::json::Value> APITargets;
};
KORVEL_JSON_RECORD(CoverageMatchTargets, (WebsiteTargets, "websiteTargets"),
                   (APITargets, "apiTargets"))

struct GetApiHostnameCoverageMatchTargetsResponse {
  CoverageMatchTargets MatchTargets;
};
// The lists sit one level down, under matchTargets, and not at the top of the answer.
KORVEL_JSON_RECORD(GetApiHostnameCoverageMatchTargetsResponse, (MatchTargets, "matchTargets"))

struct OverlappingConfiguration {
  int64_t ConfigID = 0;
  std::string ConfigName;
  int64_t ConfigVersion = 0;
  std::string ContractID;
  std::string ContractName;
  std::vector<std::string> VersionTags;
};
// No key has omitempty, so each one is written even when its value is empty or 0.
KORVEL_JSON_RECORD(OverlappingConfiguration, (ConfigID, "configId"), (ConfigName, "configName"),
                   (ConfigVersion, "configVersion"), (ContractID, "contractId"),
                   (ContractName, "contractName"), (VersionTags, "versionTags"))

struct GetApiHostnameCoverageOverlappingResponse {
  std::vector<OverlappingConfiguration> OverLappingList;
};
// The capital L inside the key is part of the encoded text, so tidying its spelling would change
// what is written.
KORVEL_JSON_RECORD(GetApiHostnameCoverageOverlappingResponse, (OverLappingList, "overLappingList"))

}  // namespace appsec
