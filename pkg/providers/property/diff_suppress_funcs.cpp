#include "pkg/providers/property/diff_suppress_funcs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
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
// canonical text until someone takes it; a decoded tree is never held past its study. Keys only
// tell trees apart: two trees are the same only when their normalised texts are, byte for byte.
using base::json::TextKey;

thread_local bool collideKeys = false;

TextKey keyOf(std::string_view text) {
  if (collideKeys) return {0, text.size()};
  return base::json::KeyOf(text);
}

// Each question asked from outside (an equality, a canonical text, a check) counts one. A study
// serves the text it was made for, where it lies, in the question that made it; in a later one a
// text that lies there may have its size and hash without being it, so there it serves a text
// found to be its own by content: the copy of its text it keeps, or its canonical text, which
// the one-pass writer is found to write for it.
thread_local uint64_t question = 0;

struct Study {
  TextKey key;
  const char* at = nullptr;  // where the text lies
  uint64_t asked = 0;        // the question it was made or found in
  base::error decode_err;    // the text does not decode (then nothing below holds)
  base::error encode_err;
  TextKey canonical_key;           // of its canonical encoding
  TextKey normalised_key;          // of the canonical encoding with every rule's variables in order
  bool canonical_is_text = false;  // the text is its canonical encoding
  bool normalised_is_canonical = true;    // every rule's variables are in order in it
  std::optional<std::string> canonical;   // when not the text itself, until taken
  std::optional<std::string> normalised;  // when not the canonical text
  // A copy of a text that is its own canonical encoding (shared with the plan it is handed to).
  std::shared_ptr<const std::string> text;
  bool valid = false;
};

constexpr size_t kStudies = 4;
thread_local std::array<Study, kStudies> studies;
thread_local size_t nextStudy = 0;

// The text's study: made for it in this question, or found to be its own by content.
Study* findStudy(std::string_view text, const TextKey& key) {
  for (auto& st : studies) {
    if (st.valid && st.key == key && st.asked == question && st.at == text.data()) return &st;
  }
  // One made in this question is another live text's.
  for (auto& st : studies) {
    if (!st.valid || st.key != key || st.asked == question) continue;
    bool found = st.text && *st.text == text;
    if (!found && st.canonical && st.normalised_is_canonical &&
        vobo::QuickCanonicalRulesWrite(text, *st.canonical)) {
      // The text's own from now on, which may be its canonical text itself.
      found = true;
      if (*st.canonical == text) {
        st.canonical_is_text = true;
        st.text = std::make_shared<const std::string>(std::move(*st.canonical));
        st.canonical.reset();
      }
    }
    if (found) {
      st.asked = question;
      st.at = text.data();
      return &st;
    }
    // Made for a text that lay here before: not asked about again.
    if (st.at == text.data()) st.valid = false;
  }
  return nullptr;
}

Study& newStudy() {
  Study& st = studies[nextStudy++ % kStudies];
  st = Study{};
  return st;
}

// A canonical encoding with its variables in order, by a copy of it (and where it lies, when
// given).
void rememberNormalised(const TextKey& key, std::shared_ptr<const std::string> copy,
                        const char* at = nullptr) {
  Study& st = newStudy();
  st.key = st.canonical_key = st.normalised_key = key;
  st.canonical_is_text = true;
  st.text = std::move(copy);
  st.at = at ? at : st.text->data();
  st.asked = question;
  st.valid = true;
}

// Stored texts are usually the canonical encoding already (what the read stores): checked for
// that first, so no second copy of a large tree is written only to learn its keys.
thread_local bool checkStoredTexts = true;

enum class Side { Configured, Stored };

// The tree's canonical and normalised texts through the records (a text not in the plain form).
void studyThroughRecords(const std::string& text, Study& result) {
  vobo::RulesUpdate doc;
  if (auto err = vobo::UnmarshalRules(text, doc)) {
    result.decode_err = err;
    return;
  }
  auto [canonical, err] = base::json::Marshal(doc);
  if (err) {
    result.encode_err = err;
    return;
  }
  result.canonical_is_text = canonical == text;
  result.canonical_key = result.canonical_is_text ? result.key : keyOf(canonical);
  result.normalised_key = result.canonical_key;
  if (orderAllVariables(doc.Rules)) {
    auto [normal, nerr] = base::json::Marshal(doc);
    if (nerr) {
      result.encode_err = nerr;
      return;
    }
    if (normal != canonical) {
      result.normalised_is_canonical = false;
      result.normalised_key = keyOf(normal);
      result.normalised = std::move(normal);
    }
  }
  if (!result.canonical_is_text) result.canonical = std::move(canonical);
}

// The text's study (key is the text's, hashed once by the caller).
Study& study(const std::string& text, const TextKey& key, Side side) {
  if (Study* known = findStudy(text, key)) return *known;
  Study result;
  result.key = key;
  result.at = text.data();
  result.asked = question;
  result.valid = true;
  if (side == Side::Stored && checkStoredTexts && vobo::IsQuickCanonicalRules(text)) {
    result.canonical_is_text = true;
    result.canonical_key = result.normalised_key = key;
  } else if (auto quick = vobo::QuickCanonicalRules(text)) {
    // The plain form of a tree (its variables in order): no records needed.
    result.canonical_is_text = *quick == text;
    result.canonical_key = result.canonical_is_text ? key : keyOf(*quick);
    result.normalised_key = result.canonical_key;
    if (!result.canonical_is_text) result.canonical = std::move(*quick);
  } else {
    studyThroughRecords(text, result);
  }
  // Known by a copy in later questions (the custom diff's, the version hook's).
  if (result.canonical_is_text && result.normalised_is_canonical && !result.decode_err &&
      !result.encode_err) {
    result.text = std::make_shared<const std::string>(text);
  }
  Study& st = newStudy();
  st = std::move(result);
  return st;
}

