// The evaluation beside a policy's WAF settings in force: its state in the policy's mode record
// and the evaluation command (the caller's, sent as given), its rule actions with their
// conditions and exceptions. The evaluation groups and penalty box take the records of the
// attack groups and of the penalty box.
#pragma once

#include "apiclient/pkg/appsec/attack_group.h"
#include "apiclient/pkg/appsec/penalty_box.h"
#include "apiclient/pkg/appsec/records.h"
#include "apiclient/pkg/appsec/rules.h"

namespace appsec {

struct GetEvalRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;
  std::string Current;
  std::string Mode;
  std::string Eval;

  base::error Validate() const;
};
struct GetEvalsRequest : GetEvalRequest {};

struct GetEvalResponse {
  std::string Current;
  std::string Mode;
  std::string Eval;
  std::string Evaluating;
  std::string Expires;
};
struct GetEvalsResponse : GetEvalResponse {};
#define APPSEC_MODE_RECORD_FIELDS                                                     \
  (Current, "current", omitempty), (Mode, "mode", omitempty), (Eval, "eval", omitempty), \
      (Evaluating, "evaluating", omitempty), (Expires, "expires", omitempty)
KORVEL_JSON_RECORD(GetEvalResponse, APPSEC_MODE_RECORD_FIELDS)
KORVEL_JSON_RECORD(GetEvalsResponse, APPSEC_MODE_RECORD_FIELDS)

struct UpdateEvalRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;
  std::string Current;
  std::string Mode;
  std::string Eval;

  base::error Validate() const;
};
struct RemoveEvalRequest : UpdateEvalRequest {};
#define APPSEC_EVAL_COMMAND_FIELDS                                                        \
  (ConfigID, "ConfigID", skip), (Version, "Version", skip), (PolicyID, "PolicyID", skip), \
      (Current, "Current", skip), (Mode, "Mode", skip), (Eval, "eval")
KORVEL_JSON_RECORD(UpdateEvalRequest, APPSEC_EVAL_COMMAND_FIELDS)
KORVEL_JSON_RECORD(RemoveEvalRequest, APPSEC_EVAL_COMMAND_FIELDS)

struct UpdateEvalResponse {
  std::string Current;
  std::string Eval;
  std::string Mode;
};
struct RemoveEvalResponse : UpdateEvalResponse {};
#define APPSEC_EVAL_ANSWER_FIELDS (Current, "current"), (Eval, "eval"), (Mode, "mode")
KORVEL_JSON_RECORD(UpdateEvalResponse, APPSEC_EVAL_ANSWER_FIELDS)
KORVEL_JSON_RECORD(RemoveEvalResponse, APPSEC_EVAL_ANSWER_FIELDS)

struct GetEvalRuleRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;
  int RuleID = 0;

  base::error Validate() const;
};

struct GetEvalRulesRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;
  int RuleID = 0;  // keeps only this rule's actions; 0 keeps all

  base::error Validate() const;
};

struct GetEvalRuleResponse {
  std::string Action;
  std::optional<RuleConditionException> ConditionException;

  // No "conditionException" in the answer, or null there; an empty object counts as present.
  bool IsEmptyConditionException() const { return !ConditionException.has_value(); }
};
struct UpdateEvalRuleResponse : GetEvalRuleResponse {};
#define APPSEC_EVAL_RULE_ACTION_FIELDS \
  (Action, "action", omitempty), (ConditionException, "conditionException", omitempty)
KORVEL_JSON_RECORD(GetEvalRuleResponse, APPSEC_EVAL_RULE_ACTION_FIELDS)
KORVEL_JSON_RECORD(UpdateEvalRuleResponse, APPSEC_EVAL_RULE_ACTION_FIELDS)

struct GetEvalRulesResponse {
  struct RuleAction {
    int ID = 0;
    std::string Action;
    std::optional<RuleConditionException> ConditionException;
  };
  std::vector<RuleAction> Rules;
};
KORVEL_JSON_RECORD(GetEvalRulesResponse::RuleAction, (ID, "id", omitempty),
                   APPSEC_EVAL_RULE_ACTION_FIELDS)
KORVEL_JSON_RECORD(GetEvalRulesResponse, (Rules, "evalRuleActions", omitempty))

struct UpdateEvalRuleRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;
  int RuleID = 0;
  std::string Action;
  base::json::RawMessage JsonPayloadRaw;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateEvalRuleRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (RuleID, "RuleID", skip), (Action, "action"),
                   (JsonPayloadRaw, "conditionException", omitempty))

}  // namespace appsec
