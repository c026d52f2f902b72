#include "pkg/providers/property/diff_suppress_funcs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "apiclient/pkg/vobo/rules_canonical.h"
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

// A plan asks about the same few texts several times (the suppressor of `rules`, the check of the
// stored text, the custom diff's canonical text, the version hook), and each answer would read a
// large tree. Each text is studied once: its canonical encoding is worked out (by the one-pass
// writer where it can, else through the records, decoded once) and kept, shared with the plan it
// is handed to. A later question finds a study only by content: the text it asks about is, byte
// for byte, one the study keeps (its canonical text, which is its own canonical text and
// normalises as the text it came from does, or a copy of the text while a later question is
// expected to ask about it). Nothing else (an address, a hash) finds one, so no text is ever
// answered as another. The normalised text (every rule's variables in order) is the canonical
// one unless the study found variables out of order; then it is made when a comparison needs it,
// and not kept.
using Text = std::shared_ptr<const std::string>;

struct Study {
  uint64_t id = 0;                     // 0: an empty slot
  base::error decode_err, encode_err;  // the text does not decode (then nothing below holds)
  Text canonical;
  // A copy of the text when it is not its canonical text, kept from a comparison that found it
  // different until the custom diff asks for its canonical text.
  Text text;
  bool variables_in_order = true;
  Text normalised;  // made through the records only (a text the writer cannot take)
};

// A text found: its study, and whether the text is the study's canonical text.
struct Found {
  Study* study = nullptr;
  bool canonical = false;
};

constexpr size_t kStudies = 4;
thread_local std::array<Study, kStudies> studies;
thread_local size_t nextStudy = 0;
thread_local uint64_t lastId = 0;

// The last comparison answered, by the studies of its two texts.
struct Answer {
  uint64_t a = 0, b = 0;
  bool equal = false;
};
thread_local Answer lastAnswer;

