// WAF rules of a security policy: one rule, the rule list, a rule's action with its conditions
// and exceptions, the conditions and exceptions alone, and the policy's rule-set upgrade.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// The condition and exception documents of rules and attack groups, shared by the rules, attack
// groups, evaluation, tuning recommendations and the configuration export. The rule-style and
// attack-group-style families are distinct records even where their members agree, since the
// API names them apart.
// One condition of a rule or of advanced exceptions; positiveMatch is always written.
struct RuleCondition {
  std::string Type;
  std::vector<std::string> Extensions;
  std::vector<std::string> Filenames;
  std::vector<std::string> Hosts;
  std::vector<std::string> Ips;
  std::vector<std::string> Methods;
  std::vector<std::string> Paths;
  std::string Header;
  bool CaseSensitive = false;
  std::string Name;
  bool NameCase = false;
  bool PositiveMatch = false;
  std::string Value;
  bool Wildcard = false;
  bool ValueCase = false;
  bool ValueWildcard = false;
  bool UseHeaders = false;
};
using RuleConditions = std::vector<RuleCondition>;

// The same members as a rule condition.
struct AttackGroupCondition : RuleCondition {};
using AttackGroupConditions = std::vector<AttackGroupCondition>;

// The members of both condition records, in their order.
#define APPSEC_CONDITION_FIELDS                                                                    \
  (Type, "type", omitempty), (Extensions, "extensions", omitempty),                                \
      (Filenames, "filenames", omitempty), (Hosts, "hosts", omitempty), (Ips, "ips", omitempty),   \
      (Methods, "methods", omitempty), (Paths, "paths", omitempty), (Header, "header", omitempty), \
      (CaseSensitive, "caseSensitive", omitempty), (Name, "name", omitempty),                      \
      (NameCase, "nameCase", omitempty), (PositiveMatch, "positiveMatch"),                         \
      (Value, "value", omitempty), (Wildcard, "wildcard", omitempty),                              \
      (ValueCase, "valueCase", omitempty), (ValueWildcard, "valueWildcard", omitempty),            \
      (UseHeaders, "useHeaders", omitempty)
KORVEL_JSON_RECORD(RuleCondition, APPSEC_CONDITION_FIELDS)
KORVEL_JSON_RECORD(AttackGroupCondition, APPSEC_CONDITION_FIELDS)

// The specific headers, cookies and parameters of rule exceptions.
struct SpecificHeaderCookieOrParamNameValuePtr {
  std::string Name;
  std::string Selector;
  std::string Value;
};
KORVEL_JSON_RECORD(SpecificHeaderCookieOrParamNameValuePtr, (Name, "name", omitempty),
                   (Selector, "selector", omitempty), (Value, "value", omitempty))

struct SpecificHeaderCookieOrParamNamesEntry {
  std::vector<std::string> Names;
  std::string Selector;
};
KORVEL_JSON_RECORD(SpecificHeaderCookieOrParamNamesEntry, (Names, "names", omitempty),
                   (Selector, "selector", omitempty))
using SpecificHeaderCookieOrParamNamesPtr = std::vector<SpecificHeaderCookieOrParamNamesEntry>;

struct SpecificHeaderCookieOrParamPrefixPtr {
  std::string Prefix;
  std::string Selector;
};
KORVEL_JSON_RECORD(SpecificHeaderCookieOrParamPrefixPtr, (Prefix, "prefix", omitempty),
                   (Selector, "selector", omitempty))

struct SpecificHeaderCookieParamXMLOrJSONNamesEntry {
  std::vector<std::string> Names;
  std::string Selector;
  bool Wildcard = false;
};
KORVEL_JSON_RECORD(SpecificHeaderCookieParamXMLOrJSONNamesEntry, (Names, "names", omitempty),
                   (Selector, "selector", omitempty), (Wildcard, "wildcard", omitempty))
using SpecificHeaderCookieParamXMLOrJSONNames =
    std::vector<SpecificHeaderCookieParamXMLOrJSONNamesEntry>;

// The lists of the attack-group family.
struct AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesEntry
    : SpecificHeaderCookieParamXMLOrJSONNamesEntry {};
KORVEL_JSON_RECORD(AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesEntry,
                   (Names, "names", omitempty), (Selector, "selector", omitempty),
                   (Wildcard, "wildcard", omitempty))
using AttackGroupSpecificHeaderCookieParamXMLOrJSONNames =
    std::vector<AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesEntry>;

struct AttackGroupAdvancedCriteriaEntry {
  std::vector<std::string> Hostnames;
  std::vector<std::string> Names;
  std::vector<std::string> Paths;
  std::vector<std::string> Values;
};
KORVEL_JSON_RECORD(AttackGroupAdvancedCriteriaEntry, (Hostnames, "hostnames", omitempty),
                   (Names, "names", omitempty), (Paths, "paths", omitempty),
                   (Values, "values", omitempty))
