#include "pkg/providers/property/diff_suppress_funcs.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/korvel/log.h"

namespace providers::property {
namespace {

bool behaviorsEqual(const std::vector<vobo::RuleBehavior>& a,
                    const std::vector<vobo::RuleBehavior>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto& x = a[i];
    const auto& y = b[i];
    if (x.Locked != y.Locked || x.Name != y.Name || x.UUID != y.UUID ||
        x.TemplateUuid != y.TemplateUuid || x.Options != y.Options) {
      return false;
    }
  }
  return true;
}

bool variablesEqual(const std::vector<vobo::RuleVariable>& a,
                    const std::vector<vobo::RuleVariable>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto& x = a[i];
    const auto& y = b[i];
    if (x.Description != y.Description || x.Value != y.Value || x.Hidden != y.Hidden ||
        x.Name != y.Name || x.Sensitive != y.Sensitive) {
      return false;
    }
  }
  return true;
}

bool customOverridesEqual(const std::optional<vobo::RuleCustomOverride>& a,
                          const std::optional<vobo::RuleCustomOverride>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->Name == b->Name && a->OverrideID == b->OverrideID);
}

// Field by field, children included (already normalised by rulesEqual).
bool deepEqual(const vobo::Rules& a, const vobo::Rules& b) {
  if (a.AdvancedOverride != b.AdvancedOverride || a.Comments != b.Comments ||
      a.CriteriaLocked != b.CriteriaLocked || a.Name != b.Name ||
      a.Options.IsSecure != b.Options.IsSecure || a.UUID != b.UUID ||
      a.TemplateUuid != b.TemplateUuid || a.TemplateLink != b.TemplateLink ||
      a.CriteriaMustSatisfy != b.CriteriaMustSatisfy) {
    return false;
  }
  if (!behaviorsEqual(a.Behaviors, b.Behaviors) || !behaviorsEqual(a.Criteria, b.Criteria) ||
      !variablesEqual(a.Variables, b.Variables) ||
      !customOverridesEqual(a.CustomOverride, b.CustomOverride)) {
    return false;
  }
  if (a.Children.size() != b.Children.size()) return false;
  for (size_t i = 0; i < a.Children.size(); ++i) {
    if (!deepEqual(a.Children[i], b.Children[i])) return false;
  }
  return true;
}

}  // namespace

std::vector<vobo::RuleVariable> orderVariables(std::vector<vobo::RuleVariable> variables) {
  std::stable_sort(
      variables.begin(), variables.end(),
      [](const vobo::RuleVariable& a, const vobo::RuleVariable& b) { return a.Name < b.Name; });
  return variables;
}

// Empty and absent lists are one value here (a vector has no null), so only the variables
// need normalising.
bool rulesEqual(vobo::Rules& old_rule, vobo::Rules& new_rule) {
  if (old_rule.Behaviors.size() != new_rule.Behaviors.size() ||
      old_rule.Criteria.size() != new_rule.Criteria.size() ||
      old_rule.Variables.size() != new_rule.Variables.size() ||
      old_rule.Children.size() != new_rule.Children.size()) {
    return false;
  }
  for (size_t i = 0; i < old_rule.Children.size(); ++i) {
    if (!rulesEqual(old_rule.Children[i], new_rule.Children[i])) return false;
  }
  old_rule.Variables = orderVariables(std::move(old_rule.Variables));
  new_rule.Variables = orderVariables(std::move(new_rule.Variables));
  return deepEqual(old_rule, new_rule);
}

