// Edge hostnames of the property API.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace vobo {

// The member of "useCase" cannot bear the record's own name in C++.
struct UseCase {
  std::string Option;
  std::string Type;
  std::string UseCaseName;

  base::error Validate() const;
};
// The JSON key stays "useCase" whatever the C++ member is called, so renaming the member does not
// change the wire format.
KORVEL_JSON_RECORD(UseCase, (Option, "option"), (Type, "type"), (UseCaseName, "useCase"))

struct EdgeHostnameGetItem {
  std::string ID;
  std::string Domain;
  std::string ProductID;
  std::string DomainPrefix;
  std::string DomainSuffix;
  std::string Status;
  bool Secure = false;
  std::string IPVersionBehavior;
  std::vector<vobo::UseCase> UseCases;
};
KORVEL_JSON_RECORD(EdgeHostnameGetItem, (ID, "edgeHostnameId"), (Domain, "edgeHostnameDomain"),
                   (ProductID, "productId"), (DomainPrefix, "domainPrefix"),
                   (DomainSuffix, "domainSuffix"), (Status, "status"), (Secure, "secure"),
                   (IPVersionBehavior, "ipVersionBehavior"), (UseCases, "useCases"))

struct EdgeHostnameItems {
  std::vector<EdgeHostnameGetItem> Items;
};
KORVEL_JSON_RECORD(EdgeHostnameItems, (Items, "items"))

struct GetEdgeHostnamesRequest {
  std::string ContractID;
  std::string GroupID;
  // Neither checked by Validate nor bound to JSON, as the request has no record macro.
  std::vector<std::string> Options;

  base::error Validate() const;
};

// The list request plus an ID. Its result has a place in GetEdgeHostnamesResponse, which serves
// both the list and the single read.
struct GetEdgeHostnameRequest {
  std::string EdgeHostnameID;
  std::string ContractID;
  std::string GroupID;
  std::vector<std::string> Options;

  base::error Validate() const;
};

// The record macro binds the account, contract, group and list only. EdgeHostname keeps its
// default values after decoding until code copies an entry into it, so an empty ID there means
// that no entry was set.
struct GetEdgeHostnamesResponse {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  EdgeHostnameItems EdgeHostnames;
  // The first listed edge hostname, for GetEdgeHostname (not part of the JSON).
  EdgeHostnameGetItem EdgeHostname;
};
KORVEL_JSON_RECORD(GetEdgeHostnamesResponse, (AccountID, "accountId"), (ContractID, "contractId"),
                   (GroupID, "groupId"), (EdgeHostnames, "edgeHostnames"))

struct EdgeHostnameCreate {
  std::string ProductID;
  std::string DomainPrefix;
  std::string DomainSuffix;
  bool Secure = false;
  std::string SecureNetwork;
  // With omitempty, 0 means not given: the key is left out of the body, and an explicit slot 0
  // cannot be sent.
  int64_t SlotNumber = 0;
  std::string IPVersionBehavior;
  // 0 likewise stands for not given and is left out. Validate demands a value when SecureNetwork
  // is SecureNetworkEnhancedTLS.
  int64_t CertEnrollmentID = 0;
  std::vector<UseCase> UseCases;

  base::error Validate() const;
};
// The four keys without omitempty are the fields that Validate requires in every case: product,
// prefix, suffix and IP version behavior. The others vanish from the body when left at their
// defaults. A field that becomes optional in Validate would still be sent empty unless it gets
// omitempty here too.
KORVEL_JSON_RECORD(EdgeHostnameCreate, (ProductID, "productId"), (DomainPrefix, "domainPrefix"),
                   (DomainSuffix, "domainSuffix"), (Secure, "secure", omitempty),
                   (SecureNetwork, "secureNetwork", omitempty),
                   (SlotNumber, "slotNumber", omitempty), (IPVersionBehavior, "ipVersionBehavior"),
                   (CertEnrollmentID, "certEnrollmentId", omitempty),
                   (UseCases, "useCases", omitempty))

struct CreateEdgeHostnameRequest {
  // ContractID, GroupID and Options stand outside the JSON body, which is EdgeHostname alone.
  std::string ContractID;
  std::string GroupID;
  std::vector<std::string> Options;
  EdgeHostnameCreate EdgeHostname;

  base::error Validate() const;
};

// EdgeHostnameID is derived from the decoded link: a path ending in /edgehostnames/ehn_5 gives
// "ehn_5".
struct CreateEdgeHostnameResponse {
  std::string EdgeHostnameLink;
  // The last path segment of EdgeHostnameLink (not part of the JSON).
  std::string EdgeHostnameID;
};
KORVEL_JSON_RECORD(CreateEdgeHostnameResponse, (EdgeHostnameLink, "edgeHostnameLink"))

}  // namespace vobo
