// E-mail notification subscriptions to network lists.
#pragma once

#include <string>
#include <vector>

#include "apiclient/pkg/networklists/links.h"
#include "apiclient/pkg/networklists/network_list.h"
#include "base/json/json.h"

namespace networklists {

// Not sent: the listing of subscriptions takes no parameters.
struct GetNetworkListSubscriptionRequest {
  std::vector<std::string> Recipients;
  std::vector<std::string> UniqueIds;
};

using GetNetworkListSubscriptionResponse = UpdateNetworkListResponse;

struct UpdateNetworkListSubscriptionRequest {
  std::vector<std::string> Recipients;
  std::vector<std::string> UniqueIds;
};
KORVEL_JSON_RECORD(UpdateNetworkListSubscriptionRequest, (Recipients, "recipients"),
                   (UniqueIds, "uniqueIds"))
using RemoveNetworkListSubscriptionRequest = UpdateNetworkListSubscriptionRequest;

// The answers carry nothing.
struct UpdateNetworkListSubscriptionResponse {
  std::string Empty;
};
using RemoveNetworkListSubscriptionResponse = UpdateNetworkListSubscriptionResponse;

}  // namespace networklists
