// Includes, their versions and rule trees, their parents and the includes of a property version.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/vobo/response.h"
#include "apiclient/pkg/vobo/rules.h"
#include "apiclient/pkg/vobo/ruletree.h"
#include "apiclient/pkg/vobo/types.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace vobo {

struct Include {
  std::string AccountID;
  std::string AssetID;
  std::string ContractID;
  std::string GroupID;
  std::string IncludeID;
  std::string IncludeName;
  vobo::IncludeType IncludeType;
  int64_t LatestVersion = 0;
  // The versions active on production and staging; null when there are none.
  std::optional<int64_t> ProductionVersion;
  std::optional<int64_t> StagingVersion;
  std::optional<std::string> PropertyType;
};
KORVEL_JSON_RECORD(Include, (AccountID, "accountId"), (AssetID, "assetId"),
                   (ContractID, "contractId"), (GroupID, "groupId"), (IncludeID, "includeId"),
                   (IncludeName, "includeName"), (IncludeType, "includeType"),
                   (LatestVersion, "latestVersion"), (ProductionVersion, "productionVersion"),
                   (StagingVersion, "stagingVersion"), (PropertyType, "propertyType"))

struct IncludeItems {
  std::vector<Include> Items;
};
KORVEL_JSON_RECORD(IncludeItems, (Items, "items"))

struct ListIncludesRequest {
  std::string ContractID;
  std::string GroupID;

  base::error Validate() const;
};

struct ListIncludesResponse {
  IncludeItems Includes;
};
KORVEL_JSON_RECORD(ListIncludesResponse, (Includes, "includes"))

struct GetIncludeRequest {
  std::string ContractID;
  std::string GroupID;
  std::string IncludeID;

  base::error Validate() const;
};

struct GetIncludeResponse {
  IncludeItems Includes;
  // The first listed include (not part of the JSON).
  vobo::Include Include;
};
KORVEL_JSON_RECORD(GetIncludeResponse, (Includes, "includes"))

// The include a new one is cloned from.
struct CloneIncludeFrom {
  std::string IncludeID;
  int64_t Version = 0;
};
KORVEL_JSON_RECORD(CloneIncludeFrom, (IncludeID, "includeId"), (Version, "version"))

// ContractID and GroupID travel in the query; the rest is the body.
struct CreateIncludeRequest {
  std::string ContractID;
  std::string GroupID;
  std::string IncludeName;
  vobo::IncludeType IncludeType;
  std::string ProductID;
  std::string RuleFormat;
  std::optional<vobo::CloneIncludeFrom> CloneIncludeFrom;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(CreateIncludeRequest, (ContractID, "contractId", skip),
                   (GroupID, "groupId", skip), (IncludeName, "includeName"),
                   (IncludeType, "includeType"), (ProductID, "productId"),
                   (RuleFormat, "ruleFormat", omitempty),
                   (CloneIncludeFrom, "cloneFrom", omitempty))

// The include quota of the contract, from the answer's headers.
struct CreateIncludeResponseHeaders {
  std::string IncludesLimitTotal;
  std::string IncludesLimitRemaining;
};

struct CreateIncludeResponse {
  std::string IncludeLink;
  // Not part of the JSON: the last path segment of IncludeLink, and the quota headers.
  std::string IncludeID;
  CreateIncludeResponseHeaders ResponseHeaders;
};
KORVEL_JSON_RECORD(CreateIncludeResponse, (IncludeLink, "includeLink"))

struct DeleteIncludeRequest {
  std::string IncludeID;
  std::string ContractID;
  std::string GroupID;

  base::error Validate() const;
};

struct DeleteIncludeResponse {
  std::string Message;
};
KORVEL_JSON_RECORD(DeleteIncludeResponse, (Message, "message"))

struct GetIncludeVersionRequest {
  std::string IncludeID;
  int64_t Version = 0;
  std::string ContractID;
  std::string GroupID;

