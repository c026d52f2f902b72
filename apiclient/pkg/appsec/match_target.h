// Records of the match targets and the match-target sequence.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// One place in the processing order.
struct MatchTargetItem {
  int64_t Sequence = 0;
  int64_t TargetID = 0;
};
KORVEL_JSON_RECORD(MatchTargetItem, (Sequence, "sequence"), (TargetID, "targetId"))

// One match target by path.
struct MatchTargetPath {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t TargetID = 0;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(MatchTargetPath, (ConfigID, "configId"), (ConfigVersion, "configVersion"),
                   (TargetID, "targetId"))
using GetMatchTargetRequest = MatchTargetPath;
using RemoveMatchTargetRequest = MatchTargetPath;

struct GetMatchTargetsRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t TargetID = 0;  // the filter; 0: every target

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetMatchTargetsRequest, (ConfigID, "configId"), (ConfigVersion, "configVersion"),
                   (TargetID, "targetId"))

struct CreateMatchTargetRequest {
  std::string Type;  // not used by the operation
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  base::json::RawMessage JsonPayloadRaw;  // the match target document, sent as the body

  base::error Validate() const;
};
KORVEL_JSON_RECORD(CreateMatchTargetRequest, (Type, "type"), (ConfigID, "configId"),
                   (ConfigVersion, "configVersion"), (JsonPayloadRaw, "JsonPayloadRaw", skip))

struct UpdateMatchTargetRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  base::json::RawMessage JsonPayloadRaw;  // the match target document, sent as the body
  int64_t TargetID = 0;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateMatchTargetRequest, (ConfigID, "configId"),
                   (ConfigVersion, "configVersion"), (JsonPayloadRaw, "JsonPayloadRaw", skip),
                   (TargetID, "targetId"))

// An API endpoint that a target matches.
struct MatchTargetAPI {
  int64_t ID = 0;
  std::string Name;
};
KORVEL_JSON_RECORD(MatchTargetAPI, (ID, "id"), (Name, "name"))

// The policy that applies; the read's forms leave an empty identifier out.
struct MatchTargetPolicy {
  std::string PolicyID;
};
KORVEL_JSON_RECORD(MatchTargetPolicy, (PolicyID, "policyId"))
struct MatchTargetReadPolicy {
  std::string PolicyID;
};
KORVEL_JSON_RECORD(MatchTargetReadPolicy, (PolicyID, "policyId", omitempty))

// A network list whose clients bypass the policy; the read's forms leave empty members out.
struct MatchTargetBypassNetworkList {
  std::string Name;
  std::string ID;
};
KORVEL_JSON_RECORD(MatchTargetBypassNetworkList, (Name, "name"), (ID, "id"))
struct MatchTargetReadBypassNetworkList {
  std::string Name;
  std::string ID;
};
KORVEL_JSON_RECORD(MatchTargetReadBypassNetworkList, (Name, "name", omitempty),
                   (ID, "id", omitempty))

struct CreateMatchTargetResponse {
  std::string MType;
  std::vector<MatchTargetAPI> Apis;
  std::string DefaultFile;
  std::vector<std::string> Hostnames;
  bool IsNegativeFileExtensionMatch = false;
  std::optional<base::json::RawMessage> IsNegativePathMatch;
  std::vector<std::string> FilePaths;
  std::vector<std::string> FileExtensions;
  MatchTargetPolicy SecurityPolicy;
  int64_t Sequence = 0;
  int64_t TargetID = 0;
  std::vector<MatchTargetBypassNetworkList> BypassNetworkLists;
};
KORVEL_JSON_RECORD(CreateMatchTargetResponse, (MType, "type"), (Apis, "apis", omitempty),
                   (DefaultFile, "defaultFile"), (Hostnames, "hostnames"),
                   (IsNegativeFileExtensionMatch, "isNegativeFileExtensionMatch"),
                   (IsNegativePathMatch, "isNegativePathMatch", omitempty),
                   (FilePaths, "filePaths"), (FileExtensions, "fileExtensions"),
                   (SecurityPolicy, "securityPolicy"), (Sequence, "Sequence", skip),
                   (TargetID, "targetId"), (BypassNetworkLists, "bypassNetworkLists"))

