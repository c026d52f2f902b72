// Policy sets: the image or the video policies of one contract, for both networks at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/imaging/policies.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace imaging {

// "staging" or "production"; the policy-set requests take "" for both networks.
struct Network : base::json::NamedText {
  using NamedText::NamedText;
};
inline const Network NetworkStaging{"staging"};
inline const Network NetworkProduction{"production"};

// "US", "EMEA", "ASIA", "AUSTRALIA", "JAPAN" or "CHINA".
struct Region : base::json::NamedText {
  using NamedText::NamedText;
};

// "IMAGE" or "VIDEO".
struct MediaType : base::json::NamedText {
  using NamedText::NamedText;
};

struct PolicySet {
  std::string ID;
  std::string Name;
  imaging::Region Region;
  std::string Type;
  std::string User;
  std::vector<std::string> Properties;
  std::string LastModified;
};
KORVEL_JSON_RECORD(PolicySet, (ID, "id"), (Name, "name"), (Region, "region"), (Type, "type"),
                   (User, "user"), (Properties, "properties"), (LastModified, "lastModified"))

struct CreatePolicySet {
  std::string Name;
  imaging::Region Region;
  MediaType Type;
  std::optional<PolicyInput> DefaultPolicy;
};
KORVEL_JSON_RECORD(CreatePolicySet, (Name, "name"), (Region, "region"), (Type, "type"),
                   (DefaultPolicy, "defaultPolicy", omitempty))

struct UpdatePolicySet {
  std::string Name;
  imaging::Region Region;
};
KORVEL_JSON_RECORD(UpdatePolicySet, (Name, "name"), (Region, "region"))

struct ListPolicySetsRequest {
  std::string ContractID;
  imaging::Network Network;

  base::error Validate() const;
};

struct GetPolicySetRequest {
  std::string PolicySetID;
  std::string ContractID;
  imaging::Network Network;

  base::error Validate() const;
};

struct CreatePolicySetRequest : imaging::CreatePolicySet {
  std::string ContractID;

  base::error Validate() const;
};

struct UpdatePolicySetRequest : imaging::UpdatePolicySet {
  std::string PolicySetID;
  std::string ContractID;

  base::error Validate() const;
};

struct DeletePolicySetRequest {
  std::string PolicySetID;
  std::string ContractID;

  base::error Validate() const;
};

// "staging" or "production": every policy request names one network.
struct PolicyNetwork : base::json::NamedText {
  using NamedText::NamedText;
};

struct PolicyRequest {
  std::string PolicyID;
  PolicyNetwork Network;
  std::string ContractID;
  std::string PolicySetID;

  base::error Validate() const;
};

struct ListPoliciesRequest {
  PolicyNetwork Network;
  std::string ContractID;
  std::string PolicySetID;

  base::error Validate() const;
};
struct GetPolicyRequest : PolicyRequest {};
struct DeletePolicyRequest : PolicyRequest {};
struct GetPolicyHistoryRequest : PolicyRequest {};
struct RollbackPolicyRequest : PolicyRequest {};

struct UpsertPolicyRequest : PolicyRequest {
  std::optional<PolicyInput> Policy;

  base::error Validate() const;
};

struct ListPoliciesResponse {
  std::string ItemKind;
  PolicyOutputs Items;
  int64_t TotalItems = 0;
};
KORVEL_JSON_RECORD(ListPoliciesResponse, (ItemKind, "itemKind"), (Items, "items"),
                   (TotalItems, "totalItems"))

struct PolicyResponse {
  std::string Description;
  std::string ID;
  std::string OperationPerformed;
};
KORVEL_JSON_RECORD(PolicyResponse, (Description, "description"), (ID, "id"),
                   (OperationPerformed, "operationPerformed"))

struct PolicyHistoryItem {
  std::string ID;
  std::string DateCreated;
  std::string Policy;
  std::string Action;
  std::string User;
  int64_t Version = 0;
};
KORVEL_JSON_RECORD(PolicyHistoryItem, (ID, "id"), (DateCreated, "dateCreated"), (Policy, "policy"),
                   (Action, "action"), (User, "user"), (Version, "version"))

struct GetPolicyHistoryResponse {
  std::string ItemKind;
  int64_t TotalItems = 0;
  std::vector<PolicyHistoryItem> Items;
};
KORVEL_JSON_RECORD(GetPolicyHistoryResponse, (ItemKind, "itemKind"), (TotalItems, "totalItems"),
                   (Items, "items"))

}  // namespace imaging
