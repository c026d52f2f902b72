// The JSON form of match rules: writing through the records' tables, and the decoding that
// picks each rule's record by its "type" and each object match value's record by its own.
#include "apiclient/pkg/zephlins/matchrules.h"

#include <map>
#include <optional>
#include <string>

#include "apiclient/pkg/zephlins/errors.h"
#include "apiclient/pkg/zephlins/matchrules_internal.h"
#include "base/fmt/fmt.h"

namespace zephlins {

namespace json = base::json;

namespace {

// The criteria as first read: the object match value still untyped.
struct criteriaTwin {
  std::string MatchType;
  std::string MatchValue;
  zephlins::MatchOperator MatchOperator;
  bool CaseSensitive = false;
  bool Negate = false;
  zephlins::CheckIPs CheckIPs;
  // Kept as raw text because the record to decode it into is known only once its "type" has been
  // read.
  std::optional<json::RawMessage> ObjectMatchValue;
};
KORVEL_JSON_RECORD(criteriaTwin, (MatchType, "matchType"), (MatchValue, "matchValue"),
                   (MatchOperator, "matchOperator"), (CaseSensitive, "caseSensitive"),
                   (Negate, "negate"), (CheckIPs, "checkIPs"),
                   (ObjectMatchValue, "objectMatchValue"))

// The name Go's %T gives a generic JSON value.
const char* genericTypeName(const json::Value& v) {
  // Object has no case since the one caller has already accepted it; null ends in the default.
  switch (v.type()) {
    case json::Value::Type::Array:
      return "[]interface {}";
    case json::Value::Type::String:
      return "string";
    case json::Value::Type::Number:
      return "float64";
    case json::Value::Type::Bool:
      return "bool";
    default:
      return "<nil>";
  }
}

// Checks from the outside in, so the message names the first thing wrong: [1] is reported as
// '[]interface {}', {} as lacking 'type', and {"type": 5} as having a 'type' that is not a string.
base::Result<std::string> getObjectMatchValueType(const json::Value& v) {
  if (v.type() != json::Value::Type::Object) {
    return {{},
            base::Errorf("structure of objectMatchValue should be 'map', but was '%s'",
                         genericTypeName(v))};
  }
  const json::Value* type = v.Find("type");
  if (!type) return {{}, base::New("objectMatchValue should contain 'type' field")};
  if (type->type() != json::Value::Type::String) {
    return {{}, base::New("'type' should be a string")};
  }
  return {type->AsString(), nullptr};
}

// Parses the raw text a second time, now with the record's own field types. Only the text of a
// failure is kept; the caller puts the criteria kind's error in front of it.
template <class T>
base::Result<ObjectMatchValue> convertObjectMatchValue(std::string_view raw) {
  T record{};
  if (auto err = json::Unmarshal(raw, record)) return {{}, base::New(err->Text())};
  return {ObjectMatchValue(std::move(record)), nullptr};
}

}  // namespace

std::string ObjectMatchValue::TypeName() const {
  // The numbers are positions in Held, so reordering its alternatives means changing these cases
  // too.
  switch (held_.index()) {
    case 1:
      return "*zephlins.ObjectMatchValueSimple";
    case 2:
      return "*zephlins.ObjectMatchValueRange";
    case 3:
      return "*zephlins.ObjectMatchValueObject";
    default:
      return "<nil>";
  }
}

base::Result<std::string> ObjectMatchValue::MarshalJSON() const {
  return std::visit(
      [](const auto& v) -> base::Result<std::string> {
        // Decided at compile time, so json::Marshal is never instantiated for monostate.
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) {
          return {"null", nullptr};
        } else {
          return json::Marshal(v);
        }
      },
      held_);
}

// Replaces the whole record, unlike MatchRules, whose decoding appends. If the first read fails
// the record is untouched; if the object match value fails, the plain fields are already the new
// ones and ObjectMatchValue is empty.
template <CriteriaKind K>
base::error MatchCriteriaOf<K>::UnmarshalJSON(std::string_view data) {
  const auto& kind = criteriaKind(K);
  criteriaTwin twin;
  if (auto err = json::Unmarshal(data, twin)) return base::Errorf("%w: %s", *kind.err, err);
  MatchType = std::move(twin.MatchType);
  MatchValue = std::move(twin.MatchValue);
  MatchOperator = std::move(twin.MatchOperator);
  CaseSensitive = twin.CaseSensitive;
  Negate = twin.Negate;
  CheckIPs = std::move(twin.CheckIPs);
  // Cleared before the early return, so a value held from before does not outlive input that has
  // none.
  ObjectMatchValue = {};
  if (!twin.ObjectMatchValue) return nullptr;
  const std::string_view raw = twin.ObjectMatchValue->view();
  json::Value generic;
  if (auto err = json::Unmarshal(raw, generic)) return base::Errorf("%w: %s", *kind.err, err);
  auto [type, terr] = getObjectMatchValueType(generic);
  if (terr) return base::Errorf("%w: %s", *kind.err, terr);
  base::Result<zephlins::ObjectMatchValue> converted;
  if (type == "simple") {
    converted = convertObjectMatchValue<ObjectMatchValueSimple>(raw);
  } else if (type == "object") {
    // A "range" for a kind without ranges falls through to the last branch and is refused as an
    // unexpected type, just like an unknown text. The comparison is exact, so "Simple" is refused
    // as well.
    converted = convertObjectMatchValue<ObjectMatchValueObject>(raw);
  } else if (type == "range" && kind.ranges) {
    converted = convertObjectMatchValue<ObjectMatchValueRange>(raw);
  } else {
    return base::Errorf("%w: objectMatchValue has unexpected type: '%s'", *kind.err, type);
  }
  if (converted.err) return base::Errorf("%w: %s", *kind.err, converted.err);
  ObjectMatchValue = std::move(converted.value);
  return nullptr;
}

