// Custom rules of a security configuration (no version in their paths) and the action each
// security policy of a version takes when a rule matches. A rule travels as the caller's JSON
// document on writes; reads decode it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace appsec {

struct CustomRuleEffectivePeriod {
  std::string EndDate;
  std::string StartDate;
  std::string Status;
};
KORVEL_JSON_RECORD(CustomRuleEffectivePeriod, (EndDate, "endDate"), (StartDate, "startDate"),
                   (Status, "Status", skip))

struct CustomRuleCondition {
  std::optional<base::json::RawMessage> Name;
  std::optional<bool> NameCase;
  std::optional<bool> NameWildcard;
  bool PositiveMatch = false;
  std::string Type;
  std::optional<base::json::RawMessage> Value;
  std::optional<bool> ValueCase;
  std::optional<bool> ValueExactMatch;
  std::optional<bool> ValueIgnoreSegment;
  std::optional<bool> ValueNormalize;
  std::optional<bool> ValueRecursive;
  std::optional<bool> ValueWildcard;
  std::optional<bool> UseXForwardForHeaders;
};
KORVEL_JSON_RECORD(CustomRuleCondition, (Name, "name", omitempty),
                   (NameCase, "nameCase", omitempty), (NameWildcard, "nameWildcard", omitempty),
                   (PositiveMatch, "positiveMatch"), (Type, "type"), (Value, "value", omitempty),
                   (ValueCase, "valueCase", omitempty),
                   (ValueExactMatch, "valueExactMatch", omitempty),
                   (ValueIgnoreSegment, "valueIgnoreSegment", omitempty),
                   (ValueNormalize, "valueNormalize", omitempty),
                   (ValueRecursive, "valueRecursive", omitempty),
                   (ValueWildcard, "valueWildcard", omitempty),
                   (UseXForwardForHeaders, "useXForwardForHeaders", omitempty))

// A custom rule's conditions as the configuration export gives them: switches kept as raw JSON.
struct ConditionExp {
  std::string Type;
  bool PositiveMatch = false;
  std::optional<base::json::RawMessage> Name;
  std::optional<base::json::RawMessage> NameCase;
  std::optional<base::json::RawMessage> NameWildcard;
  std::optional<base::json::RawMessage> Value;
  std::optional<base::json::RawMessage> ValueCase;
  std::optional<base::json::RawMessage> ValueWildcard;
};
KORVEL_JSON_RECORD(ConditionExp, (Type, "type"), (PositiveMatch, "positiveMatch"),
                   (Name, "name", omitempty), (NameCase, "nameCase", omitempty),
                   (NameWildcard, "nameWildcard", omitempty), (Value, "value", omitempty),
                   (ValueCase, "valueCase", omitempty), (ValueWildcard, "valueWildcard", omitempty))
struct ConditionsExp : std::vector<ConditionExp> {
  using vector::vector;
};

// ---------------------------------------------------------------------------------------------
// Custom rules.

struct GetCustomRulesRequest {
  int64_t ConfigID = 0;
  int64_t ID = 0;  // selects the listed rules with this number; 0 keeps all

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetCustomRulesRequest, (ConfigID, "configid", omitempty), (ID, "ID", skip))

struct GetCustomRuleRequest {
  int64_t ConfigID = 0;
  int64_t ID = 0;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetCustomRuleRequest, (ConfigID, "configid", omitempty), (ID, "id", omitempty))

struct CreateCustomRuleRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;  // carried for callers; the request does not use it
  base::json::RawMessage JsonPayloadRaw;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(CreateCustomRuleRequest, (ConfigID, "configid", omitempty),
                   (Version, "version", omitempty), (JsonPayloadRaw, "JsonPayloadRaw", skip))

struct UpdateCustomRuleRequest {
  int64_t ConfigID = 0;
  int64_t ID = 0;
  int64_t Version = 0;  // carried for callers; the request does not use it
  base::json::RawMessage JsonPayloadRaw;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateCustomRuleRequest, (ConfigID, "configid", omitempty),
                   (ID, "id", omitempty), (Version, "version", omitempty),
                   (JsonPayloadRaw, "JsonPayloadRaw", skip))

