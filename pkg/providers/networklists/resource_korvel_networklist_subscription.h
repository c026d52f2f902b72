// The resource korvel_networklist_subscription: e-mail recipients subscribed to the
// notifications of network lists.
#pragma once

#include <string>
#include <vector>

namespace providers::networklists {

// "<SHA-1 of the recipients joined by a blank>:<SHA-1 of the list identifiers joined the same
// way>", from the configuration alone: order counts.
std::string subscriptionID(const std::vector<std::string>& recipients,
                           const std::vector<std::string>& lists);

// What a change takes away: (recipients no longer configured × the old lists) and (the
// recipients kept × the lists no longer configured), as the unsubscribe requests to send.
struct Unsubscribe {
  std::vector<std::string> recipients;
  std::vector<std::string> lists;
};
std::vector<Unsubscribe> removedSubscriptions(const std::vector<std::string>& oldRecipients,
                                              const std::vector<std::string>& oldLists,
                                              const std::vector<std::string>& newRecipients,
                                              const std::vector<std::string>& newLists);

}  // namespace providers::networklists