base::Result<std::string> MatchRules::MarshalJSON() const {
  // Tests the flag and not the size: a list set up empty goes on and comes out as [].
  if (!set_) return {"null", nullptr};
  std::string out = "[";
  for (const auto& rule : rules_) {
    auto [text, err] = std::visit([](const auto& r) { return json::Marshal(r); }, rule);
    if (err) return {{}, err};
    // The opening bracket is one character, so a longer text means a rule was already written and
    // a comma is due.
    if (out.size() > 1) out += ',';
    out += text;
  }
  out += ']';
  return {std::move(out), nullptr};
}

namespace {

// The makers of the eight rule records, by their "type" texts.
using ruleMaker = MatchRule (*)();
template <size_t I>
MatchRule makeRule() {
  return MatchRule(std::in_place_index<I>);
}
// Entry i must build the record whose text is kMatchRuleTypes[i]: "cdMatchRule" is at 3, and
// makeRule<3> builds a MatchRulePR. The asserts below compare only the counts, so a wrong order
// would still compile.
constexpr ruleMaker kRuleMakers[] = {&makeRule<0>, &makeRule<1>, &makeRule<2>, &makeRule<3>,
                                     &makeRule<4>, &makeRule<5>, &makeRule<6>, &makeRule<7>};
static_assert(std::size(kRuleMakers) == std::size(kMatchRuleTypes));
static_assert(std::variant_size_v<MatchRule> == std::size(kMatchRuleTypes));

}  // namespace

// Rules are added one by one, so when the second of two elements fails, the first stays in the
// list beside the returned error. Decoding [] reaches no Add, so a list never set is still written
// as null afterwards.
base::error MatchRules::UnmarshalJSON(std::string_view data) {
  std::vector<json::RawMessage> elements;
  if (auto err = json::Unmarshal(data, elements)) {
    return base::Errorf("%w: %s", ErrUnmarshallMatchRules, err);
  }
  for (const auto& element : elements) {
    std::optional<std::map<std::string, json::RawMessage>> members;
    if (auto err = json::Unmarshal(element.view(), members)) {
      return base::Errorf("%w: %s", ErrUnmarshallMatchRules, err);
    }
    const json::RawMessage* type = nullptr;
    if (members) {
      if (auto it = members->find("type"); it != members->end()) type = &it->second;
    }
    if (!type) {
      return base::Errorf("%w: match rule entry should contain 'type' field",
                          ErrUnmarshallMatchRules);
    }
    std::string typeText;
    // The first character settles the kind, so null or 5 gets this message whatever the decoder
    // would make of it. The empty test must come first, as front() on an empty view is undefined.
    if (type->view().empty() || type->view().front() != '"' ||
        json::Unmarshal(type->view(), typeText)) {
      return base::Errorf("%w: 'type' field on match rule entry should be a string",
                          ErrUnmarshallMatchRules);
    }
    std::optional<MatchRule> rule;
    for (size_t i = 0; i < std::size(kMatchRuleTypes); ++i) {
      if (typeText == kMatchRuleTypes[i]) rule = kRuleMakers[i]();
    }
    if (!rule) {
      return base::Errorf("%w: unsupported match rule type: %s", ErrUnmarshallMatchRules, typeText);
    }
    // Decodes the whole element again into the chosen record. A criteria error met here is added
    // with %s, so it survives as text only, and ErrUnmarshallMatchRules is the error that is
    // wrapped.
    if (auto err = std::visit([&](auto& r) { return json::Unmarshal(element.view(), r); }, *rule)) {
      return base::Errorf("%w: %s", ErrUnmarshallMatchRules, err);
    }
    Add(std::move(*rule));
  }
  return nullptr;
}

const MatchRuleType& RuleType(const MatchRule& rule) {
  // The written return type keeps this a reference into the rule; without it the lambda would
  // return a copy and the result would dangle. The reference lasts no longer than the rule.
  return std::visit([](const auto& r) -> const MatchRuleType& { return r.Type; }, rule);
}

// The template's body is in this source file, so each kind is instantiated here for other files to
// link against.
#define ZEPHLINS_DECODER(K) \
  template base::error MatchCriteriaOf<CriteriaKind::K>::UnmarshalJSON(std::string_view);
ZEPHLINS_CRITERIA_KINDS(ZEPHLINS_DECODER)
#undef ZEPHLINS_DECODER

}  // namespace zephlins
