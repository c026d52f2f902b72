// The client of the network list API: lists of IP addresses or locations, their descriptions,
// their activation on the staging or production network, and the e-mail subscriptions to them.
#pragma once

#include <memory>

#include "apiclient/pkg/networklists/activations.h"
#include "apiclient/pkg/networklists/errors.h"
#include "apiclient/pkg/networklists/network_list.h"
#include "apiclient/pkg/networklists/network_list_description.h"
#include "apiclient/pkg/networklists/network_list_subscription.h"
#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/session/session.h"
#include "base/context/context.h"

namespace networklists {

// The operations, one row each, in the form that apiclient/pkg/operation/operation.h describes;
// every failure text is the operation's own. The hooks are the client's (client.cpp). Answers
// that carry nothing are never decoded: an accepted change is not failed by its answer's body.
// clang-format off
#define NETWORKLISTS_OPERATIONS(OP)                                                                \
  /* The activate request; CreateActivations then reads the status it started. */                  \
  OP(CreateActivations, CreateActivationsResponse, CreateActivationsRequest,                       \
    (.method = "POST", .path = "/network-list/v2/network-lists/%s/environments/%s/activate",       \
     .segments = {Segment<&R::UniqueID>, Segment<&R::Network>},                                    \
     .statuses = {200, 201, 202, 204}, .body = WholeBody<>,                                        \
     .buildFailed = "failed to create create activation request: %s",                              \
     .exchangeFailed = "create activation request failed: %s"))                                    \
  OP(CreateNetworkList, CreateNetworkListResponse, CreateNetworkListRequest,                       \
    (.method = "POST", .path = "/network-list/v2/network-lists",                                   \
     .statuses = {200, 201}, .body = WholeBody<>,                                                  \
     .buildFailed = "failed to create create networklist request: %s",                             \
     .exchangeFailed = "create networklistrequest failed: %s"))                                    \
  OP(GetActivation, GetActivationResponse, GetActivationRequest,                                   \
    (.method = "GET", .path = "/network-list/v2/activations/%s",                                   \
     .segments = {Segment<&R::ActivationID>},                                                      \
     .buildFailed = "failed to create getactivation request: %s",                                  \
     .exchangeFailed = "getactivation request failed: %s"))                                        \
  OP(GetActivations, GetActivationsResponse, GetActivationsRequest,                                \
    (.method = "GET", .path = "/network-list/v2/network-lists/%s/environments/%s/status",          \
     .segments = {Segment<&R::UniqueID>, Segment<&R::Network>},                                    \
     .buildFailed = "failed to create getactivations request: %s",                                 \
     .exchangeFailed = "getactivations request failed: %s"))                                       \
  OP(GetNetworkList, GetNetworkListResponse, GetNetworkListRequest,                                \
    (.method = "GET", .path = "/network-list/v2/network-lists/%s",                                 \
     .segments = {Segment<&R::UniqueID>},                                                          \
     .buildFailed = "failed to create getnetworklist request: %s",                                 \
     .exchangeFailed = "getnetworklist request failed: %s"))                                       \
  OP(GetNetworkListDescription, GetNetworkListDescriptionResponse,                                 \
     GetNetworkListDescriptionRequest,                                                             \
    (.method = "GET", .path = "/network-list/v2/network-lists/%s",                                 \
     .segments = {Segment<&R::UniqueID>},                                                          \
     .buildFailed = "failed to create getnetworklistdescription request: %s",                      \
     .exchangeFailed = "getnetworklistdescription  request failed: %s"))                           \
  OP(GetNetworkListSubscription, GetNetworkListSubscriptionResponse,                               \
     GetNetworkListSubscriptionRequest,                                                            \
    (.method = "GET", .path = "/network-list/v2/notifications/subscriptions",                      \
     .buildFailed = "failed to create getnetworklistsubscription request: %s",                     \
     .exchangeFailed = "getnetworklistsubscription  request failed: %s"))                          \
  /* The whole listing, then the exact name and type filters of the request. */                    \
  OP(GetNetworkLists, GetNetworkListsResponse, GetNetworkListsRequest,                             \
    (.method = "GET", .path = "/network-list/v2/network-lists",                                    \
     .after = AfterBy<&filterNetworkLists>,                                                        \
     .buildFailed = "failed to create getnetworklists request: %s",                                \
     .exchangeFailed = "getnetworklists request failed: %s"))                                      \
  OP(RemoveActivations, RemoveActivationsResponse, RemoveActivationsRequest,                       \
    (.method = "POST", .path = "/network-list/v2/network-lists/%s/environments/%s/deactivate",     \
     .segments = {Segment<&R::UniqueID>, Segment<&R::Network>},                                    \
     .statuses = {200, 201, 202, 204}, .body = WholeBody<>,                                        \
     .buildFailed = "failed to create remove activation request: %s",                              \
     .exchangeFailed = "remove activation request failed: %s"))                                    \
  OP(RemoveNetworkList, RemoveNetworkListResponse, RemoveNetworkListRequest,                       \
    (.method = "DELETE", .path = "/network-list/v2/network-lists/%s",                              \
     .segments = {Segment<&R::UniqueID>}, .statuses = {200, 204},                                  \
     .buildFailed = "failed to create RemoveNetworkList request: %s",                              \
     .exchangeFailed = "RemoveNetworkList request failed: %s",                                     \
     .pathFailed = "failed to parse url: %s"))                                                     \
  OP(RemoveNetworkListSubscription, RemoveNetworkListSubscriptionResponse,                         \
     RemoveNetworkListSubscriptionRequest,                                                         \
    (.method = "POST", .path = "/network-list/v2/notifications/unsubscribe",                       \
     .statuses = {200, 201, 204}, .lenientAnswer = true,                                           \
     .debugEntry = "UpdateNetworkListSubscription", .body = WholeBody<>,                           \
     .decode = DecodeBy<&ignoreAnswer<Out>>,                                                       \
     .buildFailed = "failed to create create NetworkListSubscriptionrequest: %s",                  \
     .exchangeFailed = "remove NetworkListSubscription request failed: %s"))                       \
  OP(UpdateNetworkList, UpdateNetworkListResponse, UpdateNetworkListRequest,                       \
    (.method = "PUT", .path = "/network-list/v2/network-lists/%s",                                 \
     .segments = {Segment<&R::UniqueID>}, .statuses = {200, 201}, .body = WholeBody<>,             \
     .buildFailed = "failed to create update NetworkListrequest: %s",                              \
     .exchangeFailed = "update NetworkList request failed: %s"))                                   \
  OP(UpdateNetworkListDescription, UpdateNetworkListDescriptionResponse,                           \
     UpdateNetworkListDescriptionRequest,                                                          \
    (.method = "PUT", .path = "/network-list/v2/network-lists/%s/details",                         \
     .segments = {Segment<&R::UniqueID>}, .statuses = {200, 201, 204}, .lenientAnswer = true,      \
     .body = WholeBody<>, .decode = DecodeBy<&ignoreAnswer<Out>>,                                  \
     .buildFailed = "failed to create create NetworkListDescriptionrequest: %s",                   \
     .exchangeFailed = "create NetworkListDescription request failed: %s"))                        \
  OP(UpdateNetworkListSubscription, UpdateNetworkListSubscriptionResponse,                         \
     UpdateNetworkListSubscriptionRequest,                                                         \
    (.method = "POST", .path = "/network-list/v2/notifications/subscribe",                         \
     .statuses = {200, 201, 204}, .lenientAnswer = true, .body = WholeBody<>,                      \
     .decode = DecodeBy<&ignoreAnswer<Out>>,                                                       \
     .buildFailed = "failed to create create NetworkListSubscriptionrequest: %s",                  \
     .exchangeFailed = "remove NetworkListSubscription request failed: %s"))
// clang-format on

// The operations in their slot order. Each takes the request by value (never changed) and
// returns the response or an error: a failed check wraps ErrStructValidation, a refused answer
// is the Error record itself, a request that cannot be built or sent has the operation's text.
class NTWRKLISTS {
 public:
  // Lets an implementation be destroyed through this interface, which is the type callers hold.
  virtual ~NTWRKLISTS() = default;

  // Expands to one virtual method for each row of the table. The same table yields the ops rows
  // and the overrides in client.cpp, so an operation is added, removed or moved in one place, and
  // moving a row moves its slot. The overrides take a context and an operation::Param of the
  // request and hand both to run(), which passes the row to the executor. CreateActivations has
  // its own run() overload, which sends the activate request and, if that is accepted, a status
  // read whose answer becomes the result.
  NETWORKLISTS_OPERATIONS(OPERATION_NAMED_VIRTUAL)
};

// A new client over the session; it keeps no other state.
std::shared_ptr<NTWRKLISTS> Client(std::shared_ptr<session::Session> sess);

}  // namespace networklists
