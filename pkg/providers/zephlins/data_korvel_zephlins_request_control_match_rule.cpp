// korvel_zephlins_request_control_match_rule: allow and deny rules as blocks, rendered as JSON.
#include "pkg/common/tf/tf.h"
#include "pkg/providers/zephlins/match_rules_reader.h"

namespace providers::zephlins {
namespace {

using sdk::schema::AnyMap;
using sdk::schema::Schema;

void attributesRC(std::map<std::string, Schema>& b) {
  b["matches_always"] =
      ruleFlag("Is used in some zephlins to support default rules (rule that is always matched)");
  b["disabled"] = ruleFlag(kDisabledDescription);
  b["allow_deny"] =
      Schema{.Type = sdk::schema::TypeString,
             .Required = true,
             .Description =
                 "If set to allow, the request is sent to origin when all conditions are "
                 "true. If deny, the request is denied when all conditions are true. If "
                 "denybranded, the request is denied and rerouted according to the "
                 "configuration of the Request Control behavior",
             .ValidateDiagFunc = tf::ValidateStringInSlice({"allow", "deny", "denybranded"})};
}

base::Result<zc::MatchRule> buildRC(const AnyMap& block, bool&) {
  auto [criteria, err] = getMatchCriteria<zc::MatchCriteriaRC>(block, false);
  if (err) return {{}, err};
  zc::MatchRuleRC r;
  fillRuleHead(r, block, "igMatchRule");
  r.Matches = std::move(criteria);
  r.MatchesAlways = boolAt(block, "matches_always");
  r.AllowDeny = textAt(block, "allow_deny");
  r.Disabled = boolAt(block, "disabled");
  return {zc::MatchRule(std::move(r)), nullptr};
}

constexpr MatchRuleSource kRequestControl{
    .ruleType = "igMatchRule",
    .rulesDescription = "Defines a set of rules for policy",
    .matchTypes = zc::kMatchTypesCommon,
    .typeDescription = kTypeDescription,
    .objectDescription = kObjectDescription,
    .objectTypeDescription = kObjectTypeSimple,
    .objectValueDescription = kValueSimple,
    .attributes = attributesRC,
    .build = buildRC,
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsRequestControlMatchRule() {
  return matchRuleDataSource(kRequestControl);
}

}  // namespace providers::zephlins
