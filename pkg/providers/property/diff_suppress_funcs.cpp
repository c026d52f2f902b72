#include "pkg/providers/property/diff_suppress_funcs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "apiclient/pkg/vobo/rules_canonical.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/korvel/log.h"
#include "sdk/values/shared_string.h"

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

namespace {

// A plan asks about the same few texts several times (the suppressor of `rules`, the check of the
// stored text, the custom diff's canonical text, the version hook), and each answer would read a
// large tree. Each text is studied once: its canonical encoding is worked out (by the one-pass
// writer where it can, else through the records, decoded once) and kept, shared with the plan it
// is handed to. A later question finds a study only by content: the text it asks about is, byte
// for byte, one the study keeps (its canonical text, which is its own canonical text and
// normalises as the text it came from does, or the text itself, shared or copied, while a later
// question is expected to ask about it). Nothing else (an address, a hash) finds one, so no text
// is ever answered as another. The normalised text (every rule's variables in order) is the
// canonical one unless the study found variables out of order; then it is made when a comparison
// needs it, and not kept. The plan's last hook lets the studies go (releasingRuleTreeStudies), so
// a thread that serves later calls keeps no tree of this one.
using Text = std::shared_ptr<const std::string>;

struct Study {
  uint64_t id = 0;                     // 0: an empty slot
  base::error decode_err, encode_err;  // the text does not decode (then only `text` holds)
  Text canonical;
  // The text when it is not its canonical text, while a later question is to ask about it (a
  // configured tree found different, until the custom diff asks for its canonical text; a
  // stored one its owner shares; one that does not decode): its owner, else a copy.
  Text text;
  // The canonical text's lists of variables out of name order (by the one-pass writer), or the
  // normalised text (through the records) when it differs from the canonical one.
  vobo::UnorderedVariables unordered;
  Text normalised;
};

// A text found: its study, and whether the text is the study's canonical text.
struct Found {
  Study* study = nullptr;
  bool text_is_canonical = false;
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

// The owner when it holds the very text asked about.
Text ownerOf(const std::string& text, Text owner) {
  if (owner && owner->data() == text.data() && owner->size() == text.size()) return owner;
  return nullptr;
}

// What is kept of a text: its owner, else a copy.
Text kept(const std::string& text, const Text& owner) {
  return owner ? owner : std::make_shared<const std::string>(text);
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
    if (normal != canonical) st.normalised = std::make_shared<const std::string>(std::move(normal));
  }
  st.canonical = shared(std::move(canonical));
}

// The text's study, found or made now (in a slot other than keep's).
Found study(const std::string& text, Side side, const Text& owner, const Study* keep = nullptr) {
  if (Found known = findStudy(text); known.study) {
    // The caller's payload of the same bytes is kept in place of ours: the plan holds it anyway
    // (the framework's copy of the planned canonical text), so ours is let go.
    if (owner) (known.text_is_canonical ? known.study->canonical : known.study->text) = owner;
    return known;
  }
  Study result;
  result.id = ++lastId;
  bool own = false;
  if (side == Side::Stored && checkStoredTexts &&
      vobo::IsQuickCanonicalRules(text, &result.unordered)) {
    result.canonical = kept(text, owner);
    own = true;
  } else if (auto quick =
                 vobo::QuickCanonicalRules(text, vobo::RulesCheck::None, &result.unordered)) {
    own = *quick == text;
    result.canonical = own && owner ? owner : shared(std::move(*quick));
  } else {
    studyThroughRecords(text, result);
    own = result.canonical && *result.canonical == text;
  }
  // A stored text that is not its canonical text is asked about again (the custom diff's check):
  // kept where its owner shares it. So is a text that does not decode, whose error every later
  // question of the plan gives.
  if (side == Side::Stored && !own && owner && result.canonical) result.text = owner;
  if (!result.canonical) result.text = kept(text, owner);
  if (&studies[nextStudy % kStudies] == keep) ++nextStudy;
  Study& st = studies[nextStudy++ % kStudies];
  st = std::move(result);
  return {&st, own};
}

// The canonical text with every rule's variables in name order, made from the canonical text
// where they are not.
Text normalisedOf(const Study& st) {
  if (st.normalised) return st.normalised;
  if (st.unordered.empty()) return st.canonical;
  return std::make_shared<const std::string>(vobo::NormalisedRules(*st.canonical, st.unordered));
}

// Two studied trees: the same when their normalised texts are.
bool sameTree(const Study& a, const Study& b) {
  if (&a == &b) return true;
  const Answer key{std::min(a.id, b.id), std::max(a.id, b.id)};
  if (lastAnswer.a == key.a && lastAnswer.b == key.b) return lastAnswer.equal;
  // Putting variables in order moves bytes, never adds any.
  if (a.canonical->size() != b.canonical->size()) return false;
  const Text x = normalisedOf(a), y = normalisedOf(b);
  lastAnswer = {key.a, key.b, *x == *y};
  return lastAnswer.equal;
}

}  // namespace

