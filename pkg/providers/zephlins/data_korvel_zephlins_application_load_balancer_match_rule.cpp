// korvel_zephlins_application_load_balancer_match_rule: load-balancing rules as blocks,
// rendered as JSON; the one type with a rule `id` and range values among its criteria.
#include "pkg/providers/zephlins/match_rules_reader.h"

namespace providers::zephlins {
namespace {

using sdk::schema::AnyMap;
using sdk::schema::Schema;

// The prioritization types followed by "range", the order of the refusal's message (the
// client's own check names them in another order).
constexpr std::string_view kMatchTypesALBBlocks[] = {"header",
                                                     "hostname",
                                                     "path",
                                                     "extension",
                                                     "query",
                                                     "cookie",
                                                     "deviceCharacteristics",
                                                     "clientip",
                                                     "continent",
                                                     "countrycode",
                                                     "regioncode",
                                                     "protocol",
                                                     "method",
                                                     "proxy",
                                                     "range"};

// Adds the load-balancing attributes to the rule block's map, which it changes in place. buildALB
// looks the same names up as plain strings, so the compiler will not notice a name that is changed
// on one side only.
void attributesALB(std::map<std::string, Schema>& b) {
  b["id"] = Schema{
      .Type = sdk::schema::TypeInt, .Optional = true, .Description = "Korvel internal use only"};
  b["match_url"] = ruleText(kMatchURLDescription);
  b["matches_always"] =
      ruleFlag("Is used in some zephlins to support default rules (rule that is always matched)");
  b["disabled"] = ruleFlag(kDisabledDescription);
  // ruleText describes an optional attribute. Both flags are changed on this copy, since setting
  // Required alone would leave it marked optional and required at once.
  Schema origin = ruleText(kOriginIDDescription);
  origin.Optional = false;
  origin.Required = true;
  b["forward_settings"] = forwardSettingsBlock({{"origin_id", origin}}, 0);
}

// Converts one rule block into the client's rule. On an error the rule filled so far is dropped
// and an empty one is returned with the error. `bare` is set only when the forward settings fail;
// a failure in the match criteria leaves it as the caller had it.
base::Result<zc::MatchRule> buildALB(const AnyMap& block, bool& bare) {
  zc::MatchRuleALB r;
  fillRuleHead(r, block, "albMatchRule");
  r.MatchURL = textAt(block, "match_url");
  r.ID = intAt(block, "id");
  r.MatchesAlways = boolAt(block, "matches_always");
  r.Disabled = boolAt(block, "disabled");
  // The `true` lets the criteria hold range values. It has to agree with `.ranges` in
  // kApplicationLoadBalancer and with the "range" entry of the match types.
  auto [criteria, err] = getMatchCriteria<zc::MatchCriteriaALB>(block, true);
  if (err) return {{}, err};
  r.Matches = std::move(criteria);
  // With no settings block the loop below does not run, and OriginID keeps its default value.
  auto [settings, serr] = forwardSettings(block);
  if (serr) {
    bare = true;
    return {{}, serr};
  }
  // Several blocks: the last one read wins.
  for (const auto& s : settings) r.ForwardSettings.OriginID = textAt(s.MapValue(), "origin_id");
  return {zc::MatchRule(std::move(r)), nullptr};
}

// Ties the schema side (attributes, match types, descriptions) to the builder. `.ruleType` repeats
// the text that buildALB passes to fillRuleHead, so the two must be changed together.
constexpr MatchRuleSource kApplicationLoadBalancer{
    .ruleType = "albMatchRule",
    .rulesDescription = "Defines a set of rules for policy",
    .matchTypes = kMatchTypesALBBlocks,
    .ranges = true,
    .typeDescription = kTypeDescription,
    .objectDescription =
        "An object used when a rule either includes more complex match "
        "criteria, like multiple value attributes, or a range match",
    .objectTypeDescription =
        "The array type, which can be one of the following: object, range, or simple. Use the "
        "simple option when adding only an array of string-based values",
    .objectValueDescription = kValueSimpleOrRange,
    .attributes = attributesALB,
    .build = buildALB,
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsApplicationLoadBalancerMatchRule() {
  return matchRuleDataSource(kApplicationLoadBalancer);
}

}  // namespace providers::zephlins
