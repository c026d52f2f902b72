// korvel_zephlins_api_prioritization_match_rule and
// korvel_zephlins_visitor_prioritization_match_rule: pass-through rules as blocks, rendered as
// JSON; the two differ only in their rule records.
#include "pkg/providers/zephlins/match_rules_reader.h"
#include "sdk/validation/validation.h"

namespace providers::zephlins {
namespace {

using sdk::schema::AnyMap;
using sdk::schema::Schema;

void attributesPrioritization(std::map<std::string, Schema>& b) {
  b["match_url"] = ruleText(kMatchURLDescription);
  b["disabled"] = ruleFlag(kDisabledDescription);
  b["pass_through_percent"] =
      Schema{.Type = sdk::schema::TypeFloat,
             .Required = true,
             .Description =
                 "The range 0.0: 99.0 specifies the percentage of requests that pass "
                 "through to the origin. The value of 100 means the request always passes "
                 "through to the origin. A value of -1 means send everyone to the waiting "
                 "room.",
             .ValidateFunc = sdk::validation::FloatBetween(-1, 100)};
}

template <class Rule, class Criteria>
base::Result<zc::MatchRule> buildPrioritization(const AnyMap& block, bool&) {
  auto [criteria, err] = getMatchCriteria<Criteria>(block, false);
  if (err) return {{}, err};
  Rule r;
  fillRuleHead(r, block, std::is_same_v<Rule, zc::MatchRuleAP> ? "apMatchRule" : "vpMatchRule");
  r.Matches = std::move(criteria);
  r.MatchURL = textAt(block, "match_url");
  r.PassThroughPercent = floatAt(block, "pass_through_percent");
  r.Disabled = boolAt(block, "disabled");
  return {zc::MatchRule(std::move(r)), nullptr};
}

constexpr MatchRuleSource kAPIPrioritization{
    .ruleType = "apMatchRule",
    .rulesDescription = "Defines a set of rules for policy",
    .matchTypes = zc::kMatchTypesCommon,
    .typeDescription = kTypeDescription,
    .objectDescription = kObjectDescription,
    .objectTypeDescription = kObjectTypeSimple,
    .objectValueDescription = kValueSimple,
    .attributes = attributesPrioritization,
    .build = buildPrioritization<zc::MatchRuleAP, zc::MatchCriteriaAP>,
};

constexpr MatchRuleSource kVisitorPrioritization{
    .ruleType = "vpMatchRule",
    .rulesDescription = "Defines a set of rules for policy",
    .matchTypes = zc::kMatchTypesCommon,
    .typeDescription = kTypeDescription,
    .objectDescription = kObjectDescription,
    .objectTypeDescription = kObjectTypeSimple,
    .objectValueDescription = kValueSimple,
    .attributes = attributesPrioritization,
    .build = buildPrioritization<zc::MatchRuleVP, zc::MatchCriteriaVP>,
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsAPIPrioritizationMatchRule() {
  return matchRuleDataSource(kAPIPrioritization);
}

std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsVisitorPrioritizationMatchRule() {
  return matchRuleDataSource(kVisitorPrioritization);
}

}  // namespace providers::zephlins