  base::error Validate() const;
};

struct IncludeVersion {
  std::string UpdatedByUser;
  std::string UpdatedDate;
  VersionStatus ProductionStatus;
  std::string Etag;
  std::string ProductID;
  std::string Note;
  std::string RuleFormat;
  // "includeVersion": a member cannot bear the record's own name in C++.
  int64_t Version = 0;
  VersionStatus StagingStatus;
};
KORVEL_JSON_RECORD(IncludeVersion, (UpdatedByUser, "updatedByUser"), (UpdatedDate, "updatedDate"),
                   (ProductionStatus, "productionStatus"), (Etag, "etag"), (ProductID, "productId"),
                   (Note, "note"), (RuleFormat, "ruleFormat"), (Version, "includeVersion"),
                   (StagingStatus, "stagingStatus"))

struct IncludeVersionItems {
  std::vector<vobo::IncludeVersion> Items;
};
KORVEL_JSON_RECORD(IncludeVersionItems, (Items, "items"))

struct GetIncludeVersionResponse {
  std::string IncludeID;
  std::string IncludeName;
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  std::string AssetID;
  vobo::IncludeType IncludeType;
  IncludeVersionItems Versions;
  // The first listed version (not part of the JSON).
  vobo::IncludeVersion IncludeVersion;
};
KORVEL_JSON_RECORD(GetIncludeVersionResponse, (IncludeID, "includeId"),
                   (IncludeName, "includeName"), (AccountID, "accountId"),
                   (ContractID, "contractId"), (GroupID, "groupId"), (AssetID, "assetId"),
                   (IncludeType, "includeType"), (Versions, "versions"))

// The body of CreateIncludeVersion.
struct IncludeVersionRequest {
  int64_t CreateFromVersion = 0;
  std::string CreateFromVersionEtag;
};
KORVEL_JSON_RECORD(IncludeVersionRequest, (CreateFromVersion, "createFromVersion"),
                   (CreateFromVersionEtag, "createFromVersionEtag", omitempty))

// IncludeID goes into the path only.
struct CreateIncludeVersionRequest : IncludeVersionRequest {
  std::string IncludeID;

  base::error Validate() const;
};

struct CreateIncludeVersionResponse {
  std::string VersionLink;
  // The version number at the end of VersionLink (not part of the JSON).
  int64_t Version = 0;
};
KORVEL_JSON_RECORD(CreateIncludeVersionResponse, (VersionLink, "versionLink"))

struct GetIncludeRuleTreeRequest {
  std::string ContractID;
  std::string GroupID;
  std::string IncludeID;
  int64_t IncludeVersion = 0;
  // Empty, "latest" or vYYYY-MM-DD.
  std::string RuleFormat;
  std::string ValidateMode;
  bool ValidateRules = false;

  base::error Validate() const;
};

struct GetIncludeRuleTreeResponse : Response {
  std::string Comments;
  std::string Etag;
  std::string IncludeID;
  std::string IncludeName;
  vobo::IncludeType IncludeType;
  int64_t IncludeVersion = 0;
  std::string RuleFormat;
  vobo::Rules Rules;
};
KORVEL_JSON_RECORD(GetIncludeRuleTreeResponse, VOBO_RESPONSE_IDS, VOBO_RESPONSE_PROBLEMS,
                   (Comments, "comments", omitempty), (Etag, "etag"), (IncludeID, "includeId"),
                   (IncludeName, "includeName"), (IncludeType, "includeType"),
                   (IncludeVersion, "includeVersion"), (RuleFormat, "ruleFormat"), (Rules, "rules"))

// GetIncludeRuleTreeResponse with the tree as text (the record's own Rules stays empty).
struct GetIncludeRuleTreeTextResponse : GetIncludeRuleTreeResponse {
  RulesDocumentText Rules;

  // Decodes as GetIncludeRuleTreeResponse does, with its errors.
  base::error UnmarshalJSON(std::string_view data);
};
KORVEL_JSON_RECORD(GetIncludeRuleTreeTextResponse, VOBO_RESPONSE_IDS, VOBO_RESPONSE_PROBLEMS,
                   (Comments, "comments", omitempty), (Etag, "etag"), (IncludeID, "includeId"),
                   (IncludeName, "includeName"), (IncludeType, "includeType"),
                   (IncludeVersion, "includeVersion"), (RuleFormat, "ruleFormat"), (Rules, "rules"))

struct UpdateIncludeRuleTreeRequest {
  std::string ContractID;
  bool DryRun = false;
  std::string GroupID;
  std::string IncludeID;
  int64_t IncludeVersion = 0;
  RulesUpdate Rules;
  std::string ValidateMode;
  bool ValidateRules = false;
  // As UpdateRulesRequest::RulesJSON: sent as it stands in place of Rules.
  std::string RulesJSON;

