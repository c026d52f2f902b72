// Reading and writing a property version's rule tree.
#pragma once

#include <string>
#include <string_view>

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

// An answer's "rules" member as the canonical text of the rules document that holds it with
// the answer's comments (what Marshal of RulesUpdate{Comments, Rules} writes), not as records:
// a large tree is read in one pass. Only an answer record's own decoding fills it.
struct RulesDocumentText {
  std::string Text;
  // Encoding the records failed (the tree was read through them); Text is then empty.
  base::error EncodeErr;

  // The document as MarshalIndent(document, "", indent) of the records writes it, or EncodeErr.
  base::Result<std::string> Indented(std::string_view indent) const;

  base::error UnmarshalJSON(std::string_view raw);
};

// GetRuleTreeResponse with the tree as text (the record's own Rules stays empty).
struct GetRuleTreeTextResponse : GetRuleTreeResponse {
  RulesDocumentText Rules;

  // Decodes as GetRuleTreeResponse does, with its errors.
  base::error UnmarshalJSON(std::string_view data);
};
KORVEL_JSON_RECORD(GetRuleTreeTextResponse, VOBO_RESPONSE_IDS, VOBO_RESPONSE_PROBLEMS,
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
  // The rules as the canonical text of a RulesUpdate that passes its check
  // (QuickCanonicalRules with RulesCheck::AsSent): sent as it stands in place of Rules, which is
  // then neither checked nor encoded.
  std::string RulesJSON;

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

// UpdateRulesResponse with the tree as text (the record's own Rules stays empty).
struct UpdateRulesTextResponse : UpdateRulesResponse {
  RulesDocumentText Rules;

  // Decodes as UpdateRulesResponse does, with its errors.
  base::error UnmarshalJSON(std::string_view data);
};
KORVEL_JSON_RECORD(UpdateRulesTextResponse, (AccountID, "accountId"), (ContractID, "contractId"),
                   (Comments, "comments", omitempty), (GroupID, "groupId"),
                   (PropertyID, "propertyId"), (PropertyVersion, "propertyVersion"), (Etag, "etag"),
                   (RuleFormat, "ruleFormat"), (Rules, "rules"), (Errors, "errors", omitempty),
                   (Warnings, "warnings", omitempty))

}  // namespace vobo
