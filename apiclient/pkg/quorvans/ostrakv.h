// The key-value store (ostrakv): its initialisation, namespaces, groups and items.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace quorvans {

// "staging" or "production", in lower case; always a path value.
using NamespaceNetwork = std::string;
using ItemNetwork = std::string;
inline constexpr char NamespaceStagingNetwork[] = "staging";
inline constexpr char NamespaceProductionNetwork[] = "production";

struct OstrakvInitializationStatus {
  std::string AccountStatus;
  std::string CPCode;
  std::string ProductionStatus;
  std::string StagingStatus;
};
KORVEL_JSON_RECORD(OstrakvInitializationStatus, (AccountStatus, "accountStatus"),
                   (CPCode, "cpcode"), (ProductionStatus, "productionStatus"),
                   (StagingStatus, "stagingStatus"))

struct Namespace {
  std::string Name;
  std::string GeoLocation;
  std::optional<int64_t> Retention;
  std::optional<int64_t> GroupID;
};
KORVEL_JSON_RECORD(Namespace, (Name, "namespace"), (GeoLocation, "geoLocation", omitempty),
                   (Retention, "retentionInSeconds", omitempty), (GroupID, "groupId", omitempty))

// The body of a namespace change: every key written.
struct UpdateNamespace {
  std::string Name;
  std::optional<int64_t> Retention;
  std::optional<int64_t> GroupID;
};
KORVEL_JSON_RECORD(UpdateNamespace, (Name, "namespace"), (Retention, "retentionInSeconds"),
                   (GroupID, "groupId"))

struct ListOstrakvNamespacesResponse {
  std::vector<Namespace> Namespaces;
};
KORVEL_JSON_RECORD(ListOstrakvNamespacesResponse, (Namespaces, "namespaces"))

// The item keys of a group (and the group names of a namespace): a JSON array of texts.
using ListItemsResponse = std::vector<std::string>;

// An item's value, byte for byte as sent or as the API returns it.
using Item = std::string;

struct ListOstrakvNamespacesRequest {
  NamespaceNetwork Network;
  bool Details = false;

  base::error Validate() const;
};

struct GetOstrakvNamespaceRequest {
  NamespaceNetwork Network;
  std::string Name;

  base::error Validate() const;
};

// The Namespace part is the body.
struct CreateOstrakvNamespaceRequest : Namespace {
  NamespaceNetwork Network;

  base::error Validate() const;
};

// The UpdateNamespace part is the body; its Name picks the namespace.
struct UpdateOstrakvNamespaceRequest : UpdateNamespace {
  NamespaceNetwork Network;

  base::error Validate() const;
};

struct ListGroupsWithinNamespaceRequest {
  NamespaceNetwork Network;
  std::string NamespaceID;

  base::error Validate() const;
};

struct ItemsRequestParams {
  ItemNetwork Network;
  std::string NamespaceID;
  std::string GroupID;

  base::error Validate() const;
};

struct ListItemsRequest : ItemsRequestParams {
  base::error Validate() const;
};

struct GetItemRequest : ItemsRequestParams {
  std::string ItemID;

  base::error Validate() const;
};

struct UpsertItemRequest : ItemsRequestParams {
  std::string ItemID;
  Item ItemData;

  base::error Validate() const;
};

struct DeleteItemRequest : ItemsRequestParams {
  std::string ItemID;

  base::error Validate() const;
};

}  // namespace quorvans