struct RemoveCustomRuleRequest {
  int64_t ConfigID = 0;
  int64_t ID = 0;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(RemoveCustomRuleRequest, (ConfigID, "configid", omitempty),
                   (ID, "id", omitempty))

// A custom rule. Only a create answer carries its number.
struct GetCustomRuleResponse {
  int64_t ID = 0;
  std::string Name;
  std::string Description;
  int64_t Version = 0;
  bool RuleActivated = false;
  bool Structured = false;
  std::vector<std::string> Tag;
  std::vector<CustomRuleCondition> Conditions;
  std::optional<CustomRuleEffectivePeriod> EffectiveTimePeriod;
  int64_t SamplingRate = 0;
  std::optional<base::json::RawMessage> LoggingOptions;
  std::string Operation;
};
#define APPSEC_CUSTOM_RULE_FIELDS                                                               \
  (Name, "name"), (Description, "description", omitempty), (Version, "Version", skip),          \
      (RuleActivated, "RuleActivated", skip), (Structured, "Structured", skip), (Tag, "tag"),   \
      (Conditions, "conditions"), (EffectiveTimePeriod, "effectiveTimePeriod", omitempty),      \
      (SamplingRate, "samplingRate", omitempty), (LoggingOptions, "loggingOptions", omitempty), \
      (Operation, "operation", omitempty)
KORVEL_JSON_RECORD(GetCustomRuleResponse, (ID, "ID", skip), APPSEC_CUSTOM_RULE_FIELDS)
using UpdateCustomRuleResponse = GetCustomRuleResponse;
using RemoveCustomRuleResponse = GetCustomRuleResponse;

struct CreateCustomRuleResponse : GetCustomRuleResponse {};
KORVEL_JSON_RECORD(CreateCustomRuleResponse, (ID, "id", omitempty), APPSEC_CUSTOM_RULE_FIELDS)
#undef APPSEC_CUSTOM_RULE_FIELDS

struct CustomRuleListEntry {
  int64_t ID = 0;
  std::string Link;
  std::string Name;
  std::string Status;
  int64_t Version = 0;
  std::optional<CustomRuleEffectivePeriod> EffectiveTimePeriod;
  std::optional<int64_t> SamplingRate;
};
KORVEL_JSON_RECORD(CustomRuleListEntry, (ID, "id"), (Link, "link"), (Name, "name"),
                   (Status, "status"), (Version, "version"),
                   (EffectiveTimePeriod, "effectiveTimePeriod", omitempty),
                   (SamplingRate, "samplingRate", omitempty))

struct GetCustomRulesResponse {
  std::vector<CustomRuleListEntry> CustomRules;
};
KORVEL_JSON_RECORD(GetCustomRulesResponse, (CustomRules, "customRules"))

// ---------------------------------------------------------------------------------------------
// Custom rule actions of a security policy.

struct GetCustomRuleActionsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;  // selects the actions of this rule; 0 keeps all

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetCustomRuleActionsRequest, (ConfigID, "configId"), (Version, "version"),
                   (PolicyID, "policyId"), (RuleID, "ruleId"))

// Picks the action of RuleID from the policy's list.
using GetCustomRuleActionRequest = GetCustomRuleActionsRequest;

struct UpdateCustomRuleActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  std::string Action;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateCustomRuleActionRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (RuleID, "RuleID", skip), (Action, "action"))

struct GetCustomRuleActionResponse {
  std::string Action;
  bool CanUseAdvancedActions = false;
  std::string Link;
  std::string Name;
  int64_t RuleID = 0;
};
KORVEL_JSON_RECORD(GetCustomRuleActionResponse, (Action, "action", omitempty),
                   (CanUseAdvancedActions, "canUseAdvancedActions", omitempty),
                   (Link, "link", omitempty), (Name, "name", omitempty),
                   (RuleID, "ruleId", omitempty))

// The answer is a JSON array of actions.
struct GetCustomRuleActionsResponse : std::vector<GetCustomRuleActionResponse> {
  using vector::vector;
};

struct UpdateCustomRuleActionResponse : GetCustomRuleActionResponse {};
KORVEL_JSON_RECORD(UpdateCustomRuleActionResponse, (Action, "action"),
                   (CanUseAdvancedActions, "canUseAdvancedActions"), (Link, "link"), (Name, "name"),
                   (RuleID, "ruleId"))

}  // namespace appsec