struct GetMatchTargetResponse {
  std::string Type;
  std::vector<MatchTargetAPI> Apis;
  std::string DefaultFile;
  std::vector<std::string> Hostnames;
  bool IsNegativeFileExtensionMatch = false;
  std::optional<base::json::RawMessage> IsNegativePathMatch;
  std::vector<std::string> FilePaths;
  std::vector<std::string> FileExtensions;
  MatchTargetReadPolicy SecurityPolicy;
  int64_t Sequence = 0;
  int64_t TargetID = 0;
  std::vector<MatchTargetReadBypassNetworkList> BypassNetworkLists;
};
KORVEL_JSON_RECORD(GetMatchTargetResponse, (Type, "type", omitempty), (Apis, "apis", omitempty),
                   (DefaultFile, "defaultFile", omitempty), (Hostnames, "hostnames", omitempty),
                   (IsNegativeFileExtensionMatch, "isNegativeFileExtensionMatch", omitempty),
                   (IsNegativePathMatch, "isNegativePathMatch", omitempty),
                   (FilePaths, "filePaths", omitempty),
                   (FileExtensions, "fileExtensions", omitempty),
                   (SecurityPolicy, "securityPolicy"), (Sequence, "Sequence", skip),
                   (TargetID, "targetId"), (BypassNetworkLists, "bypassNetworkLists", omitempty))

struct UpdateMatchTargetResponse {
  std::string Type;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string DefaultFile;
  std::vector<std::string> Hostnames;
  bool IsNegativeFileExtensionMatch = false;
  std::optional<base::json::RawMessage> IsNegativePathMatch;
  std::vector<std::string> FilePaths;
  std::vector<std::string> FileExtensions;
  MatchTargetPolicy SecurityPolicy;
  int64_t Sequence = 0;
  int64_t TargetID = 0;
  std::vector<MatchTargetBypassNetworkList> BypassNetworkLists;
};
KORVEL_JSON_RECORD(UpdateMatchTargetResponse, (Type, "type"), (ConfigID, "configId"),
                   (ConfigVersion, "configVersion"), (DefaultFile, "defaultFile"),
                   (Hostnames, "hostnames"),
                   (IsNegativeFileExtensionMatch, "isNegativeFileExtensionMatch"),
                   (IsNegativePathMatch, "isNegativePathMatch", omitempty),
                   (FilePaths, "filePaths"), (FileExtensions, "fileExtensions"),
                   (SecurityPolicy, "securityPolicy"), (Sequence, "Sequence", skip),
                   (TargetID, "targetId"), (BypassNetworkLists, "bypassNetworkLists"))

struct RemoveMatchTargetResponse {
  std::string Type;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string DefaultFile;
  std::vector<std::string> Hostnames;
  bool IsNegativeFileExtensionMatch = false;
  bool IsNegativePathMatch = false;
  std::vector<std::string> FilePaths;
  std::vector<std::string> FileExtensions;
  MatchTargetPolicy SecurityPolicy;
  int64_t Sequence = 0;
  int64_t TargetID = 0;
  std::vector<MatchTargetBypassNetworkList> BypassNetworkLists;
};
KORVEL_JSON_RECORD(RemoveMatchTargetResponse, (Type, "type"), (ConfigID, "configId"),
                   (ConfigVersion, "configVersion"), (DefaultFile, "defaultFile"),
                   (Hostnames, "hostnames"),
                   (IsNegativeFileExtensionMatch, "isNegativeFileExtensionMatch"),
                   (IsNegativePathMatch, "isNegativePathMatch"), (FilePaths, "filePaths"),
                   (FileExtensions, "fileExtensions"), (SecurityPolicy, "securityPolicy"),
                   (Sequence, "sequence"), (TargetID, "targetId"),
                   (BypassNetworkLists, "bypassNetworkLists"))

