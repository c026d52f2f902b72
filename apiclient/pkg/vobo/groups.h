// Groups, contracts, products, rule formats and the property search.
#pragma once

#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace vobo {

struct Group {
  std::string GroupID;
  std::string GroupName;
  std::string ParentGroupID;
  std::vector<std::string> ContractIDs;
};
KORVEL_JSON_RECORD(Group, (GroupID, "groupId"), (GroupName, "groupName"),
                   (ParentGroupID, "parentGroupId", omitempty), (ContractIDs, "contractIds"))

struct GroupItems {
  std::vector<Group> Items;
};
KORVEL_JSON_RECORD(GroupItems, (Items, "items"))

struct GetGroupsResponse {
  std::string AccountID;
  std::string AccountName;
  GroupItems Groups;
};
KORVEL_JSON_RECORD(GetGroupsResponse, (AccountID, "accountId"), (AccountName, "accountName"),
                   (Groups, "groups"))

struct Contract {
  std::string ContractID;
  std::string ContractTypeName;
};
KORVEL_JSON_RECORD(Contract, (ContractID, "contractId"), (ContractTypeName, "contractTypeName"))

struct ContractItems {
  std::vector<Contract> Items;
};
KORVEL_JSON_RECORD(ContractItems, (Items, "items"))

struct GetContractsResponse {
  std::string AccountID;
  ContractItems Contracts;
};
KORVEL_JSON_RECORD(GetContractsResponse, (AccountID, "accountId"), (Contracts, "contracts"))

struct GetProductsRequest {
  std::string ContractID;

  base::error Validate() const;
};

struct ProductItem {
  std::string ProductName;
  std::string ProductID;
};
KORVEL_JSON_RECORD(ProductItem, (ProductName, "productName"), (ProductID, "productId"))

struct ProductItems {
  std::vector<ProductItem> Items;
};
KORVEL_JSON_RECORD(ProductItems, (Items, "items"))

struct GetProductsResponse {
  std::string AccountID;
  std::string ContractID;
  ProductItems Products;
};
KORVEL_JSON_RECORD(GetProductsResponse, (AccountID, "accountId"), (ContractID, "contractId"),
                   (Products, "products"))

struct RuleFormatItems {
  std::vector<std::string> Items;
};
KORVEL_JSON_RECORD(RuleFormatItems, (Items, "items"))

struct GetRuleFormatsResponse {
  RuleFormatItems RuleFormats;
};
KORVEL_JSON_RECORD(GetRuleFormatsResponse, (RuleFormats, "ruleFormats"))

// Sent as the one-member body {Key: Value}.
struct SearchRequest {
  std::string Key;
  std::string Value;

  base::error Validate() const;
};

struct SearchItem {
  std::string AccountID;
  std::string AssetID;
  std::string ContractID;
  std::string EdgeHostname;
  std::string GroupID;
  std::string Hostname;
  std::string ProductionStatus;
  std::string PropertyID;
  std::string PropertyName;
  int64_t PropertyVersion = 0;
  std::string StagingStatus;
  std::string UpdatedByUser;
  std::string UpdatedDate;
};
KORVEL_JSON_RECORD(SearchItem, (AccountID, "accountId"), (AssetID, "assetId"),
                   (ContractID, "contractId"), (EdgeHostname, "edgeHostname"), (GroupID, "groupId"),
                   (Hostname, "hostname"), (ProductionStatus, "productionStatus"),
                   (PropertyID, "propertyId"), (PropertyName, "propertyName"),
                   (PropertyVersion, "propertyVersion"), (StagingStatus, "stagingStatus"),
                   (UpdatedByUser, "updatedByUser"), (UpdatedDate, "updatedDate"))

struct SearchItems {
  std::vector<SearchItem> Items;
};
KORVEL_JSON_RECORD(SearchItems, (Items, "items"))

struct SearchResponse {
  SearchItems Versions;
};
KORVEL_JSON_RECORD(SearchResponse, (Versions, "versions"))

}  // namespace vobo