using AttackGroupAdvancedCriteria = std::vector<AttackGroupAdvancedCriteriaEntry>;

struct AttackGroupHeaderCookieOrParamValuesAdvancedEntry {
  std::optional<AttackGroupAdvancedCriteria> Criteria;
  bool ValueWildcard = false;
  std::vector<std::string> Values;
};
KORVEL_JSON_RECORD(AttackGroupHeaderCookieOrParamValuesAdvancedEntry,
                   (Criteria, "criteria", omitempty), (ValueWildcard, "valueWildcard"),
                   (Values, "values", omitempty))
using AttackGroupHeaderCookieOrParamValuesAdvanced =
    std::vector<AttackGroupHeaderCookieOrParamValuesAdvancedEntry>;

struct AttackGroupNamesValues {
  std::vector<std::string> Names;
  std::vector<std::string> Values;
};
KORVEL_JSON_RECORD(AttackGroupNamesValues, (Names, "names"), (Values, "values"))

struct AttackGroupSpecificHeaderCookieOrParamNameValAdvancedEntry {
  std::optional<AttackGroupAdvancedCriteria> Criteria;
  std::vector<AttackGroupNamesValues> NamesValues;
  std::string Selector;
  bool ValueWildcard = false;
  bool Wildcard = false;
};
KORVEL_JSON_RECORD(AttackGroupSpecificHeaderCookieOrParamNameValAdvancedEntry,
                   (Criteria, "criteria", omitempty), (NamesValues, "namesValues"),
                   (Selector, "selector"), (ValueWildcard, "valueWildcard"), (Wildcard, "wildcard"))
using AttackGroupSpecificHeaderCookieOrParamNameValAdvanced =
    std::vector<AttackGroupSpecificHeaderCookieOrParamNameValAdvancedEntry>;

struct AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesAdvancedEntry {
  std::optional<AttackGroupAdvancedCriteria> Criteria;
  std::vector<std::string> Names;
  std::string Selector;
  bool Wildcard = false;
};
KORVEL_JSON_RECORD(AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesAdvancedEntry,
                   (Criteria, "criteria", omitempty), (Names, "names", omitempty),
                   (Selector, "selector", omitempty), (Wildcard, "wildcard", omitempty))
using AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesAdvanced =
    std::vector<AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesAdvancedEntry>;

// The exceptions of a rule.
struct RuleException {
  std::vector<std::string> AnyHeaderCookieOrParam;
  std::vector<std::string> HeaderCookieOrParamValues;
  std::optional<SpecificHeaderCookieOrParamNameValuePtr> SpecificHeaderCookieOrParamNameValue;
  std::optional<SpecificHeaderCookieOrParamNamesPtr> SpecificHeaderCookieOrParamNames;
  std::optional<SpecificHeaderCookieOrParamPrefixPtr> SpecificHeaderCookieOrParamPrefix;
  std::optional<appsec::SpecificHeaderCookieParamXMLOrJSONNames>
      SpecificHeaderCookieParamXMLOrJSONNames;
};
KORVEL_JSON_RECORD(
    RuleException, (AnyHeaderCookieOrParam, "anyHeaderCookieOrParam", omitempty),
    (HeaderCookieOrParamValues, "headerCookieOrParamValues", omitempty),
    (SpecificHeaderCookieOrParamNameValue, "specificHeaderCookieOrParamNameValue", omitempty),
    (SpecificHeaderCookieOrParamNames, "specificHeaderCookieOrParamNames", omitempty),
    (SpecificHeaderCookieOrParamPrefix, "specificHeaderCookieOrParamPrefix", omitempty),
    (SpecificHeaderCookieParamXMLOrJSONNames, "specificHeaderCookieParamXmlOrJsonNames", omitempty))

// The advanced exceptions of a rule, and (as a record of its own) of an attack group.
struct AdvancedExceptions {
  std::string ConditionOperator;
  std::optional<AttackGroupConditions> Conditions;
  std::optional<AttackGroupHeaderCookieOrParamValuesAdvanced> HeaderCookieOrParamValues;
  std::optional<AttackGroupSpecificHeaderCookieOrParamNameValAdvanced>
      SpecificHeaderCookieOrParamNameValue;
  std::optional<AttackGroupSpecificHeaderCookieParamXMLOrJSONNamesAdvanced>
      SpecificHeaderCookieParamXMLOrJSONNames;
};
// The same members as a rule's advanced exceptions.
struct AttackGroupAdvancedExceptions : AdvancedExceptions {};
#define APPSEC_ADVANCED_EXCEPTIONS_FIELDS                                                        \
  (ConditionOperator, "conditionOperator", omitempty), (Conditions, "conditions", omitempty),    \
      (HeaderCookieOrParamValues, "headerCookieOrParamValues", omitempty),                       \
      (SpecificHeaderCookieOrParamNameValue, "specificHeaderCookieOrParamNameValue", omitempty), \
      (SpecificHeaderCookieParamXMLOrJSONNames, "specificHeaderCookieParamXmlOrJsonNames",       \
       omitempty)
