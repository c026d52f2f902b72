#include "pkg/providers/property/diff_suppress_funcs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "apiclient/pkg/vobo/rules_canonical.h"
#include "base/fmt/fmt.h"
#include "base/json/decoded_once.h"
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

// A plan asks about the same few texts many times (the suppressor of `rules`, the canonical
// text of the custom diff, the version hook), and each answer would decode a large tree. Each
// text is decoded once per thread and remembered by its hash and size, as a few keys and the
// canonical text until someone takes it; a decoded tree is never held past its study.
using base::json::TextKey;
constexpr auto keyOf = base::json::KeyOf;

struct Study {
  TextKey key;
  base::error decode_err;  // the text does not decode (then nothing below holds)
  base::error encode_err;
  TextKey canonical_key;   // of its canonical encoding
  TextKey normalised_key;  // of the canonical encoding with every rule's variables in order
  std::optional<std::string> canonical;  // the canonical text, when it is not the text itself
  bool valid = false;
};

constexpr size_t kStudies = 4;
thread_local std::array<Study, kStudies> studies;
thread_local size_t nextStudy = 0;

Study* findStudy(const TextKey& key) {
  for (auto& st : studies) {
    if (st.valid && st.key == key) return &st;
  }
  return nullptr;
}

Study& newStudy(const TextKey& key) {
  Study& st = studies[nextStudy++ % kStudies];
  st = Study{};
  st.key = key;
  st.valid = true;
  return st;
}

// The canonical text is its own canonical encoding, with the same normalised text.
void rememberCanonical(const TextKey& key, const TextKey& normalised) {
  if (findStudy(key)) return;
  Study& st = newStudy(key);
  st.canonical_key = key;
  st.normalised_key = normalised;
}

// Stored texts are usually the canonical encoding already (what the read stores): checked for
// that first, so no second copy of a large tree is written only to learn its keys.
thread_local bool checkStoredTexts = true;

enum class Side { Configured, Stored };

// The text's study (key is the text's, hashed once by the caller).
const Study& study(const std::string& text, const TextKey& key, Side side) {
  if (Study* known = findStudy(key)) return *known;
  Study result;
  result.key = key;
  result.valid = true;
  if (side == Side::Stored && checkStoredTexts && vobo::IsQuickCanonicalRules(text)) {
    result.canonical_key = key;
    result.normalised_key = key;
  } else if (auto quick = vobo::QuickCanonicalRules(text)) {
    // The plain form of a tree (its variables in order): no records needed.
    result.canonical_key = keyOf(*quick);
    result.normalised_key = result.canonical_key;
    if (result.canonical_key != key) result.canonical = std::move(*quick);
  } else {
    vobo::RulesUpdate doc;
    if (auto err = base::json::Unmarshal(text, doc)) {
      result.decode_err = err;
    } else if (auto [canonical, err] = base::json::Marshal(doc); err) {
      result.encode_err = err;
    } else {
      result.canonical_key = keyOf(canonical);
      result.normalised_key = result.canonical_key;
      if (orderAllVariables(doc.Rules)) {
        auto [normal, nerr] = base::json::Marshal(doc);
        if (nerr) {
          result.encode_err = nerr;
        } else {
          result.normalised_key = keyOf(normal);
        }
      }
      if (result.canonical_key != key) result.canonical = std::move(canonical);
    }
  }
  Study& st = newStudy(key);
  st = std::move(result);
  if (st.canonical && !st.encode_err) {
    TextKey canonical_key = st.canonical_key, normalised_key = st.normalised_key;
    rememberCanonical(canonical_key, normalised_key);
    return *findStudy(key);
  }
  return st;
}

const Study& study(const std::string& text, Side side) {
  return study(text, keyOf(text), side);
}

}  // namespace

void forgetRuleTreeStudies() {
  for (auto& st : studies) st = Study{};
}

void CheckStoredRulesForTesting(bool check) {
  checkStoredTexts = check;
  forgetRuleTreeStudies();
}

base::Result<bool> rulesJSONEqual(const std::string& old_value, const std::string& new_value) {
  if (old_value.empty() || new_value.empty()) return {old_value == new_value, nullptr};
  if (old_value == new_value) return {true, nullptr};
  auto oldError = [&](const base::error& err) {
    return base::Errorf("'old' = %s, unmarshal: %w", old_value, err);
  };
  const Study& configured = study(new_value, Side::Configured);
  if (configured.decode_err) {
    base::error nerr = configured.decode_err;
    if (const Study& stored = study(old_value, Side::Stored); stored.decode_err) {
      return {false, oldError(stored.decode_err)};
    }
    return {false, base::Errorf("'new' = %s, unmarshal: %w", new_value, nerr)};
  }
  if (configured.encode_err) return {false, configured.encode_err};
  const TextKey new_key = configured.key, new_normalised = configured.normalised_key;
  // The configured tree's canonical text when at hand (the text itself, or kept by its study
  // until the custom diff takes it), compared byte for byte with the stored one.
  const bool new_is_canonical = configured.canonical_key == new_key;
  const std::string* new_canonical = configured.canonical ? &*configured.canonical
                                     : new_is_canonical   ? &new_value
                                                          : nullptr;
  const bool new_at_hand = new_canonical != nullptr;
  const bool new_is_normal = new_normalised == configured.canonical_key;
  std::optional<TextKey> old_key;
  if (new_at_hand) {
    if (!new_is_canonical && *new_canonical == old_value) {
      // The stored text is the canonical one: no one needs a second copy of it.
      findStudy(new_key)->canonical.reset();
      return {true, nullptr};
    }
  } else if (old_key = keyOf(old_value); configured.canonical_key == *old_key) {
    return {true, nullptr};
  }
  // (configured is not used past here: studying the stored text may reuse its slot)
  const Study& stored = study(old_value, old_key ? *old_key : keyOf(old_value), Side::Stored);
  if (stored.decode_err) return {false, oldError(stored.decode_err)};
  if (stored.encode_err) return {false, stored.encode_err};
  // Both normalised texts at hand: the two texts that differ above.
  if (new_at_hand && new_is_normal && stored.normalised_key == stored.key) {
    return {false, nullptr};
  }
  return {stored.normalised_key == new_normalised, nullptr};
}

CanonicalRules canonicalRules(const std::string& text) {
  const Study& known = study(text, Side::Configured);
  if (known.decode_err || known.encode_err) {
    return {.decode_err = known.decode_err, .encode_err = known.encode_err};
  }
  if (known.canonical) {
    Study* st = findStudy(known.key);
    CanonicalRules out{.text = std::move(st->canonical)};
    st->canonical.reset();
    return out;
  }
  if (known.canonical_key == known.key) return {};
  // Taken by an earlier question about the same text: made again.
  if (auto quick = vobo::QuickCanonicalRules(text)) return {.text = std::move(*quick)};
  vobo::RulesUpdate doc;
  if (auto err = base::json::Unmarshal(text, doc)) return {.decode_err = err};
  auto [canonical, err] = base::json::Marshal(doc);
  if (err) return {.encode_err = err};
  return {.text = std::move(canonical)};
}

base::error checkRules(const std::string& text) {
  const Study& known = study(text, Side::Stored);
  return known.decode_err;
}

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
