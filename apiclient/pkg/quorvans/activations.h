// Activations and deactivations of versions on the two networks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace quorvans {

// "STAGING" or "PRODUCTION", in capitals.
using ActivationNetwork = std::string;
inline constexpr char ActivationNetworkStaging[] = "STAGING";
inline constexpr char ActivationNetworkProduction[] = "PRODUCTION";

struct Activation {
  std::string AccountID;
  int64_t ActivationID = 0;
  std::string CreatedBy;
  std::string CreatedTime;
  int64_t QuorvanID = 0;
  std::string LastModifiedTime;
  std::string Network;
  std::string Status;
  std::string Version;
};
KORVEL_JSON_RECORD(Activation, (AccountID, "accountId"), (ActivationID, "activationId"),
                   (CreatedBy, "createdBy"), (CreatedTime, "createdTime"), (QuorvanID, "quorvanId"),
                   (LastModifiedTime, "lastModifiedTime"), (Network, "network"), (Status, "status"),
                   (Version, "version"))

struct Deactivation {
  int64_t QuorvanID = 0;
  std::string Version;
  int64_t DeactivationID = 0;
  std::string AccountID;
  std::string Status;
  ActivationNetwork Network;
  std::string Note;
  std::string CreatedBy;
  std::string CreatedTime;
  std::string LastModifiedTime;
};
KORVEL_JSON_RECORD(Deactivation, (QuorvanID, "quorvanId"), (Version, "version"),
                   (DeactivationID, "deactivationId"), (AccountID, "accountId"), (Status, "status"),
                   (Network, "network"), (Note, "note", omitempty), (CreatedBy, "createdBy"),
                   (CreatedTime, "createdTime"), (LastModifiedTime, "lastModifiedTime"))

struct ListActivationsResponse {
  std::vector<Activation> Activations;
};
KORVEL_JSON_RECORD(ListActivationsResponse, (Activations, "activations"))

struct ListDeactivationsResponse {
  std::vector<Deactivation> Deactivations;
};
KORVEL_JSON_RECORD(ListDeactivationsResponse, (Deactivations, "deactivations"))

struct ActivateVersion {
  ActivationNetwork Network;
  std::string Version;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(ActivateVersion, (Network, "network"), (Version, "version"))

struct ActivateVersionRequest {
  int64_t QuorvanID = 0;
  quorvans::ActivateVersion ActivateVersion;

  base::error Validate() const;
};

struct DeactivateVersion {
  ActivationNetwork Network;
  std::string Note;
  std::string Version;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(DeactivateVersion, (Network, "network"), (Note, "note", omitempty),
                   (Version, "version"))

struct DeactivateVersionRequest {
  int64_t QuorvanID = 0;
  quorvans::DeactivateVersion DeactivateVersion;

  base::error Validate() const;
};

// An empty Version lists every version's.
struct ListActivationsRequest {
  int64_t QuorvanID = 0;
  std::string Version;

  base::error Validate() const;
};
struct ListDeactivationsRequest {
  int64_t QuorvanID = 0;
  std::string Version;

  base::error Validate() const;
};
struct GetActivationRequest {
  int64_t QuorvanID = 0;
  int64_t ActivationID = 0;

  base::error Validate() const;
};
struct CancelActivationRequest {
  int64_t QuorvanID = 0;
  int64_t ActivationID = 0;

  base::error Validate() const;
};
struct GetDeactivationRequest {
  int64_t QuorvanID = 0;
  int64_t DeactivationID = 0;

  base::error Validate() const;
};

}  // namespace quorvans
