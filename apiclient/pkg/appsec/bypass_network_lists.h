// The bypass network lists of a security policy. The update's answer does not mirror its
// request: it comes back in the shape of the IP/geo firewall.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

struct GetQELBypassNetworkListsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;

  base::error Validate() const;
};

struct NetworkList {
  std::string Name;
  std::string ID;
};
KORVEL_JSON_RECORD(NetworkList, (Name, "name"), (ID, "id"))

struct GetQELBypassNetworkListsResponse {
  std::vector<NetworkList> NetworkLists;
};
KORVEL_JSON_RECORD(GetQELBypassNetworkListsResponse, (NetworkLists, "networkLists"))

// The body carries the policy beside the lists; an absent list is written as null, an empty
// one as [] (the removal sends an empty one).
struct UpdateQELBypassNetworkListsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::optional<std::vector<std::string>> NetworkLists;

  base::error Validate() const;
};
struct RemoveQELBypassNetworkListsRequest : UpdateQELBypassNetworkListsRequest {};
#define APPSEC_BYPASS_NETWORK_LISTS_FIELDS                                          \
  (ConfigID, "ConfigID", skip), (Version, "Version", skip), (PolicyID, "policyId"), \
      (NetworkLists, "networkLists")
KORVEL_JSON_RECORD(UpdateQELBypassNetworkListsRequest, APPSEC_BYPASS_NETWORK_LISTS_FIELDS)
KORVEL_JSON_RECORD(RemoveQELBypassNetworkListsRequest, APPSEC_BYPASS_NETWORK_LISTS_FIELDS)

struct IPNetworkListsList {
  std::vector<std::string> NetworkList;
};
KORVEL_JSON_RECORD(IPNetworkListsList, (NetworkList, "networkList"))

// The geographic lists stand under "networkList", nesting that key inside another.
struct GeoControlsList {
  IPNetworkListsList BlockedIPNetworkLists;
};
KORVEL_JSON_RECORD(GeoControlsList, (BlockedIPNetworkLists, "networkList"))

struct IPControlsLists {
  IPNetworkListsList AllowedIPNetworkLists;
  IPNetworkListsList BlockedIPNetworkLists;
};
KORVEL_JSON_RECORD(IPControlsLists, (AllowedIPNetworkLists, "allowedIPNetworkLists"),
                   (BlockedIPNetworkLists, "blockedIPNetworkLists"))

struct UpdateQELBypassNetworkListsResponse {
  std::string Block;
  GeoControlsList GeoControls;
  IPControlsLists IPControls;
};
KORVEL_JSON_RECORD(UpdateQELBypassNetworkListsResponse, (Block, "block"),
                   (GeoControls, "geoControls"), (IPControls, "ipControls"))

struct RemoveQELBypassNetworkListsResponse {
  std::vector<std::string> NetworkLists;
};
KORVEL_JSON_RECORD(RemoveQELBypassNetworkListsResponse, (NetworkLists, "networkLists"))

}  // namespace appsec
