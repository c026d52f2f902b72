// Network lists: named lists of IP addresses ("IP") or locations ("GEO").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/networklists/links.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace networklists {

// The body of the create call. Name is the one member checked before sending; an empty Type or
// Description goes out as it stands.
struct CreateNetworkListRequest {
  std::string Name;
  std::string Type;
  std::string Description;
  std::string ContractID;
  // 0 stands for "no group": omitempty then drops "groupId" from the body, as it drops an empty
  // ContractID.
  int64_t GroupID = 0;
  // An empty list is sent as null, not as [].
  std::vector<std::string> List;

  // Fails on an empty Name, with "Name: cannot be blank.", before a request is made.
  base::error Validate() const;
};
// The order here is the order of the members in the body, which the tests compare as text.
// Description and List have no omitempty, so {.Name = "B", .Type = "GEO"} still sends
// "description":"" and "list":null.
KORVEL_JSON_RECORD(CreateNetworkListRequest, (Name, "name"), (Type, "type"),
                   (Description, "description"), (ContractID, "contractId", omitempty),
                   (GroupID, "groupId", omitempty), (List, "list"))

struct UpdateNetworkListRequest {
  std::string Name;
  std::string Type;
  std::string Description;
  std::string ContractID;
  int64_t GroupID = 0;
  // Unlike GroupID, this is written even when it is 0, so a caller that leaves it unset sends
  // "syncPoint":0.
  int64_t SyncPoint = 0;
  std::vector<std::string> List;
  std::string UniqueID;  // also the path

  // Checks Name and UniqueID together, so one error reports both: "Name: cannot be blank;
  // UniqueID: cannot be blank."
  base::error Validate() const;
};
// UniqueID is not marked skip, so it goes out twice: as the path segment and as the last member of
// the body.
KORVEL_JSON_RECORD(UpdateNetworkListRequest, (Name, "name"), (Type, "type"),
                   (Description, "description"), (ContractID, "contractId", omitempty),
                   (GroupID, "groupId", omitempty), (SyncPoint, "syncPoint"), (List, "list"),
                   (UniqueID, "uniqueId"))

struct GetNetworkListRequest {
  // Sent as a single escaped path segment: "1/2?x=#" becomes "1%2F2%3Fx=%23", so a slash or
  // question mark in it does not change the route.
  std::string UniqueID;

  base::error Validate() const;
};
// skip keeps the identifier out of the JSON form; it travels in the path.
KORVEL_JSON_RECORD(GetNetworkListRequest, (UniqueID, "uniqueId", skip))

struct RemoveNetworkListRequest {
  std::string UniqueID;

  // Catches just the empty identifier. One such as ".." passes this check and is refused later,
  // when the path is built, with "failed to parse url: ".
  base::error Validate() const;
};
KORVEL_JSON_RECORD(RemoveNetworkListRequest, (UniqueID, "uniqueId", skip))

struct GetNetworkListResponse {
  std::string Name;
  std::string UniqueID;
  std::string ContractID;
  int64_t GroupID = 0;
  int64_t SyncPoint = 0;
  std::string Type;
  std::string Description;
  std::string NetworkListType;
  // Read from the answer, not counted from List, so the two agree only as far as the server makes
  // them.
  int64_t ElementCount = 0;
  bool ReadOnly = false;
  bool Shared = false;
  std::vector<std::string> List;
  // Held by value: an answer without "links" leaves every Href empty, and the record still writes
  // them all.
  ListLinks Links;
};
// Description is the one member left out when empty; zero numbers, false flags and empty links are
// written.
KORVEL_JSON_RECORD(GetNetworkListResponse, (Name, "name"), (UniqueID, "uniqueId"),
                   (ContractID, "contractId"), (GroupID, "groupId"), (SyncPoint, "syncPoint"),
                   (Type, "type"), (Description, "description", omitempty),
                   (NetworkListType, "networkListType"), (ElementCount, "elementCount"),
                   (ReadOnly, "readOnly"), (Shared, "shared"), (List, "list"), (Links, "links"))

