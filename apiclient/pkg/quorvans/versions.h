// Versions of a quorvan, their code bundles and the platform's validation of a bundle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace quorvans {

struct QuorvanVersion {
  int64_t QuorvanID = 0;
  std::string Version;
  std::string AccountID;
  std::string Checksum;
  int64_t SequenceNumber = 0;
  std::string CreatedBy;
  std::string CreatedTime;
};
KORVEL_JSON_RECORD(QuorvanVersion, (QuorvanID, "quorvanId"), (Version, "version"),
                   (AccountID, "accountId"), (Checksum, "checksum"),
                   (SequenceNumber, "sequenceNumber"), (CreatedBy, "createdBy"),
                   (CreatedTime, "createdTime"))

struct ListQuorvanVersionsResponse {
  std::vector<QuorvanVersion> QuorvanVersions;
};
KORVEL_JSON_RECORD(ListQuorvanVersionsResponse, (QuorvanVersions, "versions"))

// A code bundle (a gzip-compressed tar archive) as opaque bytes; no bytes at all (null) is a
// bundle without a stream. Shared, so that a large bundle is never copied on its way.
struct Bundle {
  std::shared_ptr<const std::string> Reader;
};

struct GetQuorvanVersionRequest {
  int64_t QuorvanID = 0;
  std::string Version;

  base::error Validate() const;
};
struct GetQuorvanVersionContentRequest {
  int64_t QuorvanID = 0;
  std::string Version;

  base::error Validate() const;
};
struct DeleteQuorvanVersionRequest {
  int64_t QuorvanID = 0;
  std::string Version;

  base::error Validate() const;
};
struct ListQuorvanVersionsRequest {
  int64_t QuorvanID = 0;

  base::error Validate() const;
};
struct CreateQuorvanVersionRequest {
  int64_t QuorvanID = 0;
  quorvans::Bundle ContentBundle;

  base::error Validate() const;
};
struct ValidateBundleRequest {
  quorvans::Bundle Bundle;

  base::error Validate() const;
};

struct ValidationIssue {
  std::string Type;
  std::string Message;
};
KORVEL_JSON_RECORD(ValidationIssue, (Type, "type"), (Message, "message"))

struct ValidateBundleResponse {
  std::vector<ValidationIssue> Errors;
  std::vector<ValidationIssue> Warnings;
};
KORVEL_JSON_RECORD(ValidateBundleResponse, (Errors, "errors"), (Warnings, "warnings"))

}  // namespace quorvans
