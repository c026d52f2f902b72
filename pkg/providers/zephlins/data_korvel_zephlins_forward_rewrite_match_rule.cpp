// korvel_zephlins_forward_rewrite_match_rule and korvel_zephlins_audience_segmentation_match_rule:
// forwarding rules as blocks, rendered as JSON; the two differ in their match types, in range
// values and in whether the path is required.
#include "pkg/providers/zephlins/match_rules_reader.h"
#include "sdk/validation/validation.h"

namespace providers::zephlins {
namespace {

using sdk::schema::AnyMap;
using sdk::schema::Schema;

// The minimum is a template argument because `.attributes` takes a plain function, which cannot
// carry a value with it; each minimum yields a function of its own. With 0 the path check accepts
// an empty text, with 1 it refuses it, and both accept up to 8192 characters.
template <int MinPath>
void attributesForwarding(std::map<std::string, Schema>& b) {
  b["match_url"] = ruleText(kMatchURLDescription);
  b["disabled"] = ruleFlag(kDisabledDescription);
  Schema path = ruleText(
      "If a value is provided and match conditions are met, this property defines the "
      "path/resource/query string to rewrite URL for the incoming request.");
  path.ValidateFunc = sdk::validation::StringLenBetween(MinPath, 8192);
  b["forward_settings"] = forwardSettingsBlock(
      {{"origin_id", ruleText(kOriginIDDescription)},
       {"use_incoming_query_string",
        ruleFlag("If set to true, the Zephlin includes the query string from the request in the "
                 "rewritten or forwarded URL.")},
       {"path_and_qs", path}},
      1);
}

// One body serves both rule types. `Ranges` decides two things together, whether the criteria may
// hold range values and which type text the rule carries, so it has to fit the `Rule` and
// `Criteria` given with it.
template <class Rule, class Criteria, bool Ranges>
base::Result<zc::MatchRule> buildForwarding(const AnyMap& block, bool&) {
  auto [criteria, err] = getMatchCriteria<Criteria>(block, Ranges);
  if (err) return {{}, err};
  Rule r;
  fillRuleHead(r, block, Ranges ? "asMatchRule" : "frMatchRule");
  r.Matches = std::move(criteria);
  r.MatchURL = textAt(block, "match_url");
  r.Disabled = boolAt(block, "disabled");
  auto [settings, serr] = forwardSettings(block);
  if (serr) return {{}, serr};
  // Each pass assigns all three fields, so with several blocks the last would count as a whole and
  // never mix with an earlier one. With no block the rule keeps its default settings.
  for (const auto& s : settings) {
    const auto& m = s.MapValue();
    r.ForwardSettings.PathAndQS = textAt(m, "path_and_qs");
    r.ForwardSettings.UseIncomingQueryString = boolAt(m, "use_incoming_query_string");
    r.ForwardSettings.OriginID = textAt(m, "origin_id");
  }
  return {zc::MatchRule(std::move(r)), nullptr};
}

// Shares the match types of the redirect rules. The `false` given to the builder makes it write
// "frMatchRule", the same text as `.ruleType`.
constexpr MatchRuleSource kForwardRewrite{
    .ruleType = "frMatchRule",
    .rulesDescription = "Defines a set of rules for policy",
    .matchTypes = zc::kMatchTypesER,
    .typeDescription = kTypeDescription,
    .objectDescription = kObjectDescription,
    .objectTypeDescription = kObjectTypeSimple,
    .objectValueDescription = kValueSimpleOrRange,
    .attributes = attributesForwarding<0>,
    .build = buildForwarding<zc::MatchRuleFR, zc::MatchCriteriaFR, false>,
};

// `.ranges` and the builder's `true` state the same choice twice and must stay equal: one belongs
// to the source's description, the other to the conversion of the criteria. The minimum of 1 is
// what makes an empty path fail here.
constexpr MatchRuleSource kAudienceSegmentation{
    .ruleType = "asMatchRule",
    .rulesDescription = "Defines a set of rules for policy",
    .matchTypes = zc::kMatchTypesAS,
    .ranges = true,
    .typeDescription = kTypeDescription,
    .objectDescription = kObjectDescription,
    .objectTypeDescription =
        "The array type, which can be one of the following: object or simple or range. Use the "
        "simple option when adding only an array of string-based values",
    .objectValueDescription = kValueSimpleOrRange,
    .attributes = attributesForwarding<1>,
    .build = buildForwarding<zc::MatchRuleAS, zc::MatchCriteriaAS, true>,
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsForwardRewriteMatchRule() {
  return matchRuleDataSource(kForwardRewrite);
}

std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsAudienceSegmentationMatchRule() {
  return matchRuleDataSource(kAudienceSegmentation);
}

}  // namespace providers::zephlins