bool sameBytes(const std::string& a, std::string_view b) {
  return a.size() == b.size() &&
         (a.data() == b.data() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

Found findStudy(std::string_view text) {
  for (auto& st : studies) {
    if (!st.id) continue;
    if (st.canonical && sameBytes(*st.canonical, text)) return {&st, true};
    if (st.text && sameBytes(*st.text, text)) return {&st, false};
  }
  return {};
}

// A kept canonical text equal to this one, shared rather than kept twice (a plan made again
// writes the same canonical text again).
Text shared(std::string&& canonical) {
  for (auto& st : studies) {
    if (st.id && st.canonical && sameBytes(*st.canonical, canonical)) return st.canonical;
  }
  return std::make_shared<const std::string>(std::move(canonical));
}

// Stored texts are usually the canonical encoding already (what the read stores): checked for
// that first, so no second copy of a large tree is written only to learn its encoding.
thread_local bool checkStoredTexts = true;

enum class Side { Configured, Stored };

// The canonical and normalised texts through the records (a text not in the plain form).
void studyThroughRecords(const std::string& text, Study& st) {
  vobo::RulesUpdate doc;
  if (auto err = vobo::UnmarshalRules(text, doc)) {
    st.decode_err = err;
    return;
  }
  auto [canonical, err] = base::json::Marshal(doc);
  if (err) {
    st.encode_err = err;
    return;
  }
  if (orderAllVariables(doc.Rules)) {
    auto [normal, nerr] = base::json::Marshal(doc);
    if (nerr) {
      st.encode_err = nerr;
      return;
    }
    if (normal != canonical) {
      st.variables_in_order = false;
      st.normalised = std::make_shared<const std::string>(std::move(normal));
    }
  }
  st.canonical = shared(std::move(canonical));
}

// The text's study, found or made now (in a slot other than keep's).
Found study(const std::string& text, Side side, const Study* keep = nullptr) {
  if (Found known = findStudy(text); known.study) return known;
  Study result;
  result.id = ++lastId;
  bool own = false;
  if (side == Side::Stored && checkStoredTexts &&
      vobo::IsQuickCanonicalRules(text, &result.variables_in_order)) {
    result.canonical = shared(std::string(text));
    own = true;
  } else if (auto quick = vobo::QuickCanonicalRules(text, vobo::RulesCheck::None,
                                                    &result.variables_in_order)) {
    own = *quick == text;
    result.canonical = shared(std::move(*quick));
  } else {
    result.variables_in_order = true;
    studyThroughRecords(text, result);
    own = result.canonical && *result.canonical == text;
  }
  if (&studies[nextStudy % kStudies] == keep) ++nextStudy;
  Study& st = studies[nextStudy++ % kStudies];
  st = std::move(result);
  return {&st, own};
}

// The canonical text with every rule's variables in order: the canonical text itself when they
// are, else made now.
Text normalisedOf(const Study& st) {
  if (st.variables_in_order) return st.canonical;
  if (st.normalised) return st.normalised;
  if (auto quick = vobo::QuickNormalisedRules(*st.canonical)) {
    return std::make_shared<const std::string>(std::move(*quick));
  }
  vobo::RulesUpdate doc;
  if (vobo::UnmarshalRules(*st.canonical, doc)) return nullptr;
  orderAllVariables(doc.Rules);
  auto [normal, err] = base::json::Marshal(doc);
  if (err) return nullptr;
  return std::make_shared<const std::string>(std::move(normal));
}

// Two studied trees: the same when their normalised texts are.
bool sameTree(const Study& a, const Study& b) {
  if (&a == &b) return true;
  if (lastAnswer.a == std::min(a.id, b.id) && lastAnswer.b == std::max(a.id, b.id)) {
    return lastAnswer.equal;
  }
  bool equal = false;
  if (a.variables_in_order && b.variables_in_order) {
    equal = *a.canonical == *b.canonical;
  } else {
    Text x = normalisedOf(a), y = normalisedOf(b);
    equal = x && y && *x == *y;
  }
  lastAnswer = {std::min(a.id, b.id), std::max(a.id, b.id), equal};
  return equal;
}

}  // namespace

void forgetRuleTreeStudies() {
  for (auto& st : studies) st = Study{};
  lastAnswer = {};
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
  Found configured = study(new_value, Side::Configured);
  if (configured.study->decode_err) {
    base::error nerr = configured.study->decode_err;
    if (Found stored = study(old_value, Side::Stored); stored.study->decode_err) {
      return {false, oldError(stored.study->decode_err)};
    }
    return {false, base::Errorf("'new' = %s, unmarshal: %w", new_value, nerr)};
  }
  if (configured.study->encode_err) return {false, configured.study->encode_err};
  // Most plans find the stored text to be the configured tree's canonical text.
  if (sameBytes(*configured.study->canonical, old_value)) return {true, nullptr};
  Found stored = study(old_value, Side::Stored, configured.study);
  if (stored.study->decode_err) return {false, oldError(stored.study->decode_err)};
  if (stored.study->encode_err) return {false, stored.study->encode_err};
  const bool equal = sameTree(*stored.study, *configured.study);
  // A configured tree found different is planned: the custom diff asks for its canonical text
  // next, found by this copy.
  if (!equal && !configured.canonical && !configured.study->text) {
    configured.study->text = std::make_shared<const std::string>(new_value);
  }
  return {equal, nullptr};
}

CanonicalRules canonicalRules(const std::string& text) {
  Found known = study(text, Side::Configured);
  Study& st = *known.study;
  if (st.decode_err || st.encode_err) {
    return {.decode_err = st.decode_err, .encode_err = st.encode_err};
  }
  if (known.canonical) return {};
  // The canonical text is what the plan holds from now on; the copy of the text is not needed.
  st.text.reset();
  return {.text = st.canonical};
}

base::error checkRules(const std::string& text) {
  return study(text, Side::Stored).study->decode_err;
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
