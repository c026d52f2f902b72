// Policy versions: the ordered match rules of a policy, numbered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/zephlins/matchrules.h"
#include "apiclient/pkg/zephlins/policies.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace zephlins {

// The permitted format is '1.0' or empty, a rule that the create and update checks apply and the
// type does not.
struct MatchRuleFormat : base::json::NamedText {
  using NamedText::NamedText;
};

// The API's finding about a version (load-balancer versions carry it too).
struct Warning {
  std::string Detail;
  std::string JSONPointer;
  // No rule covers the status, and 0 is left out of the JSON.
  int64_t Status = 0;
  std::string Title;
  std::string Type;

  // Defined in origins.cpp, where LoadBalancerVersion::Validate passes its list of warnings on for
  // checking.
  base::error Validate() const;
};
KORVEL_JSON_RECORD(Warning, (Detail, "detail", omitempty), (JSONPointer, "jsonPointer", omitempty),
                   (Status, "status", omitempty), (Title, "title", omitempty),
                   (Type, "type", omitempty))

struct PolicyVersion {
  std::string Location;
  int64_t RevisionID = 0;
  int64_t PolicyID = 0;
  int64_t Version = 0;
  std::string Description;
  std::string CreatedBy;
  // Both dates of a version are whole numbers, while those of Policy are floating-point.
  int64_t CreateDate = 0;
  std::string LastModifiedBy;
  int64_t LastModifiedDate = 0;
  bool RulesLocked = false;
  std::vector<PolicyActivation> Activations;
  // The prefix tells the type from the member of the same name, as for MatchRuleFormat below.
  zephlins::MatchRules MatchRules;
  zephlins::MatchRuleFormat MatchRuleFormat;
  bool Deleted = false;
  std::vector<Warning> Warnings;
};
// Deleted and Warnings disappear when false or empty; the remaining keys are written in any case.
KORVEL_JSON_RECORD(PolicyVersion, (Location, "location"), (RevisionID, "revisionId"),
                   (PolicyID, "policyId"), (Version, "version"), (Description, "description"),
                   (CreatedBy, "createdBy"), (CreateDate, "createDate"),
                   (LastModifiedBy, "lastModifiedBy"), (LastModifiedDate, "lastModifiedDate"),
                   (RulesLocked, "rulesLocked"), (Activations, "activations"),
                   (MatchRules, "matchRules"), (MatchRuleFormat, "matchRuleFormat"),
                   (Deleted, "deleted", omitempty), (Warnings, "warnings", omitempty))

struct CreatePolicyVersion {
  std::string Description;
  zephlins::MatchRuleFormat MatchRuleFormat;
  zephlins::MatchRules MatchRules;
};
// MatchRules lacks omitempty, so the key is present even for a version without rules.
KORVEL_JSON_RECORD(CreatePolicyVersion, (Description, "description", omitempty),
                   (MatchRuleFormat, "matchRuleFormat", omitempty), (MatchRules, "matchRules"))

struct UpdatePolicyVersion {
  std::string Description;
  zephlins::MatchRuleFormat MatchRuleFormat;
  zephlins::MatchRules MatchRules;
  bool Deleted = false;
};
// Deleted is written even when false, unlike in the UpdatePolicy record, so each update of a
// version states it.
KORVEL_JSON_RECORD(UpdatePolicyVersion, (Description, "description", omitempty),
                   (MatchRuleFormat, "matchRuleFormat", omitempty), (MatchRules, "matchRules"),
                   (Deleted, "deleted"))

struct ListPolicyVersionsRequest {
  int64_t PolicyID = 0;
  bool IncludeRules = false;
  bool IncludeDeleted = false;
  bool IncludeActivations = false;
  // Must not be negative; the default 0 passes.
  int64_t Offset = 0;
  std::optional<int64_t> PageSize;

  base::error Validate() const;
};

struct GetPolicyVersionRequest {
  int64_t PolicyID = 0;
  int64_t Version = 0;
  // The wish to leave out rules is stated in the negative, so the default false asks for them,
  // whereas IncludeRules in the list request has to be set to true.
  bool OmitRules = false;
};

struct CreatePolicyVersionRequest : CreatePolicyVersion {
  // Added outside the inherited record, so the id is not written into the JSON body.
  int64_t PolicyID = 0;

  base::error Validate() const;
};

struct DeletePolicyVersionRequest {
  int64_t PolicyID = 0;
  int64_t Version = 0;
};

struct UpdatePolicyVersionRequest : UpdatePolicyVersion {
  // PolicyID and Version name what to update and stay out of the body, which holds the inherited
  // fields alone.
  int64_t PolicyID = 0;
  int64_t Version = 0;

  base::error Validate() const;
};

}  // namespace zephlins
