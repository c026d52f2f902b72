// The name and description of a network list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apiclient/pkg/networklists/links.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace networklists {

// Only UniqueID is used (the path).
struct GetNetworkListDescriptionRequest {
  std::string UniqueID;
  // Setting this or Description has no effect on the read: the operation has no body, and its path
  // takes UniqueID alone.
  std::string Name;
  std::string Description;

  // Fails on an empty UniqueID before a request is made.
  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetNetworkListDescriptionRequest, (UniqueID, "uniqueId"), (Name, "name"),
                   (Description, "description"))

struct GetNetworkListDescriptionResponse {
  // The read uses the same path as GetNetworkList, which is why the elements and links are here
  // too; ContractID and GroupID are not kept.
  std::string Name;
  std::string UniqueID;
  std::string Description;
  int64_t SyncPoint = 0;
  std::string Type;
  std::string NetworkListType;
  int64_t ElementCount = 0;
  bool ReadOnly = false;
  bool Shared = false;
  std::vector<std::string> List;
  ListLinks Links;
};
// Description is written even when empty, where GetNetworkListResponse leaves it out.
KORVEL_JSON_RECORD(GetNetworkListDescriptionResponse, (Name, "name"), (UniqueID, "uniqueId"),
                   (Description, "description"), (SyncPoint, "syncPoint"), (Type, "type"),
                   (NetworkListType, "networkListType"), (ElementCount, "elementCount"),
                   (ReadOnly, "readOnly"), (Shared, "shared"), (List, "list"), (Links, "links"))

struct UpdateNetworkListDescriptionRequest {
  std::string UniqueID;  // path
  std::string Name;
  std::string Description;

  // Checks the identifier alone. An empty Name or Description is not refused but sent as "".
  base::error Validate() const;
};
// With UniqueID skipped, the body is just the two texts, such as {"name":"B","description":"new"}.
KORVEL_JSON_RECORD(UpdateNetworkListDescriptionRequest, (UniqueID, "uniqueId", skip),
                   (Name, "name"), (Description, "description"))

// The answer carries nothing.
struct UpdateNetworkListDescriptionResponse {
  // Stays empty whatever the server sends, as the operation's decode hook, ignoreAnswer, does not
  // touch its output.
  std::string Empty;
};

}  // namespace networklists
