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

// The mode record, as the WAF mode reads it.
struct GetEvalRequest : GetWAFModeRequest {};
struct GetEvalsRequest : GetEvalRequest {};
struct GetEvalResponse : GetWAFModeResponse {};
struct GetEvalsResponse : GetEvalResponse {};
KORVEL_JSON_RECORD(GetEvalResponse, APPSEC_WAF_MODE_FIELDS)
KORVEL_JSON_RECORD(GetEvalsResponse, APPSEC_WAF_MODE_FIELDS)

// Only the command is sent.
struct UpdateEvalRequest : modeRequest {};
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

// The rule records, under the evaluation's names.
struct GetEvalRuleRequest : GetRuleRequest {};
struct GetEvalRulesRequest : GetRulesRequest {};
struct GetEvalRuleResponse : GetRuleResponse {};
struct UpdateEvalRuleResponse : GetEvalRuleResponse {};
KORVEL_JSON_RECORD(GetEvalRuleResponse, APPSEC_RULE_ACTION_FIELDS)
KORVEL_JSON_RECORD(UpdateEvalRuleResponse, APPSEC_RULE_ACTION_FIELDS)

struct GetEvalRulesResponse {
  std::vector<GetRulesResponse::RuleAction> Rules;
};
KORVEL_JSON_RECORD(GetEvalRulesResponse, (Rules, "evalRuleActions", omitempty))

struct UpdateEvalRuleRequest : UpdateRuleRequest {};
KORVEL_JSON_RECORD(UpdateEvalRuleRequest, APPSEC_RULE_PATH_FIELDS, (Action, "action"),
                   (JsonPayloadRaw, "conditionException", omitempty))

}  // namespace appsec
