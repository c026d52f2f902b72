// The platform's tuning recommendations for a security policy: exceptions it proposes for
// attack groups and rules, with the evidence behind them, for the active or the evaluation
// rule set.
#pragma once

#include "apiclient/pkg/appsec/records.h"
#include "apiclient/pkg/appsec/rules.h"

namespace appsec {

// The rule set whose recommendations are wanted: "active", "evaluation" or empty.
struct RulesetType : base::json::NamedText {
  using NamedText::NamedText;
};

struct GetTuningRecommendationsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  appsec::RulesetType RulesetType;

  base::error Validate() const;
};

struct GetAttackGroupRecommendationsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Group;
  appsec::RulesetType RulesetType;

  base::error Validate() const;
};

struct GetRuleRecommendationsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RuleID = 0;
  appsec::RulesetType RulesetType;

  base::error Validate() const;
};

struct EvidencesEntry {
  std::vector<std::string> HostEvidences;
  std::vector<std::string> PathEvidences;
  std::vector<std::string> UserDataEvidences;
};
KORVEL_JSON_RECORD(EvidencesEntry, (HostEvidences, "hostEvidences", omitempty),
                   (PathEvidences, "pathEvidences", omitempty),
                   (UserDataEvidences, "userDataEvidences", omitempty))
using Evidences = std::vector<EvidencesEntry>;

struct AttackGroupRecommendation {
  std::string Description;
  std::optional<Evidences> Evidence;
  std::optional<AttackGroupException> Exception;
  std::string Group;
};
struct GetAttackGroupRecommendationsResponse : AttackGroupRecommendation {};
#define APPSEC_ATTACK_GROUP_RECOMMENDATION_FIELDS                              \
  (Description, "description", omitempty), (Evidence, "evidences", omitempty), \
      (Exception, "exception", omitempty), (Group, "group", omitempty)
KORVEL_JSON_RECORD(AttackGroupRecommendation, APPSEC_ATTACK_GROUP_RECOMMENDATION_FIELDS)
KORVEL_JSON_RECORD(GetAttackGroupRecommendationsResponse, APPSEC_ATTACK_GROUP_RECOMMENDATION_FIELDS)

struct RuleRecommendation {
  std::string Description;
  std::optional<Evidences> Evidence;
  std::optional<AttackGroupException> Exception;
  int64_t RuleId = 0;
};
struct GetRuleRecommendationsResponse : RuleRecommendation {};
#define APPSEC_RULE_RECOMMENDATION_FIELDS                                      \
  (Description, "description", omitempty), (Evidence, "evidences", omitempty), \
      (Exception, "exception", omitempty), (RuleId, "ruleId", omitempty)
KORVEL_JSON_RECORD(RuleRecommendation, APPSEC_RULE_RECOMMENDATION_FIELDS)
KORVEL_JSON_RECORD(GetRuleRecommendationsResponse, APPSEC_RULE_RECOMMENDATION_FIELDS)

// The period times are always written, an unset one as the zero time.
struct GetTuningRecommendationsResponse {
  std::vector<AttackGroupRecommendation> AttackGroupRecommendations;
  std::vector<RuleRecommendation> RuleRecommendations;
  base::time::Time EvaluationPeriodStart;
  base::time::Time EvaluationPeriodEnd;
};
KORVEL_JSON_RECORD(GetTuningRecommendationsResponse,
                   (AttackGroupRecommendations, "attackGroupRecommendations", omitempty),
                   (RuleRecommendations, "ruleRecommendations", omitempty),
                   (EvaluationPeriodStart, "evaluationPeriodStart", omitempty),
                   (EvaluationPeriodEnd, "evaluationPeriodEnd", omitempty))

}  // namespace appsec
