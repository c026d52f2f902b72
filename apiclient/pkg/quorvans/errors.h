// The API's problem-details record and the package's fixed errors of kind.
#pragma once

#include <cstdint>
#include <string>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace quorvans {

struct Additional {
  std::string RequestID;
};
KORVEL_JSON_RECORD(Additional, (RequestID, "requestId", omitempty))

// An answer the operation did not expect. Status is the body's own "status"; the HTTP status
// only when the body could not be read or decoded.
class Error : public base::ErrorValue {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  int64_t Status = 0;
  std::string ErrorCode;
  std::string Method;
  std::string ServerIP;
  std::string ClientIP;
  std::string RequestID;
  std::string RequestTime;
  std::string AuthzRealm;
  Additional AdditionalDetail;
  // The answer's HTTP status; not part of the record's text.
  int64_t HTTPStatus = 0;

  // "API error: ", a line break and the record as JSON indented with one tab per level.
  std::string Text() const override;
  // ErrNotFound: a 404 with "ZOQ_9000"; the two deactivation kinds by their codes alone;
  // another Error of the same status and text.
  bool Matches(const base::error& target) const override;
};
KORVEL_JSON_RECORD(Error, (Type, "type", omitempty), (Title, "title", omitempty),
                   (Detail, "detail", omitempty), (Instance, "instance", omitempty),
                   (Status, "status", omitempty), (ErrorCode, "errorCode", omitempty),
                   (Method, "method", omitempty), (ServerIP, "serverIp", omitempty),
                   (ClientIP, "clientIp", omitempty), (RequestID, "requestId", omitempty),
                   (RequestTime, "requestTime", omitempty), (AuthzRealm, "authzRealm", omitempty),
                   (AdditionalDetail, "additionalDetail"), (HTTPStatus, "httpStatus", skip))

extern const base::error ErrStructValidation;         // "struct validation"
extern const base::error ErrNotFound;                 // "specified ostraKV resource does not exist"
extern const base::error ErrVersionBeingDeactivated;  // "version is being deactivated"
extern const base::error ErrVersionAlreadyDeactivated;  // "version is already deactivated"

}  // namespace quorvans
