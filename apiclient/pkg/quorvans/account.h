// Account data around quorvans: contracts, permission groups, properties, resource tiers and
// secure tokens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apiclient/pkg/quorvans/activations.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace quorvans {

struct ListContractsResponse {
  std::vector<std::string> ContractIDs;
};
KORVEL_JSON_RECORD(ListContractsResponse, (ContractIDs, "contractIds"))

struct GetPermissionGroupRequest {
  std::string GroupID;

  base::error Validate() const;
};

struct PermissionGroup {
  int64_t ID = 0;
  std::string Name;
  std::vector<std::string> Capabilities;
};
KORVEL_JSON_RECORD(PermissionGroup, (ID, "groupId"), (Name, "groupName"),
                   (Capabilities, "capabilities"))

struct ListPermissionGroupsResponse {
  std::vector<PermissionGroup> PermissionGroups;
};
KORVEL_JSON_RECORD(ListPermissionGroupsResponse, (PermissionGroups, "groups"))

struct ListPropertiesRequest {
  int64_t QuorvanID = 0;
  bool ActiveOnly = false;

  base::error Validate() const;
};

struct Property {
  int64_t ID = 0;
  std::string Name;
  int64_t StagingVersion = 0;
  int64_t ProductionVersion = 0;
  int64_t LatestVersion = 0;
};
KORVEL_JSON_RECORD(Property, (ID, "propertyId"), (Name, "propertyName"),
                   (StagingVersion, "stagingVersion"), (ProductionVersion, "productionVersion"),
                   (LatestVersion, "latestVersion"))

struct ListPropertiesResponse {
  std::vector<Property> Properties;
  bool LimitedAccessToProperties = false;
};
KORVEL_JSON_RECORD(ListPropertiesResponse, (Properties, "properties"),
                   (LimitedAccessToProperties, "limitedAccessToProperties"))

// ContractID is sent as given ("ctr_" and all).
struct ListResourceTiersRequest {
  std::string ContractID;

  base::error Validate() const;
};

struct QuorvanLimit {
  std::string LimitName;
  int64_t LimitValue = 0;
  std::string LimitUnit;
};
KORVEL_JSON_RECORD(QuorvanLimit, (LimitName, "limitName"), (LimitValue, "limitValue"),
                   (LimitUnit, "limitUnit"))

struct ResourceTier {
  int64_t ID = 0;
  std::string Name;
  std::vector<QuorvanLimit> QuorvanLimits;
};
KORVEL_JSON_RECORD(ResourceTier, (ID, "resourceTierId"), (Name, "resourceTierName"),
                   (QuorvanLimits, "quorvanLimits"))

struct ListResourceTiersResponse {
  std::vector<ResourceTier> ResourceTiers;
};
KORVEL_JSON_RECORD(ListResourceTiersResponse, (ResourceTiers, "resourceTiers"))

struct GetResourceTierRequest {
  int64_t QuorvanID = 0;

  base::error Validate() const;
};

struct CreateSecureTokenRequest {
  std::string ACL;
  int64_t Expiry = 0;
  std::string Hostname;
  ActivationNetwork Network;
  std::string PropertyID;
  std::string URL;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(CreateSecureTokenRequest, (ACL, "acl", omitempty), (Expiry, "expiry", omitempty),
                   (Hostname, "hostname", omitempty), (Network, "network", omitempty),
                   (PropertyID, "propertyId", omitempty), (URL, "url", omitempty))

// The token itself: masked in every trace dump.
struct CreateSecureTokenResponse {
  std::string KorvelQKTrace;
};
KORVEL_JSON_RECORD(CreateSecureTokenResponse, (KorvelQKTrace, "korvelQkTrace"))

}  // namespace quorvans