Study& study(const std::string& text, Side side) {
  return study(text, keyOf(text), side);
}

// The normalised text of a studied text when at hand: the text itself, or kept by its study.
const std::string* normalisedOf(const std::string& text, const Study& st) {
  const std::optional<std::string>& kept =
      st.normalised_is_canonical ? st.canonical : st.normalised;
  if (st.normalised_is_canonical && st.canonical_is_text) return &text;
  return kept ? &*kept : nullptr;
}

// The canonical text made again, with every rule's variables in order where `ordered` (the
// normalised text; the one-pass writer's text already is).
CanonicalRules remade(const std::string& text, bool ordered) {
  if (auto quick = vobo::QuickCanonicalRules(text)) {
    return {.text = std::make_shared<const std::string>(std::move(*quick))};
  }
  vobo::RulesUpdate doc;
  if (auto err = vobo::UnmarshalRules(text, doc)) return {.decode_err = err};
  if (ordered) orderAllVariables(doc.Rules);
  auto [canonical, err] = base::json::Marshal(doc);
  if (err) return {.encode_err = err};
  return {.text = std::make_shared<const std::string>(std::move(canonical))};
}

// Whether the text's normalised text is the given one: found by the one-pass writer without
// writing where it can tell, else made again.
bool normalisesTo(const std::string& text, const std::string& normalised) {
  if (vobo::QuickCanonicalRulesWrite(text, normalised)) return true;
  auto made = remade(text, true).text;
  return made && *made == normalised;
}

// Two studied texts whose normalised keys agree: the same tree when their normalised texts are.
bool sameNormalised(const std::string& old_value, Study& stored, const std::string& new_value,
                    Study* configured) {
  const std::string* old_normal = normalisedOf(old_value, stored);
  const std::string* new_normal = configured ? normalisedOf(new_value, *configured) : nullptr;
  if (old_normal && new_normal) return *old_normal == *new_normal;
  if (old_normal) return normalisesTo(new_value, *old_normal);
  if (new_normal) return normalisesTo(old_value, *new_normal);
  auto made = remade(old_value, true).text;
  return made && normalisesTo(new_value, *made);
}

}  // namespace

void forgetRuleTreeStudies() {
  for (auto& st : studies) st = Study{};
}

void CheckStoredRulesForTesting(bool check) {
  checkStoredTexts = check;
  forgetRuleTreeStudies();
}

void CollideRuleTreeKeysForTesting(bool collide) {
  collideKeys = collide;
  forgetRuleTreeStudies();
}

base::Result<bool> rulesJSONEqual(const std::string& old_value, const std::string& new_value) {
  if (old_value.empty() || new_value.empty()) return {old_value == new_value, nullptr};
  if (old_value == new_value) return {true, nullptr};
  ++question;
  auto oldError = [&](const base::error& err) {
    return base::Errorf("'old' = %s, unmarshal: %w", old_value, err);
  };
  Study& configured = study(new_value, Side::Configured);
  if (configured.decode_err) {
    base::error nerr = configured.decode_err;
    if (const Study& stored = study(old_value, Side::Stored); stored.decode_err) {
      return {false, oldError(stored.decode_err)};
    }
    return {false, base::Errorf("'new' = %s, unmarshal: %w", new_value, nerr)};
  }
  if (configured.encode_err) return {false, configured.encode_err};
  const TextKey new_key = configured.key, new_normalised = configured.normalised_key;
  // Most plans find the stored text to be the configured tree's canonical text, kept by its
  // study until the custom diff takes it.
  if (configured.canonical && *configured.canonical == old_value) {
    // The custom diff asks about the stored text next: the text it is, kept for it.
    const TextKey key = configured.canonical_key;
    std::string canonical = std::move(*configured.canonical);
    configured.canonical.reset();
    if (configured.normalised_is_canonical && !findStudy(old_value, key)) {
      rememberNormalised(key, std::make_shared<const std::string>(std::move(canonical)),
                         old_value.data());
    }
    return {true, nullptr};
  }
  // (configured is not used past here: studying the stored text may reuse its slot)
  Study& stored = study(old_value, Side::Stored);
  if (stored.decode_err) return {false, oldError(stored.decode_err)};
  if (stored.encode_err) return {false, stored.encode_err};
  if (stored.normalised_key != new_normalised) return {false, nullptr};
  return {sameNormalised(old_value, stored, new_value, findStudy(new_value, new_key)), nullptr};
}

CanonicalRules canonicalRules(const std::string& text) {
  ++question;
  Study& known = study(text, Side::Configured);
  if (known.decode_err || known.encode_err) {
    return {.decode_err = known.decode_err, .encode_err = known.encode_err};
  }
  if (known.canonical_is_text) return {};
  if (known.canonical) {
    auto canonical = std::make_shared<const std::string>(std::move(*known.canonical));
    const TextKey key = known.canonical_key;
    const bool normalised = known.normalised_is_canonical;
    known.canonical.reset();
    // The plan keeps a copy of its value, which the version hook asks about next.
    if (normalised) rememberNormalised(key, canonical);
    return {.text = std::move(canonical)};
  }
  // Taken by an earlier question about the same text: made again.
  return remade(text, false);
}

base::error checkRules(const std::string& text) {
  ++question;
  return study(text, Side::Stored).decode_err;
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