struct MatchTargetsAPITarget {
  std::string Type;
  std::vector<MatchTargetAPI> Apis;
  int64_t Sequence = 0;
  int64_t TargetID = 0;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  MatchTargetReadPolicy SecurityPolicy;
  std::vector<MatchTargetReadBypassNetworkList> BypassNetworkLists;
};
KORVEL_JSON_RECORD(MatchTargetsAPITarget, (Type, "type", omitempty), (Apis, "apis"),
                   (Sequence, "sequence"), (TargetID, "targetId"),
                   (ConfigID, "configId", omitempty), (ConfigVersion, "configVersion", omitempty),
                   (SecurityPolicy, "securityPolicy"),
                   (BypassNetworkLists, "bypassNetworkLists", omitempty))

struct MatchTargetsWebsiteTarget {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string DefaultFile;
  bool IsNegativeFileExtensionMatch = false;
  std::optional<base::json::RawMessage> IsNegativePathMatch;
  int64_t Sequence = 0;  // never filled from the answer
  int64_t TargetID = 0;
  std::string Type;
  std::vector<std::string> FileExtensions;
  std::vector<std::string> FilePaths;
  std::vector<std::string> Hostnames;
  MatchTargetReadPolicy SecurityPolicy;
  std::vector<MatchTargetReadBypassNetworkList> BypassNetworkLists;
};
KORVEL_JSON_RECORD(MatchTargetsWebsiteTarget, (ConfigID, "configId", omitempty),
                   (ConfigVersion, "configVersion", omitempty),
                   (DefaultFile, "defaultFile", omitempty),
                   (IsNegativeFileExtensionMatch, "isNegativeFileExtensionMatch", omitempty),
                   (IsNegativePathMatch, "isNegativePathMatch", omitempty),
                   (Sequence, "Sequence", skip), (TargetID, "targetId", omitempty),
                   (Type, "type", omitempty), (FileExtensions, "fileExtensions", omitempty),
                   (FilePaths, "filePaths", omitempty), (Hostnames, "hostnames", omitempty),
                   (SecurityPolicy, "securityPolicy"),
                   (BypassNetworkLists, "bypassNetworkLists", omitempty))

struct MatchTargets {
  std::vector<MatchTargetsAPITarget> APITargets;
  std::vector<MatchTargetsWebsiteTarget> WebsiteTargets;
};
KORVEL_JSON_RECORD(MatchTargets, (APITargets, "apiTargets", omitempty),
                   (WebsiteTargets, "websiteTargets", omitempty))

struct GetMatchTargetsResponse {
  appsec::MatchTargets MatchTargets;
};
KORVEL_JSON_RECORD(GetMatchTargetsResponse, (MatchTargets, "matchTargets"))

struct GetMatchTargetSequenceRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string Type;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetMatchTargetSequenceRequest, (ConfigID, "configId"),
                   (ConfigVersion, "configVersion"), (Type, "type"))

struct UpdateMatchTargetSequenceRequest {
  int64_t ConfigID = 0;       // path
  int64_t ConfigVersion = 0;  // path
  std::optional<std::vector<MatchTargetItem>> TargetSequence;
  std::string Type;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateMatchTargetSequenceRequest, (ConfigID, "ConfigID", skip),
                   (ConfigVersion, "ConfigVersion", skip), (TargetSequence, "targetSequence"),
                   (Type, "type"))

struct GetMatchTargetSequenceResponse {
  std::vector<MatchTargetItem> TargetSequence;
  std::string Type;
};
KORVEL_JSON_RECORD(GetMatchTargetSequenceResponse, (TargetSequence, "targetSequence"),
                   (Type, "type"))
using UpdateMatchTargetSequenceResponse = GetMatchTargetSequenceResponse;

}  // namespace appsec
