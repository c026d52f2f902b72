// Reading and writing a property version's rule tree.
#pragma once

#include <string>

#include "apiclient/pkg/vobo/response.h"
#include "apiclient/pkg/vobo/rules.h"
#include "base/errors/errors.h"

namespace vobo {

struct GetRuleTreeRequest {
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string ContractID;
  std::string GroupID;
  // Empty, "fast" or "full".
  std::string ValidateMode;
  bool ValidateRules = false;
  // Empty (the stored format), "latest" or vYYYY-MM-DD.
  std::string RuleFormat;

  base::error Validate() const;
};

// The envelope's "etag" gives way to the tree's own.
struct GetRuleTreeResponse : Response {
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string Etag;
  std::string RuleFormat;
  vobo::Rules Rules;
  std::string Comments;
};
KORVEL_JSON_RECORD(GetRuleTreeResponse, VOBO_RESPONSE_IDS, VOBO_RESPONSE_PROBLEMS,
                   (PropertyID, "propertyId"), (PropertyVersion, "propertyVersion"), (Etag, "etag"),
                   (RuleFormat, "ruleFormat"), (Rules, "rules"), (Comments, "comments", omitempty))

struct UpdateRulesRequest {
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string ContractID;
  bool DryRun = false;
  std::string GroupID;
  std::string ValidateMode;
  bool ValidateRules = false;
  RulesUpdate Rules;

  base::error Validate() const;
};

struct UpdateRulesResponse {
  std::string AccountID;
  std::string ContractID;
  std::string Comments;
  std::string GroupID;
  std::string PropertyID;
  int64_t PropertyVersion = 0;
  std::string Etag;
  std::string RuleFormat;
  vobo::Rules Rules;
  std::vector<std::shared_ptr<Error>> Errors;
  std::vector<std::shared_ptr<Error>> Warnings;
};
KORVEL_JSON_RECORD(UpdateRulesResponse, (AccountID, "accountId"), (ContractID, "contractId"),
                   (Comments, "comments", omitempty), (GroupID, "groupId"),
                   (PropertyID, "propertyId"), (PropertyVersion, "propertyVersion"), (Etag, "etag"),
                   (RuleFormat, "ruleFormat"), (Rules, "rules"), (Errors, "errors", omitempty),
                   (Warnings, "warnings", omitempty))

}  // namespace vobo
