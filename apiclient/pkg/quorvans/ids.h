// Quorvan identifiers: the functions themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace quorvans {

struct QuorvanID {
  int64_t QuorvanID = 0;
  std::string Name;
  std::string AccountID;
  int64_t GroupID = 0;
  int64_t ResourceTierID = 0;
  int64_t SourceQuorvanID = 0;
  std::string CreatedBy;
  std::string CreatedTime;
  std::string LastModifiedBy;
  std::string LastModifiedTime;
};
KORVEL_JSON_RECORD(QuorvanID, (QuorvanID, "quorvanId"), (Name, "name"), (AccountID, "accountId"),
                   (GroupID, "groupId"), (ResourceTierID, "resourceTierId"),
                   (SourceQuorvanID, "sourceQuorvanId", omitempty), (CreatedBy, "createdBy"),
                   (CreatedTime, "createdTime"), (LastModifiedBy, "lastModifiedBy"),
                   (LastModifiedTime, "lastModifiedTime"))

// The body of an update and of a clone.
struct QuorvanIDBodyRequest {
  std::string Name;
  int64_t GroupID = 0;
  int64_t ResourceTierID = 0;
};
KORVEL_JSON_RECORD(QuorvanIDBodyRequest, (Name, "name"), (GroupID, "groupId"),
                   (ResourceTierID, "resourceTierId"))

struct CreateQuorvanIDRequest {
  std::string Name;
  int64_t GroupID = 0;
  int64_t ResourceTierID = 0;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(CreateQuorvanIDRequest, (Name, "name"), (GroupID, "groupId"),
                   (ResourceTierID, "resourceTierId"))

struct UpdateQuorvanIDRequest : QuorvanIDBodyRequest {
  int64_t QuorvanID = 0;

  base::error Validate() const;
};

struct CloneQuorvanIDRequest : QuorvanIDBodyRequest {
  int64_t QuorvanID = 0;

  base::error Validate() const;
};

struct GetQuorvanIDRequest {
  int64_t QuorvanID = 0;

  base::error Validate() const;
};

struct DeleteQuorvanIDRequest {
  int64_t QuorvanID = 0;

  base::error Validate() const;
};

// 0 leaves a filter out.
struct ListQuorvansIDRequest {
  int64_t GroupID = 0;
  int64_t ResourceTierID = 0;
};

struct ListQuorvansIDResponse {
  std::vector<QuorvanID> Quorvans;
};
KORVEL_JSON_RECORD(ListQuorvansIDResponse, (Quorvans, "quorvanIds"))

}  // namespace quorvans