  base::error Validate() const;
};

// The element and nesting quotas, from the answer's headers.
struct UpdateIncludeResponseHeaders {
  std::string ElementsPerPropertyRemaining;
  std::string ElementsPerPropertyTotal;
  std::string MaxNestedRulesPerIncludeRemaining;
  std::string MaxNestedRulesPerIncludeTotal;
};

struct UpdateIncludeRuleTreeResponse : Response {
  std::string Comments;
  std::string Etag;
  std::string IncludeID;
  std::string IncludeName;
  vobo::IncludeType IncludeType;
  int64_t IncludeVersion = 0;
  std::string RuleFormat;
  vobo::Rules Rules;
  // Not part of the JSON.
  UpdateIncludeResponseHeaders ResponseHeaders;
};
KORVEL_JSON_RECORD(UpdateIncludeRuleTreeResponse, VOBO_RESPONSE_IDS, VOBO_RESPONSE_PROBLEMS,
                   (Comments, "comments", omitempty), (Etag, "etag"), (IncludeID, "includeId"),
                   (IncludeName, "includeName"), (IncludeType, "includeType"),
                   (IncludeVersion, "includeVersion"), (RuleFormat, "ruleFormat"), (Rules, "rules"))

// UpdateIncludeRuleTreeResponse with the tree as text (the record's own Rules stays empty).
struct UpdateIncludeRuleTreeTextResponse : UpdateIncludeRuleTreeResponse {
  RulesDocumentText Rules;

  // Decodes as UpdateIncludeRuleTreeResponse does, with its errors.
  base::error UnmarshalJSON(std::string_view data);
};
KORVEL_JSON_RECORD(UpdateIncludeRuleTreeTextResponse, VOBO_RESPONSE_IDS, VOBO_RESPONSE_PROBLEMS,
                   (Comments, "comments", omitempty), (Etag, "etag"), (IncludeID, "includeId"),
                   (IncludeName, "includeName"), (IncludeType, "includeType"),
                   (IncludeVersion, "includeVersion"), (RuleFormat, "ruleFormat"), (Rules, "rules"))

struct ListIncludeParentsRequest {
  std::string ContractID;
  std::string GroupID;
  std::string IncludeID;

  base::error Validate() const;
};

struct ParentProperty {
  std::string AccountID;
  std::string AssetID;
  std::string ContractID;
  std::string GroupID;
  std::string PropertyID;
  std::string PropertyName;
  std::optional<int64_t> StagingVersion;
  std::optional<int64_t> ProductionVersion;
};
KORVEL_JSON_RECORD(ParentProperty, (AccountID, "accountId"), (AssetID, "assetId"),
                   (ContractID, "contractId"), (GroupID, "groupId"), (PropertyID, "propertyId"),
                   (PropertyName, "propertyName"), (StagingVersion, "stagingVersion", omitempty),
                   (ProductionVersion, "productionVersion", omitempty))

struct ParentPropertyItems {
  std::vector<ParentProperty> Items;
};
KORVEL_JSON_RECORD(ParentPropertyItems, (Items, "items"))

struct ListIncludeParentsResponse {
  ParentPropertyItems Properties;
};
KORVEL_JSON_RECORD(ListIncludeParentsResponse, (Properties, "properties"))

struct ListReferencedIncludesRequest {
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string ContractID;
  std::string GroupID;

  base::error Validate() const;
};

struct ListReferencedIncludesResponse {
  IncludeItems Includes;
};
KORVEL_JSON_RECORD(ListReferencedIncludesResponse, (Includes, "includes"))

struct ListAvailableIncludesRequest {
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string ContractID;
  std::string GroupID;

  base::error Validate() const;
};

// An include that a property version may reference.
struct ExternalIncludeData {
  std::string IncludeID;
  std::string IncludeName;
  vobo::IncludeType IncludeType;
  std::string FileName;
  std::string ProductName;
  std::string RuleFormat;
};
KORVEL_JSON_RECORD(ExternalIncludeData, (IncludeID, "id"), (IncludeName, "name"),
                   (IncludeType, "includeType"), (FileName, "fileName"),
                   (ProductName, "productName"), (RuleFormat, "ruleFormat"))

// The answer holds the includes as an object keyed by include identifier under this member.
inline constexpr char AvailableIncludesKey[] = "include";

struct ListAvailableIncludesResponse {
  // In no fixed order.
  std::vector<ExternalIncludeData> AvailableIncludes;
};

}  // namespace vobo
