// What a security policy does with requests that match a custom rule.
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

base::error writeCustomRuleAction(const Operation& op, int64_t version, const PolicyKey& k,
                                  const std::vector<std::string>& actions) {
  return op.API()
      .UpdateCustomRuleAction(op.Ctx(), {.ConfigID = k.configID,
                                         .Version = version,
                                         .PolicyID = k.policyID,
                                         .RuleID = k.objectID,
                                         .Action = actions[0]})
      .err;
}

// A rule the policy does not list reads as the empty action.
base::Result<std::optional<std::vector<std::string>>> readCustomRuleAction(const Operation& op,
                                                                           int64_t version,
                                                                           const PolicyKey& k) {
  auto [resp, err] = op.API().GetCustomRuleAction(
      op.Ctx(),
      {.ConfigID = k.configID, .Version = version, .PolicyID = k.policyID, .RuleID = k.objectID});
  if (err) return {std::nullopt, err};
  return {std::vector<std::string>{resp.Action}, nullptr};
}

constexpr PolicyActionMember kCustomRuleAction{
    .objectAttribute = "custom_rule_id",
    .objectDescription = "Unique identifier of the custom rule whose action is being modified",
    .form = "configID:securityPolicyID:customRuleID",
    .word = "customRuleAction",
    .actions = {{{"custom_rule_action", "Action to be taken when the custom rule is invoked",
                  ValidateActions}}},
    .actionCount = 1,
    .missingActionIsEmpty = true,
    .names = {"resourceCustomRuleActionCreate", "resourceCustomRuleActionRead",
              "resourceCustomRuleActionUpdate", "resourceCustomRuleActionDelete"},
    .calls = {"'createCustomRuleAction'", "'getCustomRuleAction'", "'updateCustomRuleAction'",
              "'removeCustomRuleAction'"},
    .ops = {writeCustomRuleAction, readCustomRuleAction},
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceCustomRuleAction() {
  return policyActionResource(kCustomRuleAction);
}

}  // namespace providers::appsec