KORVEL_JSON_RECORD(AdvancedExceptions, APPSEC_ADVANCED_EXCEPTIONS_FIELDS)
KORVEL_JSON_RECORD(AttackGroupAdvancedExceptions, APPSEC_ADVANCED_EXCEPTIONS_FIELDS)

// The conditions and exceptions of a rule (a rule answer's "conditionException").
struct RuleConditionException {
  std::optional<RuleConditions> Conditions;
  std::optional<RuleException> Exception;
  std::optional<AdvancedExceptions> AdvancedExceptionsList;
};
KORVEL_JSON_RECORD(RuleConditionException, (Conditions, "conditions", omitempty),
                   (Exception, "exception", omitempty),
                   (AdvancedExceptionsList, "advancedExceptions", omitempty))

struct AttackGroupException {
  std::optional<AttackGroupSpecificHeaderCookieParamXMLOrJSONNames>
      SpecificHeaderCookieParamXMLOrJSONNames;
};
KORVEL_JSON_RECORD(AttackGroupException, (SpecificHeaderCookieParamXMLOrJSONNames,
                                          "specificHeaderCookieParamXmlOrJsonNames", omitempty))

// The conditions and exceptions of an attack group: no conditions, advanced exceptions first.
struct AttackGroupConditionException {
  std::optional<AttackGroupAdvancedExceptions> AdvancedExceptionsList;
  std::optional<AttackGroupException> Exception;
};
KORVEL_JSON_RECORD(AttackGroupConditionException,
                   (AdvancedExceptionsList, "advancedExceptions", omitempty),
                   (Exception, "exception", omitempty))

// The evaluation section of a policy's WAF settings in the configuration export. Its attack
// group actions take the rule-style exception records.
struct WebApplicationFirewallEvaluation {
  struct AttackGroupAction {
    std::string Action;
    std::string Group;
    std::optional<RuleException> Exception;
    std::optional<AdvancedExceptions> AdvancedExceptionsList;
  };
  struct RuleAction {
    std::string Action;
    int64_t ID = 0;
    std::optional<RuleConditions> Conditions;
    std::optional<RuleException> Exception;
    std::optional<AdvancedExceptions> AdvancedExceptionsList;
  };
  std::vector<AttackGroupAction> AttackGroupActions;
  int64_t EvaluationID = 0;
  int64_t EvaluationVersion = 0;
  std::vector<RuleAction> RuleActions;
  int64_t RulesetVersionID = 0;
};
KORVEL_JSON_RECORD(WebApplicationFirewallEvaluation::AttackGroupAction, (Action, "action"),
                   (Group, "group"), (Exception, "exception", omitempty),
                   (AdvancedExceptionsList, "advancedExceptions", omitempty))
KORVEL_JSON_RECORD(WebApplicationFirewallEvaluation::RuleAction, (Action, "action"), (ID, "id"),
                   (Conditions, "conditions", omitempty), (Exception, "exception", omitempty),
                   (AdvancedExceptionsList, "advancedExceptions", omitempty))
KORVEL_JSON_RECORD(WebApplicationFirewallEvaluation,
                   (AttackGroupActions, "attackGroupActions", omitempty),
                   (EvaluationID, "evaluationId"), (EvaluationVersion, "evaluationVersion"),
                   (RuleActions, "ruleActions", omitempty), (RulesetVersionID, "rulesetVersionId"))

// ---------------------------------------------------------------------------------------------
// Rules.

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
#define APPSEC_RULE_PATH_FIELDS                                                           \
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
#define APPSEC_CONDITION_EXCEPTION_FIELDS                                     \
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
KORVEL_JSON_RECORD(GroupDataEntry, (Group, "group", omitempty), (GroupName, "groupName", omitempty))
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
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip), (Upgrade, "upgrade"),
                   (Mode, "mode", omitempty))

struct UpdateRuleUpgradeResponse {
  std::string Current;
  std::string Mode;
  std::string Eval;
};
KORVEL_JSON_RECORD(UpdateRuleUpgradeResponse, (Current, "current"), (Mode, "mode"), (Eval, "eval"))

}  // namespace appsec
