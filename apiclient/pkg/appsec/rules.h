// WAF rules of a security policy: one rule, the rule list, a rule's action with its conditions
// and exceptions, the conditions and exceptions alone, and the policy's rule-set upgrade.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/appsec/condition_exception.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace appsec {

struct GetRuleRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;

  base::error Validate() const;
};

struct GetRulesRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;  // keeps only this rule's actions; 0 keeps all

  base::error Validate() const;
};

struct GetRuleResponse {
  std::string Action;
  std::optional<RuleConditionException> ConditionException;

  // No "conditionException" in the answer, or null there; an empty object counts as present.
  bool IsEmptyConditionException() const { return !ConditionException.has_value(); }
};
struct UpdateRuleResponse : GetRuleResponse {};
#define APPSEC_RULE_ACTION_FIELDS \
  (Action, "action", omitempty), (ConditionException, "conditionException", omitempty)
KORVEL_JSON_RECORD(GetRuleResponse, APPSEC_RULE_ACTION_FIELDS)
KORVEL_JSON_RECORD(UpdateRuleResponse, APPSEC_RULE_ACTION_FIELDS)

struct GetRulesResponse {
  struct RuleAction {
    int64_t ID = 0;
    std::string Action;
    std::optional<RuleConditionException> ConditionException;
  };
  std::vector<RuleAction> Rules;
};
KORVEL_JSON_RECORD(GetRulesResponse::RuleAction, (ID, "id", omitempty), APPSEC_RULE_ACTION_FIELDS)
KORVEL_JSON_RECORD(GetRulesResponse, (Rules, "ruleActions", omitempty))

// A rule's action with a whole condition and exception document that the caller prepared; the
// document is sent as it stands.
struct UpdateRuleRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  std::string Action;
  base::json::RawMessage JsonPayloadRaw;

  base::error Validate() const;
};
#define APPSEC_RULE_PATH_FIELDS                                                         \
  (ConfigID, "ConfigID", skip), (Version, "Version", skip), (PolicyID, "PolicyID", skip), \
      (RuleID, "RuleID", skip)
KORVEL_JSON_RECORD(UpdateRuleRequest, APPSEC_RULE_PATH_FIELDS, (Action, "action"),
                   (JsonPayloadRaw, "conditionException", omitempty))

struct UpdateConditionExceptionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  std::optional<RuleConditions> Conditions;
  std::optional<RuleException> Exception;
  std::optional<AdvancedExceptions> AdvancedExceptionsList;

  base::error Validate() const;
};
#define APPSEC_CONDITION_EXCEPTION_FIELDS                                    \
  (Conditions, "conditions", omitempty), (Exception, "exception", omitempty), \
      (AdvancedExceptionsList, "advancedExceptions", omitempty)
KORVEL_JSON_RECORD(UpdateConditionExceptionRequest, APPSEC_RULE_PATH_FIELDS,
                   APPSEC_CONDITION_EXCEPTION_FIELDS)

struct UpdateConditionExceptionResponse {
  std::optional<RuleConditions> Conditions;
  std::optional<RuleException> Exception;
  std::optional<AdvancedExceptions> AdvancedExceptionsList;
};
KORVEL_JSON_RECORD(UpdateConditionExceptionResponse, APPSEC_CONDITION_EXCEPTION_FIELDS)


struct RuleDataEntry {
  int64_t ID = 0;
  std::string Title;
};
KORVEL_JSON_RECORD(RuleDataEntry, (ID, "id", omitempty), (Title, "title", omitempty))
using RuleData = std::vector<RuleDataEntry>;

// The group is a number here, although attack groups are named by texts elsewhere.
struct GroupDataEntry {
  int64_t Group = 0;
  std::string GroupName;
};
KORVEL_JSON_RECORD(GroupDataEntry, (Group, "group", omitempty),
                   (GroupName, "groupName", omitempty))
using GroupData = std::vector<GroupDataEntry>;

// The rule and attack-group changes between two rule-set versions.
struct RulesetUpdateData {
  std::optional<RuleData> DeletedRules;
  std::optional<RuleData> NewRules;
  std::optional<RuleData> UpdatedRules;
  std::optional<GroupData> DeletedAttackGroups;
  std::optional<GroupData> UpdatedAttackGroups;
  std::optional<GroupData> NewAttackGroups;
};
KORVEL_JSON_RECORD(RulesetUpdateData, (DeletedRules, "deletedRules", omitempty),
                   (NewRules, "newRules", omitempty), (UpdatedRules, "updatedRules", omitempty),
                   (DeletedAttackGroups, "deletedAttackGroups", omitempty),
                   (UpdatedAttackGroups, "updatedAttackGroups", omitempty),
                   (NewAttackGroups, "newAttackGroups", omitempty))

struct GetRuleUpgradeRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;

  base::error Validate() const;
};

struct GetRuleUpgradeResponse {
  std::string Current;
  std::string Evaluating;
  std::string Latest;
  std::optional<RulesetUpdateData> TRSToEvalUpdates;
  std::optional<RulesetUpdateData> EvalToEvalUpdates;
  std::optional<RulesetUpdateData> TRSToLatestUpdates;
};
KORVEL_JSON_RECORD(GetRuleUpgradeResponse, (Current, "current", omitempty),
                   (Evaluating, "evaluating", omitempty), (Latest, "latest", omitempty),
                   (TRSToEvalUpdates, "TRSToEvalUpdates", omitempty),
                   (EvalToEvalUpdates, "EvalToEvalUpdates", omitempty),
                   (TRSToLatestUpdates, "TRSToLatestUpdates", omitempty))

struct UpdateRuleUpgradeRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  bool Upgrade = false;
  std::string Mode;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateRuleUpgradeRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (Upgrade, "upgrade"), (Mode, "mode", omitempty))

struct UpdateRuleUpgradeResponse {
  std::string Current;
  std::string Mode;
  std::string Eval;
};
KORVEL_JSON_RECORD(UpdateRuleUpgradeResponse, (Current, "current"), (Mode, "mode"),
                   (Eval, "eval"))

}  // namespace appsec
