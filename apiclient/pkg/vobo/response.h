// The envelope that several answers of the property API share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apiclient/pkg/vobo/errors.h"

namespace vobo {

// Records derive from it (Go's embedded struct) and list its members in their own tables,
// since an answer's own "etag" takes the place of the envelope's.
struct Response {
  std::string AccountID;
  std::string ContractID;
  std::string GroupID;
  std::string Etag;
  // Rule errors and warnings; an entry may be null.
  std::vector<std::shared_ptr<Error>> Errors;
  std::vector<std::shared_ptr<Error>> Warnings;
};

// The envelope's members, for the tables of the records that derive from it.
#define VOBO_RESPONSE_IDS                                                     \
  (AccountID, "accountId", omitempty), (ContractID, "contractId", omitempty), \
      (GroupID, "groupId", omitempty)
#define VOBO_RESPONSE_PROBLEMS (Errors, "errors", omitempty), (Warnings, "warnings", omitempty)
#define VOBO_RESPONSE_FIELDS VOBO_RESPONSE_IDS, (Etag, "etag", omitempty), VOBO_RESPONSE_PROBLEMS

KORVEL_JSON_RECORD(Response, VOBO_RESPONSE_FIELDS)

}  // namespace vobo
