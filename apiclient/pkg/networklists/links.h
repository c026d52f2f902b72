// The link objects of the network list API's answers.
#pragma once

#include <optional>
#include <string>

#include "base/json/json.h"

namespace networklists {

// A link whose members are always written.
struct Link {
  std::string Href;
};
// No omitempty here, so a link the answer did not carry is still written, as {"href":""}.
KORVEL_JSON_RECORD(Link, (Href, "href"))

struct MethodLink {
  std::string Href;
  std::string Method;
};
// A default MethodLink is likewise written with both members as empty strings.
KORVEL_JSON_RECORD(MethodLink, (Href, "href"), (Method, "method"))

// A link of a listing, whose members are left out when empty.
struct LinkInfo {
  std::string Href;
  std::string Method;
};
// With omitempty on both members, a link that has just an Href is written without "method".
KORVEL_JSON_RECORD(LinkInfo, (Href, "href", omitempty), (Method, "method", omitempty))

struct ActivationLinks {
  // These links are held by value, so one that is missing from the answer reads as a link with an
  // empty Href, not as an absent one.
  MethodLink AppendItems;
  Link Retrieve;
  Link StatusInProduction;
  Link StatusInStaging;
  Link SyncPointHistory;
  MethodLink Update;
  // The one link that ActivationListLinks does not have.
  Link ActivationDetails;
};
KORVEL_JSON_RECORD(ActivationLinks, (AppendItems, "appendItems"), (Retrieve, "retrieve"),
                   (StatusInProduction, "statusInProduction"), (StatusInStaging, "statusInStaging"),
                   (SyncPointHistory, "syncPointHistory"), (Update, "update"),
                   (ActivationDetails, "activationDetails"))

struct ActivationListLinks {
  MethodLink AppendItems;
  Link Retrieve;
  Link StatusInProduction;
  Link StatusInStaging;
  Link SyncPointHistory;
  MethodLink Update;
};
KORVEL_JSON_RECORD(ActivationListLinks, (AppendItems, "appendItems"), (Retrieve, "retrieve"),
                   (StatusInProduction, "statusInProduction"), (StatusInStaging, "statusInStaging"),
                   (SyncPointHistory, "syncPointHistory"), (Update, "update"))

struct ListLinks {
  // The links that change something carry a Method next to the Href; Retrieve and the two status
  // links are plain Link values.
  MethodLink ActivateInProduction;
  MethodLink ActivateInStaging;
  MethodLink AppendItems;
  Link Retrieve;
  Link StatusInProduction;
  Link StatusInStaging;
  MethodLink Update;
};
// None of these is omitempty, so a record decoded without links is written back with all seven
// present and empty.
KORVEL_JSON_RECORD(ListLinks, (ActivateInProduction, "activateInProduction"),
                   (ActivateInStaging, "activateInStaging"), (AppendItems, "appendItems"),
                   (Retrieve, "retrieve"), (StatusInProduction, "statusInProduction"),
                   (StatusInStaging, "statusInStaging"), (Update, "update"))

struct CollectionLinks {
  MethodLink Create;
};
KORVEL_JSON_RECORD(CollectionLinks, (Create, "create"))

struct NetworkListsResponseLinks {
  // Optional, so a listing without a create link can be told from one whose link is empty. Test it
  // before reading through it.
  std::optional<LinkInfo> Create;
};
KORVEL_JSON_RECORD(NetworkListsResponseLinks, (Create, "create", omitempty))

struct NetworkListsLinks {
  // The same seven links as ListLinks, each optional here: check a link before use, as a listing
  // element may lack it.
  std::optional<LinkInfo> ActivateInProduction;
  std::optional<LinkInfo> ActivateInStaging;
  std::optional<LinkInfo> AppendItems;
  std::optional<LinkInfo> Retrieve;
  std::optional<LinkInfo> StatusInProduction;
  std::optional<LinkInfo> StatusInStaging;
  std::optional<LinkInfo> Update;
};
// The JSON names must stay equal to those of ListLinks; the difference is omitempty, which leaves
// an unset link out instead of writing it empty.
KORVEL_JSON_RECORD(NetworkListsLinks, (ActivateInProduction, "activateInProduction", omitempty),
                   (ActivateInStaging, "activateInStaging", omitempty),
                   (AppendItems, "appendItems", omitempty), (Retrieve, "retrieve", omitempty),
                   (StatusInProduction, "statusInProduction", omitempty),
                   (StatusInStaging, "statusInStaging", omitempty), (Update, "update", omitempty))

}  // namespace networklists
