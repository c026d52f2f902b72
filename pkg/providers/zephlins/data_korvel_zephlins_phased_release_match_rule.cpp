// korvel_zephlins_phased_release_match_rule: phased release rules as blocks, rendered as JSON.
#include "pkg/providers/zephlins/match_rules_reader.h"
#include "sdk/validation/validation.h"

namespace providers::zephlins {
namespace {

using sdk::schema::AnyMap;
using sdk::schema::Schema;

void attributesPR(std::map<std::string, Schema>& b) {
  b["match_url"] = ruleText(kMatchURLDescription);
  b["disabled"] = ruleFlag(kDisabledDescription);
  b["matches_always"] =
      ruleFlag("Is used in some zephlins to support default rules (rule that is always matched)");
  Schema origin = ruleText(kOriginIDDescription);
  origin.Optional = false;
  origin.Required = true;
  b["forward_settings"] = forwardSettingsBlock(
      {{"origin_id", origin},
       {"percent", Schema{.Type = sdk::schema::TypeInt,
                          .Required = true,
                          .Description = "The percent of traffic that is sent to the data center.",
                          .ValidateFunc = sdk::validation::IntBetween(1, 100)}}},
      1);
}

base::Result<zc::MatchRule> buildPR(const AnyMap& block, bool&) {
  auto [criteria, err] = getMatchCriteria<zc::MatchCriteriaPR>(block, false);
  if (err) return {{}, err};
  zc::MatchRulePR r;
  fillRuleHead(r, block, "cdMatchRule");
  r.Matches = std::move(criteria);
  r.MatchURL = textAt(block, "match_url");
  r.Disabled = boolAt(block, "disabled");
  r.MatchesAlways = boolAt(block, "matches_always");
  auto [settings, serr] = forwardSettings(block);
  if (serr) return {{}, serr};
  for (const auto& s : settings) {
    r.ForwardSettings.OriginID = textAt(s.MapValue(), "origin_id");
    r.ForwardSettings.Percent = static_cast<int32_t>(intAt(s.MapValue(), "percent"));
  }
  return {zc::MatchRule(std::move(r)), nullptr};
}

constexpr MatchRuleSource kPhasedRelease{
    .ruleType = "cdMatchRule",
    .rulesDescription = "Defines a set of rules for policy",
    .matchTypes = zc::kMatchTypesCommon,
    .typeDescription =
        "The type of Zephlin the rule is for It is known as Continuous Deployment "
        "(CD) too.",
    .objectDescription = kObjectDescription,
    .objectTypeDescription = kObjectTypeSimple,
    .objectValueDescription = kValueSimpleOrRange,
    .attributes = attributesPR,
    .build = buildPR,
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsPhasedReleaseMatchRule() {
  return matchRuleDataSource(kPhasedRelease);
}

}  // namespace providers::zephlins
