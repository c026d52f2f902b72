// The client of the edge hostname API (jelo): changes to an edge hostname as a JSON Patch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/session/session.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace jelo {

// The operations, one row each, in the form that apiclient/pkg/operation/operation.h describes.
// clang-format off
#define JELO_OPERATIONS(OP)                                                                        \
  /* PATCH of one edge hostname, accepted with 202; a patch is always a list, [] when it    */     \
  /* holds no operation. The platform has applied an accepted change: an answer that does   */     \
  /* not decode is logged and the response left as far as it decoded.                       */    \
  OP(UpdateEdgeHostname, UpdateEdgeHostnameResponse, UpdateEdgeHostnameRequest,                    \
     ErrUpdateEdgeHostname, "update edge hostname",                                                \
    (.method = "PATCH",                                                                            \
     .path = "/jelo/v1/dns-zones/%s/edge-hostnames/%s",                                            \
     .segments = {Segment<&R::DNSZone>, Segment<&R::RecordName>},                                  \
     .query = {QueryIfSet<&R::StatusUpdateEmail>("statusUpdateEmail"),                             \
               QueryIfSet<&R::Comments>("comments")},                                              \
     .statuses = {202}, .contentType = JSONPatchContentType, .lenientAnswer = true,               \
     .body = ListBody<&R::Body>))
// clang-format on

// The API's problem-details body.
class Error : public base::ErrorValue {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  int64_t Status = 0;
  base::json::RawMessage Errors;

  // "API error: ", a line break and the record as JSON indented with one tab per level.
  std::string Text() const override;
  // Another Error of the same status and text.
  bool Matches(const base::error& target) const override;
};
KORVEL_JSON_RECORD(Error, (Type, "type"), (Title, "title", omitempty), (Detail, "detail"),
                   (Instance, "instance", omitempty), (Status, "status", omitempty),
                   (Errors, "errors", omitempty))

extern const base::error ErrStructValidation;  // "struct validation"
// The operations' own fixed errors.
JELO_OPERATIONS(OPERATION_ERROR_DECLARE)

// One JSON Patch operation.
struct UpdateEdgeHostnameRequestBody {
  std::string Op;
  std::string Path;
  std::string Value;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateEdgeHostnameRequestBody, (Op, "op"), (Path, "path"), (Value, "value"))

struct UpdateEdgeHostnameRequest {
  std::string DNSZone;
  std::string RecordName;
  // Addresses told about the change; sent joined by ",".
  std::vector<std::string> StatusUpdateEmail;
  std::string Comments;
  std::vector<UpdateEdgeHostnameRequestBody> Body;

  base::error Validate() const;
};

struct UpdateEdgeHostnameResponse {
  std::string Action;
  std::string ChangeID;
  std::string Status;
  std::string StatusMessage;
  std::string StatusUpdateDate;
  std::string SubmitDate;
};
// The platform sends changeId as a number as well as a text.
KORVEL_JSON_RECORD(UpdateEdgeHostnameResponse, (Action, "action"),
                   (ChangeID, "changeId",
                    with<&base::json::EncodeTextOrNumber, &base::json::DecodeTextOrNumber>),
                   (Status, "status"), (StatusMessage, "statusMessage", omitempty),
                   (StatusUpdateDate, "statusUpdateDate", omitempty),
                   (SubmitDate, "submitDate", omitempty))

inline constexpr char PatchOpReplace[] = "replace";
inline constexpr char PatchPathTTL[] = "/ttl";
inline constexpr char PatchPathIPVersionBehavior[] = "/ipVersionBehavior";
inline constexpr char JSONPatchContentType[] = "application/json-patch+json";

class JELO {
 public:
  virtual ~JELO() = default;

  JELO_OPERATIONS(OPERATION_VIRTUAL)
};

std::shared_ptr<JELO> Client(std::shared_ptr<session::Session> sess);

}  // namespace jelo