struct CreateNetworkListResponse {
  std::string Name;
  std::string Description;
  std::string UniqueID;
  int64_t SyncPoint = 0;
  std::string Type;
  std::string NetworkListType;
  int64_t ElementCount = 0;
  bool ReadOnly = false;
  bool Shared = false;
  std::vector<std::string> List;
  ListLinks Links;
};
// Close to GetNetworkListResponse, but without the contract and group, so a caller that needs
// those must read the list after creating it.
KORVEL_JSON_RECORD(CreateNetworkListResponse, (Name, "name"),
                   (Description, "description", omitempty), (UniqueID, "uniqueId"),
                   (SyncPoint, "syncPoint"), (Type, "type"), (NetworkListType, "networkListType"),
                   (ElementCount, "elementCount"), (ReadOnly, "readOnly"), (Shared, "shared"),
                   (List, "list"), (Links, "links"))

// The client-side filters of a listing; never sent.
struct GetNetworkListsRequest {
  // Empty means no filter on the name. Otherwise the match is exact: "Blocked" selects neither
  // "blocked" nor "Blocked " with a trailing space.
  std::string Name;
  // Empty means no filter on the type. When both members are set, a list must match both to be
  // kept.
  std::string Type;
};

// One list in a listing.
struct GetNetworkListsResponseListElement {
  int64_t ElementCount = 0;
  // Optional, in contrast to NetworkListSummary, so an element that came without links is written
  // back without them.
  std::optional<NetworkListsLinks> Links;
  std::string Name;
  std::string NetworkListType;
  bool ReadOnly = false;
  bool Shared = false;
  int64_t SyncPoint = 0;
  std::string Type;
  std::string UniqueID;
  std::string AccessControlGroup;
  std::string Description;
};
KORVEL_JSON_RECORD(GetNetworkListsResponseListElement, (ElementCount, "elementCount"),
                   (Links, "links", omitempty), (Name, "name"),
                   (NetworkListType, "networkListType"), (ReadOnly, "readOnly"), (Shared, "shared"),
                   (SyncPoint, "syncPoint"), (Type, "type"), (UniqueID, "uniqueId"),
                   (AccessControlGroup, "accessControlGroup", omitempty),
                   (Description, "description", omitempty))

struct GetNetworkListsResponse {
  // The client-side filter leaves these links alone, so they are there even when no list matched.
  std::optional<NetworkListsResponseLinks> Links;
  // filterNetworkLists replaces this with the matching elements, in the order of the answer. With
  // no match it is empty and is written as null.
  std::vector<GetNetworkListsResponseListElement> NetworkLists;
};
KORVEL_JSON_RECORD(GetNetworkListsResponse, (Links, "links", omitempty),
                   (NetworkLists, "networkLists"))

struct NetworkListSummary {
  int64_t ElementCount = 0;
  // The members are those of GetNetworkListsResponseListElement, but the links are plain values
  // here and are written even when empty.
  ListLinks Links;
  std::string Name;
  std::string NetworkListType;
  bool ReadOnly = false;
  bool Shared = false;
  int64_t SyncPoint = 0;
  std::string Type;
  std::string UniqueID;
  std::string AccessControlGroup;
  std::string Description;
};
KORVEL_JSON_RECORD(NetworkListSummary, (ElementCount, "elementCount"), (Links, "links"),
                   (Name, "name"), (NetworkListType, "networkListType"), (ReadOnly, "readOnly"),
                   (Shared, "shared"), (SyncPoint, "syncPoint"), (Type, "type"),
                   (UniqueID, "uniqueId"), (AccessControlGroup, "accessControlGroup", omitempty),
                   (Description, "description", omitempty))

// The answer to an update, laid out as the subscription listing.
struct UpdateNetworkListResponse {
  CollectionLinks Links;
  // GetNetworkListSubscriptionResponse is an alias of this record, so a change made here for
  // updates also changes what the subscription listing decodes.
  std::vector<NetworkListSummary> NetworkLists;
};
KORVEL_JSON_RECORD(UpdateNetworkListResponse, (Links, "links"), (NetworkLists, "networkLists"))

struct RemoveNetworkListResponse {
  // A member of the JSON body, separate from the HTTP status. A removal may also be answered with
  // 204 and no body at all.
  int64_t Status = 0;
  std::string UniqueID;
  int64_t SyncPoint = 0;
};
KORVEL_JSON_RECORD(RemoveNetworkListResponse, (Status, "status"), (UniqueID, "uniqueId"),
                   (SyncPoint, "syncPoint"))

}  // namespace networklists
