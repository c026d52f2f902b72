// The IP/geo firewall settings of a security policy: the blocked geographic and IP network
// lists, the IP lists always allowed, and the firewall's mode (sent as given). The switch that
// turns the firewall on is a protection switch, not part of these settings.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

struct IPGeoNetworkLists {
  std::vector<std::string> NetworkList;
};
KORVEL_JSON_RECORD(IPGeoNetworkLists, (NetworkList, "networkList", omitempty))

// "blockedIPNetworkLists" names the geographic lists here and the IP lists in IPGeoIPControls.
struct IPGeoGeoControls {
  std::optional<IPGeoNetworkLists> BlockedIPNetworkLists;
};
KORVEL_JSON_RECORD(IPGeoGeoControls, (BlockedIPNetworkLists, "blockedIPNetworkLists", omitempty))

struct IPGeoIPControls {
  std::optional<IPGeoNetworkLists> AllowedIPNetworkLists;
  std::optional<IPGeoNetworkLists> BlockedIPNetworkLists;
};
KORVEL_JSON_RECORD(IPGeoIPControls, (AllowedIPNetworkLists, "allowedIPNetworkLists", omitempty),
                   (BlockedIPNetworkLists, "blockedIPNetworkLists", omitempty))

struct IPGeoFirewall {
  std::string Block;
  std::optional<IPGeoGeoControls> GeoControls;
  std::optional<IPGeoIPControls> IPControls;
};
struct GetIPGeoResponse : IPGeoFirewall {};
struct UpdateIPGeoResponse : IPGeoFirewall {};
#define APPSEC_IP_GEO_FIELDS \
  (Block, "block"), (GeoControls, "geoControls", omitempty), (IPControls, "ipControls", omitempty)
KORVEL_JSON_RECORD(IPGeoFirewall, APPSEC_IP_GEO_FIELDS)
KORVEL_JSON_RECORD(GetIPGeoResponse, APPSEC_IP_GEO_FIELDS)
KORVEL_JSON_RECORD(UpdateIPGeoResponse, APPSEC_IP_GEO_FIELDS)

struct GetIPGeoRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;

  base::error Validate() const;
};

struct UpdateIPGeoRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Block;
  std::optional<IPGeoGeoControls> GeoControls;
  std::optional<IPGeoIPControls> IPControls;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateIPGeoRequest, (ConfigID, "ConfigID", skip), (Version, "Version", skip),
                   (PolicyID, "PolicyID", skip), APPSEC_IP_GEO_FIELDS)

}  // namespace appsec
