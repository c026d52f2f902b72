// The tuning recommendations the platform proposes for a security policy, one of its attack
// groups or one of its rules, for the rule set in force or the one under evaluation.
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Picks one of three calls by what the configuration names: an attack group, a rule, or neither,
// which asks for the whole policy. Whichever answers, its response goes into the single json
// attribute.
Diagnostics dataSourceTuningRecommendationsRead(const base::Context& ctx, ResourceData* d,
                                                const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceTuningRecommendationsRead");
  if (!op) return op.Diagnostics();

  int64_t config_id = 0, rule_id = 0;
  std::string policy, group, ruleset_type;
  // The policy is optional in the schema, but a read without it fails.
  if (auto err = korvel::GetValues(d, {{"config_id", config_id},
                                       {"security_policy_id", policy},
                                       korvel::Optional("attack_group", group),
                                       korvel::Optional("rule_id", rule_id)})) {
    return sdk::diag::FromErr(err);
  }
  // Tested before the version lookup, so a contradictory configuration fails without that request.
  // An empty group and rule 0 count as not given: a group together with rule_id 0 passes and
  // queries the group.
  if (!group.empty() && rule_id != 0) {
    return {sdk::diag::NewError("wrong field values specified",
                                "attack_group and rule_id fields can not be used together")};
  }
  if (auto err = korvel::GetValues(d, {korvel::Optional("ruleset_type", ruleset_type)})) {
    return sdk::diag::FromErr(err);
  }
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);

  // Converted once here because all three requests carry the same ruleset type.
  const ::appsec::RulesetType type(ruleset_type);
  // Declared outside the branches because each call returns a response of a different type; found
  // cannot outlive its branch, so the JSON is stored inside it and only the diagnostics are
  // carried out.
  Diagnostics diags;
  if (!group.empty()) {
    auto [found, err] = op.API().GetAttackGroupRecommendations(ctx, {.ConfigID = config_id,
                                                                     .Version = version,
                                                                     .PolicyID = policy,
                                                                     .Group = group,
                                                                     .RulesetType = type});
    if (err) return callFailed(op, "'GetAttackGroupRecommendations'", err);
    diags = storeJSON(d, found);
  } else if (rule_id != 0) {
    auto [found, err] = op.API().GetRuleRecommendations(ctx, {.ConfigID = config_id,
                                                              .Version = version,
                                                              .PolicyID = policy,
                                                              .RuleID = rule_id,
                                                              .RulesetType = type});
    if (err) return callFailed(op, "'GetRuleRecommendations'", err);
    diags = storeJSON(d, found);
  } else {
    // Reached when both the group and the rule were left out, so the request carries no narrower
    // target than the policy.
    auto [found, err] = op.API().GetTuningRecommendations(
        ctx, {.ConfigID = config_id, .Version = version, .PolicyID = policy, .RulesetType = type});
    if (err) return callFailed(op, "'GetTuningRecommendations'", err);
    diags = storeJSON(d, found);
  }
  // One check serves all three branches. A failed store returns here, before the id is set.
  if (!diags.empty()) return diags;
  setConfigID(d, config_id);
  return {};
}

}  // namespace

// Nothing in the schema keeps attack_group and rule_id apart; the read rejects the pair, so
// removing its check would let the group silently win.
std::shared_ptr<sdk::schema::Resource> dataSourceTuningRecommendations() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema(
      "Unique identifier of the security configuration for which to return tuning "
      "recommendations");
  // Declared optional, so leaving it out passes the schema and is only noticed by the read.
  r->Schema["security_policy_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Description =
          "Unique identifier of the security policy for which to return tuning recommendations",
  };
  r->Schema["ruleset_type"] = oneOfText(
      "Type of the ruleset of the security configuration for which to return tuning "
      "recommendations",
      {"active", "evaluation"}, /*required=*/false);
  // Set on the schema that oneOfText has just built, so it must follow that assignment. A
  // configuration without ruleset_type then reads as "active", which has to remain one of the two
  // accepted values.
  r->Schema["ruleset_type"].Default = sdk::schema::Any(std::string("active"));
  r->Schema["attack_group"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Description =
          "Unique name of a specific attack group for which to return tuning recommendations",
  };
  // Has no default, so leaving it out lets the read fall through to the group or the whole-policy
  // query.
  r->Schema["rule_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Optional = true,
      .Description = "Unique name of a specific rule id for which to return tuning recommendations",
  };
  r->Schema["json"] = computedText(
      "JSON-formatted list of the tuning recommendations for the security policy, attack group "
      "or rule");
  r->ReadContext = dataSourceTuningRecommendationsRead;
  return r;
}

}  // namespace providers::appsec
