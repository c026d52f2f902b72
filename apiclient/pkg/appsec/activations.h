// Records of the activations and activation history.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// A network's name and an activation request's state, as the API writes them.
using NetworkValue = std::string;
using StatusValue = std::string;

// A configuration version to activate.
struct ActivationConfig {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
};
KORVEL_JSON_RECORD(ActivationConfig, (ConfigID, "configId"), (ConfigVersion, "configVersion"))

struct CreateActivationsRequest {
  std::string Action;
  std::string Network;
  std::string Note;
  // An unset list and an empty one differ on the wire: the key has no omitempty, so unset is
  // written as null and a set but empty list as [].
  std::optional<std::vector<std::string>> NotificationEmails;
  std::optional<std::vector<ActivationConfig>> ActivationConfigs;
};
KORVEL_JSON_RECORD(CreateActivationsRequest, (Action, "action"), (Network, "network"),
                   (Note, "note"), (NotificationEmails, "notificationEmails"),
                   (ActivationConfigs, "activationConfigs"))

struct RemoveActivationsRequest {
  // The record entry marks this member skip, so two requests that differ just here send the same
  // path and the same body.
  int64_t ActivationID = 0;  // not used by the operation
  std::string Action;
  std::string Network;
  std::string Note;
  std::optional<std::vector<std::string>> NotificationEmails;
  std::optional<std::vector<ActivationConfig>> ActivationConfigs;
};
KORVEL_JSON_RECORD(RemoveActivationsRequest, (ActivationID, "ActivationID", skip),
                   (Action, "action"), (Network, "network"), (Note, "note"),
                   (NotificationEmails, "notificationEmails"),
                   (ActivationConfigs, "activationConfigs"))

// A configuration version of an activation request, as the API reports it.
struct ActivationConfigState {
  int64_t ConfigID = 0;
  std::string ConfigName;
  int64_t ConfigVersion = 0;
  int64_t PreviousConfigVersion = 0;
};
KORVEL_JSON_RECORD(ActivationConfigState, (ConfigID, "configId"), (ConfigName, "configName"),
                   (ConfigVersion, "configVersion"),
                   (PreviousConfigVersion, "previousConfigVersion"))

// The state of one activation request.
struct CreateActivationsResponse {
  int64_t DispatchCount = 0;
  // Zero stands for an answer that named no activation. CreateActivations tests for it before its
  // follow-up read, so a default other than 0 would send it to read an activation that does not
  // exist.
  int64_t ActivationID = 0;
  std::string Action;
  StatusValue Status;
  NetworkValue Network;
  std::string Estimate;
  std::string CreatedBy;
  base::time::Time CreateDate;
  std::vector<ActivationConfigState> ActivationConfigs;
};
// CreateActivations decodes two answers into one such record. A key missing from the second answer
// leaves the first answer's value in place, while a list that is present replaces the old one
// whole.
KORVEL_JSON_RECORD(CreateActivationsResponse, (DispatchCount, "dispatchCount"),
                   (ActivationID, "activationId"), (Action, "action"), (Status, "status"),
                   (Network, "network"), (Estimate, "estimate"), (CreatedBy, "createdBy"),
                   (CreateDate, "createDate"), (ActivationConfigs, "activationConfigs"))
using GetActivationsResponse = CreateActivationsResponse;
using RemoveActivationsResponse = CreateActivationsResponse;

struct GetActivationsRequest {
  // The identifier fills the %s of the path. Validate refuses 0 as blank, so a default-constructed
  // request is stopped with an error.
  int64_t ActivationID = 0;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetActivationsRequest, (ActivationID, "activationId"))

struct GetActivationHistoryRequest {
  // Required like the activation's identifier: 0 counts as blank and is reported under the key
  // configId.
  int64_t ConfigID = 0;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetActivationHistoryRequest, (ConfigID, "configId"))

// One entry of a configuration's activation history.
struct Activation {
  int64_t ActivationID = 0;
  int64_t Version = 0;
  std::string Status;
  std::string Network;
  std::string ActivatedBy;
  base::time::Time ActivationDate;
  std::string Notes;
  std::vector<std::string> NotificationEmails;
};
// The key Network is capitalised, unlike its neighbours, and is written that way. Decoding takes
// "network" as well, so both spellings fill the member.
KORVEL_JSON_RECORD(Activation, (ActivationID, "activationId"), (Version, "version"),
                   (Status, "status"), (Network, "Network"), (ActivatedBy, "activatedBy"),
                   (ActivationDate, "activationDate"), (Notes, "notes"),
                   (NotificationEmails, "notificationEmails"))

struct GetActivationHistoryResponse {
  int64_t ConfigID = 0;
  std::vector<Activation> ActivationHistory;
};
// With omitempty an empty history drops its key: a record holding just ConfigID 7 is written as
// {"configId":7}.
KORVEL_JSON_RECORD(GetActivationHistoryResponse, (ConfigID, "configId"),
                   (ActivationHistory, "activationHistory", omitempty))

}  // namespace appsec