namespace {

// Sorts the variables of every rule of the tree; true when any order changed.
bool orderAllVariables(vobo::Rules& rule) {
  bool changed = false;
  if (!std::is_sorted(rule.Variables.begin(), rule.Variables.end(),
                      [](const vobo::RuleVariable& a, const vobo::RuleVariable& b) {
                        return a.Name < b.Name;
                      })) {
    rule.Variables = orderVariables(std::move(rule.Variables));
    changed = true;
  }
  for (auto& child : rule.Children) changed = orderAllVariables(child) || changed;
  return changed;
}

// The text of a document with every rule's variables in order: two documents are the same tree
// exactly when these texts are equal (encoding is a function of the record, and every member of
// the record counts).
base::Result<std::string> normalisedText(vobo::RulesUpdate& doc, std::string canonical) {
  if (!orderAllVariables(doc.Rules)) return {std::move(canonical), nullptr};
  return base::json::Marshal(doc);
}

// The last comparison of this thread: a plan asks the same question twice (the suppressor of
// `rules`, then the version hook), and each answer decodes two large trees.
struct LastComparison {
  uint64_t old_hash = 0, new_hash = 0;
  size_t old_size = 0, new_size = 0;
  bool valid = false, equal = false;
};
thread_local LastComparison lastComparison;

uint64_t textHash(const std::string& s) {
  return std::hash<std::string_view>{}(s);
}

base::Result<bool> decodeAndCompare(const std::string& old_value, const std::string& new_value);

}  // namespace

base::Result<bool> rulesJSONEqual(const std::string& old_value, const std::string& new_value) {
  if (old_value.empty() || new_value.empty()) return {old_value == new_value, nullptr};
  if (old_value == new_value) return {true, nullptr};
  LastComparison key{textHash(old_value), textHash(new_value), old_value.size(), new_value.size()};
  LastComparison& last = lastComparison;
  if (last.valid && last.old_hash == key.old_hash && last.new_hash == key.new_hash &&
      last.old_size == key.old_size && last.new_size == key.new_size) {
    return {last.equal, nullptr};
  }
  auto result = decodeAndCompare(old_value, new_value);
  if (!result.err) {
    key.valid = true;
    key.equal = result.value;
    last = key;
  }
  return result;
}

namespace {

base::Result<bool> decodeAndCompare(const std::string& old_value, const std::string& new_value) {
  auto oldError = [&](const base::error& err) {
    return base::Errorf("'old' = %s, unmarshal: %w", old_value, err);
  };
  // A decoded tree is many times the size of its text, so only one is held at a time: each
  // side is reduced to its normalised text and dropped before the other is decoded.
  std::string new_text;
  {
    vobo::RulesUpdate new_rules;
    if (auto nerr = base::json::Unmarshal(new_value, new_rules)) {
      new_rules = vobo::RulesUpdate{};
      vobo::RulesUpdate old_rules;
      if (auto err = base::json::Unmarshal(old_value, old_rules)) return {false, oldError(err)};
      return {false, base::Errorf("'new' = %s, unmarshal: %w", new_value, nerr)};
    }
    auto [canonical, err] = base::json::Marshal(new_rules);
    if (err) return {false, err};
    // The stored side is usually the canonical encoding of a tree (what the read stores).
    if (canonical == old_value) return {true, nullptr};
    auto [normal, nerr] = normalisedText(new_rules, std::move(canonical));
    if (nerr) return {false, nerr};
    new_text = std::move(normal);
  }
  vobo::RulesUpdate old_rules;
  if (auto err = base::json::Unmarshal(old_value, old_rules)) return {false, oldError(err)};
  auto [canonical, err] = base::json::Marshal(old_rules);
  if (err) return {false, err};
  auto [old_text, nerr] = normalisedText(old_rules, std::move(canonical));
  if (nerr) return {false, nerr};
  return {old_text == new_text, nullptr};
}

}  // namespace

bool diffSuppressRules(const std::string&, const std::string& old_value,
                       const std::string& new_value, sdk::schema::ResourceData*) {
  auto [equal, err] = rulesJSONEqual(old_value, new_value);
  if (err) {
    korvel::Log("VOBO", "diffSuppressRules").Error(err->Text());
    return false;
  }
  return equal;
}

}  // namespace providers::property
