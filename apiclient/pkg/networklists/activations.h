// Activations of a network list on the staging or production network.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apiclient/pkg/networklists/links.h"
#include "base/errors/errors.h"
#include "base/json/json.h"
#include "base/time/time.h"

namespace networklists {

// Field order matters to callers that use designated initializers, which must follow the order of
// declaration.
struct CreateActivationsRequest {
  std::string UniqueID;  // path
  std::string Action;
  std::string Network;  // also the path's network
  std::string Comments;
  std::vector<std::string> NotificationRecipients;
};
// The skipped fields stay out of the JSON, which holds network, comments and
// notificationRecipients. None of these is marked omitempty, so an empty comment is still written.
KORVEL_JSON_RECORD(CreateActivationsRequest, (UniqueID, "uniqueId", skip), (Action, "action", skip),
                   (Network, "network"), (Comments, "comments"),
                   (NotificationRecipients, "notificationRecipients"))

struct RemoveActivationsRequest {
  std::string UniqueID;  // path
  // Skipped in the JSON like UniqueID, so the body alone does not tell which activation is meant.
  int64_t ActivationID = 0;
  std::string Action;
  std::string Network;  // also the path's network
  std::string Comments;
  std::vector<std::string> NotificationRecipients;
};
// Unlike in CreateActivationsRequest, action is part of the JSON here, so the two mappings cannot
// be merged without changing one of the bodies.
KORVEL_JSON_RECORD(RemoveActivationsRequest, (UniqueID, "uniqueId", skip),
                   (ActivationID, "activationId", skip), (Action, "action"), (Network, "network"),
                   (Comments, "comments"), (NotificationRecipients, "notificationRecipients"))

struct GetActivationsRequest {
  std::string UniqueID;
  std::string Action;
  std::string Network;
  // Zero when not set, so an unset ID and an explicit 0 cannot be told apart.
  int64_t ActivationID = 0;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetActivationsRequest, (UniqueID, "uniqueId", skip), (Action, "action", skip),
                   (Network, "network"), (ActivationID, "activationId"))

struct GetActivationRequest {
  int64_t ActivationID = 0;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetActivationRequest, (ActivationID, "activationId"))

// The status of a list's activation on one network.
struct CreateActivationsResponse {
  int64_t ActivationID = 0;
  std::string ActivationComments;
  std::string ActivationStatus;
  int64_t SyncPoint = 0;
  std::string UniqueID;
  bool Fast = false;
  int64_t DispatchCount = 0;
  ActivationLinks Links;
};
// This mapping also serves the answers to get and remove, which are aliases of the same type: a
// field or key changed here changes all three, and functions cannot be overloaded on them.
KORVEL_JSON_RECORD(CreateActivationsResponse, (ActivationID, "activationId"),
                   (ActivationComments, "activationComments"),
                   (ActivationStatus, "activationStatus"), (SyncPoint, "syncPoint"),
                   (UniqueID, "uniqueId"), (Fast, "fast"), (DispatchCount, "dispatchCount"),
                   (Links, "links"))
using GetActivationsResponse = CreateActivationsResponse;
using RemoveActivationsResponse = CreateActivationsResponse;

// The list as an activation reports it.
struct ActivationNetworkList {
  std::string ActivationComments;
  std::string ActivationStatus;
  // A different links type from the one in CreateActivationsResponse, although both use the key
  // "links".
  ActivationListLinks Links;
  int64_t SyncPoint = 0;
  std::string UniqueID;
};
KORVEL_JSON_RECORD(ActivationNetworkList, (ActivationComments, "activationComments"),
                   (ActivationStatus, "activationStatus"), (Links, "links"),
                   (SyncPoint, "syncPoint"), (UniqueID, "uniqueId"))

struct GetActivationResponse {
  int64_t ActivationID = 0;
  base::time::Time CreateDate;
  std::string CreatedBy;
  std::string Environment;
  bool Fast = false;
  // Read from the key "status", while the field of the same name inside NetworkList is read from
  // "activationStatus".
  std::string ActivationStatus;
  // Held by value, so there is no null state: a missing list and one with only empty fields look
  // the same to a caller.
  ActivationNetworkList NetworkList;
};
KORVEL_JSON_RECORD(GetActivationResponse, (ActivationID, "activationId"),
                   (CreateDate, "createDate"), (CreatedBy, "createdBy"),
                   (Environment, "environment"), (Fast, "fast"), (ActivationStatus, "status"),
                   (NetworkList, "networkList"))

}  // namespace networklists