void forgetRuleTreeStudies() {
  for (auto& st : studies) st = Study{};
  lastAnswer = {};
}

sdk::schema::CustomizeDiffFunc releasingRuleTreeStudies(sdk::schema::CustomizeDiffFunc hooks) {
  return [hooks = std::move(hooks)](const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                    const std::any& m) -> base::error {
    base::error err = hooks(ctx, d, m);
    forgetRuleTreeStudies();
    return err;
  };
}

void CheckStoredRulesForTesting(bool check) {
  checkStoredTexts = check;
  forgetRuleTreeStudies();
}

base::Result<bool> rulesJSONEqual(const std::string& old_value, const std::string& new_value,
                                  SharedRulesText old_owner, SharedRulesText new_owner) {
  if (old_value.empty() || new_value.empty()) return {old_value == new_value, nullptr};
  if (old_value == new_value) return {true, nullptr};
  old_owner = ownerOf(old_value, std::move(old_owner));
  new_owner = ownerOf(new_value, std::move(new_owner));
  auto oldError = [&](const base::error& err) {
    return base::Errorf("'old' = %s, unmarshal: %w", old_value, err);
  };
  Found configured = study(new_value, Side::Configured, new_owner);
  if (configured.study->decode_err) {
    base::error nerr = configured.study->decode_err;
    if (Found stored = study(old_value, Side::Stored, old_owner); stored.study->decode_err) {
      return {false, oldError(stored.study->decode_err)};
    }
    return {false, base::Errorf("'new' = %s, unmarshal: %w", new_value, nerr)};
  }
  if (configured.study->encode_err) return {false, configured.study->encode_err};
  // Most plans find the stored text to be the configured tree's canonical text.
  if (sameBytes(*configured.study->canonical, old_value)) return {true, nullptr};
  Found stored = study(old_value, Side::Stored, old_owner, configured.study);
  if (stored.study->decode_err) return {false, oldError(stored.study->decode_err)};
  if (stored.study->encode_err) return {false, stored.study->encode_err};
  const bool equal = sameTree(*stored.study, *configured.study);
  // A configured tree found different is planned: the custom diff asks for its canonical text
  // next, found by what is kept of it here.
  if (!equal && !configured.text_is_canonical && !configured.study->text) {
    configured.study->text = kept(new_value, new_owner);
  }
  return {equal, nullptr};
}

CanonicalRules canonicalRules(const std::string& text, SharedRulesText owner) {
  Found known = study(text, Side::Configured, ownerOf(text, std::move(owner)));
  Study& st = *known.study;
  if (st.decode_err || st.encode_err) {
    return {.decode_err = st.decode_err, .encode_err = st.encode_err};
  }
  if (known.text_is_canonical) return {};
  // The canonical text is what the plan holds from now on; the copy of the text is not needed.
  st.text.reset();
  return {.text = st.canonical};
}

base::error checkRules(const std::string& text, SharedRulesText owner) {
  return study(text, Side::Stored, ownerOf(text, std::move(owner))).study->decode_err;
}

bool diffSuppressRules(const std::string& key, const std::string& old_value,
                       const std::string& new_value, sdk::schema::ResourceData* d) {
  // The texts are the prior state's and the configuration's own: shared, never copied.
  SharedRulesText old_owner, new_owner;
  if (d && key.find('.') == std::string::npos) {
    old_owner = sdk::values::SharedString(d->GetRawState().GetAttr(key));
    new_owner = sdk::values::SharedString(d->GetRawConfig().GetAttr(key));
  }
  auto [equal, err] = rulesJSONEqual(old_value, new_value, old_owner, new_owner);
  if (err) {
    korvel::Log("VOBO", "diffSuppressRules").Error(err->Text());
    return false;
  }
  return equal;
}

}  // namespace providers::property
