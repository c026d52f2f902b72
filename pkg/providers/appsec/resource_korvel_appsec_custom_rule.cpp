// A custom rule, held as its JSON document. Custom rules belong to the configuration as a whole:
// no step asks for a version. The platform removes only a rule it reports unused.
#include "base/fmt/fmt.h"
#include "pkg/providers/appsec/diff_suppress_funcs.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

base::Result<std::string> createCustomRule(const Operation& op, const DocumentKey& k,
                                           std::string text) {
  auto [created, err] = op.API().CreateCustomRule(
      op.Ctx(),
      {.ConfigID = k.configID, .JsonPayloadRaw = base::json::RawMessage(std::move(text))});
  if (err) return {{}, err};
  return {base::Sprintf("%d", created.ID), nullptr};
}

base::Result<std::string> getCustomRule(const Operation& op, const DocumentKey& k) {
  auto [rule, err] = op.API().GetCustomRule(op.Ctx(), {.ConfigID = k.configID, .ID = k.number});
  if (err) return {{}, err};
  return encoded(rule);
}

base::error updateCustomRule(const Operation& op, const DocumentKey& k, std::string text) {
  return op.API()
      .UpdateCustomRule(op.Ctx(), {.ConfigID = k.configID,
                                   .ID = k.number,
                                   .JsonPayloadRaw = base::json::RawMessage(std::move(text))})
      .err;
}

base::error removeCustomRule(const Operation& op, const DocumentKey& k) {
  return op.API().RemoveCustomRule(op.Ctx(), {.ConfigID = k.configID, .ID = k.number}).err;
}

// Only an unused rule goes; a rule the platform no longer lists is already gone.
RemoveCheck customRuleUnused(const Operation& op, const DocumentKey& k) {
  auto [rules, err] = op.API().GetCustomRules(op.Ctx(), {.ConfigID = k.configID, .ID = k.number});
  if (err) return {callFailed(op, "'getCustomRules'", err), false};
  if (rules.CustomRules.empty()) {
    return {sdk::diag::Warningf("custom rule %d no longer exists; it is removed from the state",
                                k.number),
            false};
  }
  if (rules.CustomRules.front().Status != "unused") {
    return {sdk::diag::Errorf("custom rule %d cannot be deleted, it is either active or in use",
                              k.number),
            false};
  }
  return {};
}

constexpr DocumentMember kCustomRule{
    .attribute = "custom_rule",
    .attributeDescription = "JSON-formatted definition of the custom rule",
    .idAttribute = "custom_rule_id",
    .idDescription = "",
    .textID = false,
    .form = "configID:customRuleID",
    .word = "",
    .suppress = suppressEquivalentCustomRuleDiffs,
    .failureLevel = base::log::Level::Error,
    .names = {"resourceCustomRuleCreate", "resourceCustomRuleRead", "resourceCustomRuleUpdate",
              "resourceCustomRuleDelete"},
    .calls = {"'createCustomRule'", "'getCustomRule'", "'updateCustomRule'", "'removeCustomRule'"},
    .ops = {createCustomRule, getCustomRule, updateCustomRule, removeCustomRule},
    .beforeRemove = customRuleUnused,
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceCustomRule() {
  return documentResource(kCustomRule);
}

}  // namespace providers::appsec
