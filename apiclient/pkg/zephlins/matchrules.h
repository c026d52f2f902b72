// Match rules: the rule records of the eight policy types that carry them, their criteria and
// object match values, the polymorphic list MatchRules with its JSON form, and their checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace zephlins {

// This and the six types below add nothing to NamedText but a type of their own, which lets
// templates and overloads tell one kind of text from another. The using line is needed because
// constructors are not inherited by default.
struct MatchRuleType : base::json::NamedText {
  using NamedText::NamedText;
};
struct MatchOperator : base::json::NamedText {
  using NamedText::NamedText;
};
struct CheckIPs : base::json::NamedText {
  using NamedText::NamedText;
};
struct AllowDeny : base::json::NamedText {
  using NamedText::NamedText;
};
struct ObjectMatchValueSimpleType : base::json::NamedText {
  using NamedText::NamedText;
};
struct ObjectMatchValueRangeType : base::json::NamedText {
  using NamedText::NamedText;
};
struct ObjectMatchValueObjectType : base::json::NamedText {
  using NamedText::NamedText;
};

// ---- Object match values

struct ObjectMatchValueSimple {
  // Nothing here fills in Type from the C++ type, so code that builds a record by hand must set
  // it. When decoding, "simple" is the text that selects this record.
  ObjectMatchValueSimpleType Type;
  std::vector<std::string> Value;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(ObjectMatchValueSimple, (Type, "type"), (Value, "value", omitempty))

struct ObjectMatchValueRange {
  ObjectMatchValueRangeType Type;
  // Whole numbers, where the other two records hold texts. Only criteria kinds that allow ranges
  // decode into this record.
  std::vector<int64_t> Value;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(ObjectMatchValueRange, (Type, "type"), (Value, "value", omitempty))

struct Options {
  std::vector<std::string> Value;
  bool ValueHasWildcard = false;
  bool ValueCaseSensitive = false;
  bool ValueEscaped = false;
};
// A false flag is left out here, while the two name flags of ObjectMatchValueObject are written
// even when false.
KORVEL_JSON_RECORD(Options, (Value, "value", omitempty),
                   (ValueHasWildcard, "valueHasWildcard", omitempty),
                   (ValueCaseSensitive, "valueCaseSensitive", omitempty),
                   (ValueEscaped, "valueEscaped", omitempty))

struct ObjectMatchValueObject {
  std::string Name;
  ObjectMatchValueObjectType Type;
  bool NameCaseSensitive = false;
  bool NameHasWildcard = false;
  // The type is qualified because the member of the same name hides it inside the struct. The
  // other fields named after their types do this for the same reason.
  std::optional<zephlins::Options> Options;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(ObjectMatchValueObject, (Name, "name"), (Type, "type"),
                   (NameCaseSensitive, "nameCaseSensitive"), (NameHasWildcard, "nameHasWildcard"),
                   (Options, "options", omitempty))

// Absent, or exactly one of the three records.
class ObjectMatchValue {
 public:
  using Held = std::variant<std::monostate, ObjectMatchValueSimple, ObjectMatchValueRange,
                            ObjectMatchValueObject>;
  // Starts as monostate at index 0, which is what empty() tests, so monostate must stay the first
  // alternative.
  ObjectMatchValue() = default;
  // Implicit, so that a record can be assigned straight to an ObjectMatchValue field. T has to be
  // something Held can be built from, in practice one of the three records.
  template <class T>
  ObjectMatchValue(T v) : held_(std::move(v)) {}  // NOLINT(google-explicit-constructor)

  bool empty() const { return held_.index() == 0; }
  explicit operator bool() const { return !empty(); }
  // Null when another record or none is held: with a range inside, As<ObjectMatchValueSimple>()
  // gives null. The pointer leads into this object and must not be used after a new value is
  // assigned.
  template <class T>
  const T* As() const {
    return std::get_if<T>(&held_);
  }
  const Held& held() const { return held_; }
  // The held record's type name, as the checks' messages print it.
  std::string TypeName() const;

  // Writes the held record bare, with no wrapper naming the alternative, so the record's own
  // "type" is all the decoder has to choose by on the way back.
  base::Result<std::string> MarshalJSON() const;

 private:
  Held held_;
};

// ---- Criteria: one layout; the eight records differ in their decoding and checks.

enum class CriteriaKind : uint8_t { ALB, AP, AS, PR, ER, FR, RC, VP };

// Not a template, so code that treats all kinds alike can take any of the eight by reference to
// this base.
struct MatchCriteria {
  std::string MatchType;
  std::string MatchValue;
  zephlins::MatchOperator MatchOperator;
  bool CaseSensitive = false;
  bool Negate = false;
  zephlins::CheckIPs CheckIPs;
  zephlins::ObjectMatchValue ObjectMatchValue;
};

// K adds no data; it makes each kind a separate type, and through criteriaKind(K) it selects the
// error that decoding wraps and whether ranges are accepted.
template <CriteriaKind K>
struct MatchCriteriaOf : MatchCriteria {
  // Defined in matchrules.cpp and instantiated there for the kinds listed in
  // ZEPHLINS_CRITERIA_KINDS. A new kind therefore needs an entry in that list as well as in the
  // enum, the aliases and the record tables here.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;
};

using MatchCriteriaALB = MatchCriteriaOf<CriteriaKind::ALB>;
using MatchCriteriaAP = MatchCriteriaOf<CriteriaKind::AP>;
using MatchCriteriaAS = MatchCriteriaOf<CriteriaKind::AS>;
using MatchCriteriaPR = MatchCriteriaOf<CriteriaKind::PR>;
using MatchCriteriaER = MatchCriteriaOf<CriteriaKind::ER>;
using MatchCriteriaFR = MatchCriteriaOf<CriteriaKind::FR>;
using MatchCriteriaRC = MatchCriteriaOf<CriteriaKind::RC>;
using MatchCriteriaVP = MatchCriteriaOf<CriteriaKind::VP>;

// Serves writing; reading goes through UnmarshalJSON and the table of criteriaTwin, which repeats
// these names. A field added or renamed in one must be changed in the other, and copied across in
// UnmarshalJSON.
#define ZEPHLINS_CRITERIA_RECORD(T)                                                  \
  KORVEL_JSON_RECORD(                                                                \
      T, (MatchType, "matchType", omitempty), (MatchValue, "matchValue", omitempty), \
      (MatchOperator, "matchOperator", omitempty), (CaseSensitive, "caseSensitive"), \
      (Negate, "negate"), (CheckIPs, "checkIPs", omitempty),                         \
      (ObjectMatchValue, "objectMatchValue", omitempty))
ZEPHLINS_CRITERIA_RECORD(MatchCriteriaALB)
ZEPHLINS_CRITERIA_RECORD(MatchCriteriaAP)
ZEPHLINS_CRITERIA_RECORD(MatchCriteriaAS)
ZEPHLINS_CRITERIA_RECORD(MatchCriteriaPR)
ZEPHLINS_CRITERIA_RECORD(MatchCriteriaER)
ZEPHLINS_CRITERIA_RECORD(MatchCriteriaFR)
ZEPHLINS_CRITERIA_RECORD(MatchCriteriaRC)
ZEPHLINS_CRITERIA_RECORD(MatchCriteriaVP)
#undef ZEPHLINS_CRITERIA_RECORD

// ---- Forward settings

struct ForwardSettingsALB {
  std::string OriginID;
};
// No omitempty, so the key is written even when the ID is empty, unlike the originId of the two
// settings below.
KORVEL_JSON_RECORD(ForwardSettingsALB, (OriginID, "originId"))

struct ForwardSettingsAS {
  std::string PathAndQS;
  bool UseIncomingQueryString = false;
  std::string OriginID;
};
// Each key is left out when empty, so settings never filled in come out as {} under the rule's
// "forwardSettings", which is itself always written.
KORVEL_JSON_RECORD(ForwardSettingsAS, (PathAndQS, "pathAndQS", omitempty),
                   (UseIncomingQueryString, "useIncomingQueryString", omitempty),
                   (OriginID, "originId", omitempty))

struct ForwardSettingsFR : ForwardSettingsAS {};
// The fields are inherited but listed again for this type, so a field added to ForwardSettingsAS
// has to be entered in both tables.
KORVEL_JSON_RECORD(ForwardSettingsFR, (PathAndQS, "pathAndQS", omitempty),
                   (UseIncomingQueryString, "useIncomingQueryString", omitempty),
                   (OriginID, "originId", omitempty))

struct ForwardSettingsPR {
  std::string OriginID;
  int32_t Percent = 0;
};
// Both keys are written even when empty, so a share of 0 shows up as "percent": 0 and does not
// vanish.
KORVEL_JSON_RECORD(ForwardSettingsPR, (OriginID, "originId"), (Percent, "percent"))

// ---- Rules: the six fields every rule begins with, then the type's own.

template <class Criteria>
struct MatchRuleBase {
  std::string Name;
  // Must hold the text that kMatchRuleTypes gives for the record. Left empty, it is omitted from
  // the JSON, and MatchRules would refuse to read that rule back for want of 'type'.
  MatchRuleType Type;
  // For Start, End and ID a 0 is left out when writing, so zero and not given cannot be told
  // apart.
  int64_t Start = 0;
  int64_t End = 0;
  int64_t ID = 0;
  // Each element is a criteria type of the rule's own kind, so the rule type decides which object
  // match values are accepted. An empty list is left out.
  std::vector<Criteria> Matches;
};

// Put first in every rule's table so the common keys are declared once. The names resolve to
// members inherited from MatchRuleBase, and a new common field needs an entry here as well as
// there.
#define ZEPHLINS_RULE_HEAD                                                           \
  (Name, "name", omitempty), (Type, "type", omitempty), (Start, "start", omitempty), \
      (End, "end", omitempty), (ID, "id", omitempty), (Matches, "matches", omitempty)

struct MatchRuleALB : MatchRuleBase<MatchCriteriaALB> {
  std::string MatchURL;
  // Written even when false for this rule, whereas MatchRulePR and MatchRuleRC leave a false one
  // out.
  bool MatchesAlways = false;
  ForwardSettingsALB ForwardSettings;
  bool Disabled = false;
  base::error Validate() const;
};
KORVEL_JSON_RECORD(MatchRuleALB, ZEPHLINS_RULE_HEAD, (MatchURL, "matchURL", omitempty),
                   (MatchesAlways, "matchesAlways"), (ForwardSettings, "forwardSettings"),
                   (Disabled, "disabled", omitempty))

struct MatchRuleAP : MatchRuleBase<MatchCriteriaAP> {
  std::string MatchURL;
  // Optional so that a set 0 stays distinct from no value at all; a plain double would merge the
  // two. The key carries no omitempty.
  std::optional<double> PassThroughPercent;
  bool Disabled = false;
  base::error Validate() const;
};
KORVEL_JSON_RECORD(MatchRuleAP, ZEPHLINS_RULE_HEAD, (MatchURL, "matchURL", omitempty),
                   (PassThroughPercent, "passThroughPercent"), (Disabled, "disabled", omitempty))

struct MatchRuleAS : MatchRuleBase<MatchCriteriaAS> {
  std::string MatchURL;
  ForwardSettingsAS ForwardSettings;
  bool Disabled = false;
  base::error Validate() const;
};
KORVEL_JSON_RECORD(MatchRuleAS, ZEPHLINS_RULE_HEAD, (MatchURL, "matchURL", omitempty),
                   (ForwardSettings, "forwardSettings"), (Disabled, "disabled", omitempty))

struct MatchRulePR : MatchRuleBase<MatchCriteriaPR> {
  std::string MatchURL;
  ForwardSettingsPR ForwardSettings;
  bool Disabled = false;
  bool MatchesAlways = false;
  base::error Validate() const;
};
// Here matchesAlways is omitted when false and comes last, so this table cannot simply be swapped
// with the one for MatchRuleALB.
KORVEL_JSON_RECORD(MatchRulePR, ZEPHLINS_RULE_HEAD, (MatchURL, "matchURL", omitempty),
                   (ForwardSettings, "forwardSettings"), (Disabled, "disabled", omitempty),
                   (MatchesAlways, "matchesAlways", omitempty))

struct MatchRuleER : MatchRuleBase<MatchCriteriaER> {
  // A text and not a flag, despite its name; empty means the key is left out.
  std::string UseRelativeURL;
  int32_t StatusCode = 0;
  std::string RedirectURL;
  std::string MatchURL;
  bool UseIncomingQueryString = false;
  bool UseIncomingSchemeAndHost = false;
  bool Disabled = false;
  base::error Validate() const;
};
// The status code, the redirect URL and both incoming flags are written even when zero, empty or
// false, so a rule never filled in still carries these four keys.
KORVEL_JSON_RECORD(MatchRuleER, ZEPHLINS_RULE_HEAD, (UseRelativeURL, "useRelativeUrl", omitempty),
                   (StatusCode, "statusCode"), (RedirectURL, "redirectURL"),
                   (MatchURL, "matchURL", omitempty),
                   (UseIncomingQueryString, "useIncomingQueryString"),
                   (UseIncomingSchemeAndHost, "useIncomingSchemeAndHost"),
                   (Disabled, "disabled", omitempty))

struct MatchRuleFR : MatchRuleBase<MatchCriteriaFR> {
  std::string MatchURL;
  ForwardSettingsFR ForwardSettings;
  bool Disabled = false;
  base::error Validate() const;
};
KORVEL_JSON_RECORD(MatchRuleFR, ZEPHLINS_RULE_HEAD, (MatchURL, "matchURL", omitempty),
                   (ForwardSettings, "forwardSettings"), (Disabled, "disabled", omitempty))

struct MatchRuleRC : MatchRuleBase<MatchCriteriaRC> {
  // The one rule record with neither a MatchURL nor forward settings or a percentage; its outcome
  // is AllowDeny, which is written even when empty.
  bool MatchesAlways = false;
  zephlins::AllowDeny AllowDeny;
  bool Disabled = false;
  base::error Validate() const;
};
KORVEL_JSON_RECORD(MatchRuleRC, ZEPHLINS_RULE_HEAD, (MatchesAlways, "matchesAlways", omitempty),
                   (AllowDeny, "allowDeny"), (Disabled, "disabled", omitempty))

struct MatchRuleVP : MatchRuleBase<MatchCriteriaVP> {
  std::string MatchURL;
  // Follows the same rule as in MatchRuleAP: unset and 0 are different values.
  std::optional<double> PassThroughPercent;
  bool Disabled = false;
  base::error Validate() const;
};
KORVEL_JSON_RECORD(MatchRuleVP, ZEPHLINS_RULE_HEAD, (MatchURL, "matchURL", omitempty),
                   (PassThroughPercent, "passThroughPercent"), (Disabled, "disabled", omitempty))

#undef ZEPHLINS_RULE_HEAD

// The match types that criteria accept, in the order their messages name them: the load
// balancer's, the prioritization, phased release and request control ones, audience
// segmentation's, and edge redirector's and forward rewrite's.
inline constexpr std::string_view kMatchTypesALB[] = {
    "clientip",  "continent", "cookie",   "countrycode", "deviceCharacteristics",
    "extension", "header",    "hostname", "method",      "path",
    "protocol",  "proxy",     "query",    "regioncode",  "range"};
// The fourteen texts common to all four lists. The load balancer's list adds "range", this one
// adds nothing.
inline constexpr std::string_view kMatchTypesCommon[] = {"header",
                                                         "hostname",
                                                         "path",
                                                         "extension",
                                                         "query",
                                                         "cookie",
                                                         "deviceCharacteristics",
                                                         "clientip",
                                                         "continent",
                                                         "countrycode",
                                                         "regioncode",
                                                         "protocol",
                                                         "method",
                                                         "proxy"};
// The widest list, with both "range" and "regex" on top of the common fourteen. The order matters,
// because messages name the types in this order.
inline constexpr std::string_view kMatchTypesAS[] = {
    "header",     "hostname",  "path",
    "extension",  "query",     "range",
    "regex",      "cookie",    "deviceCharacteristics",
    "clientip",   "continent", "countrycode",
    "regioncode", "protocol",  "method",
    "proxy"};
// The common fourteen and "regex", but no "range".
inline constexpr std::string_view kMatchTypesER[] = {
    "header",   "hostname",  "path",        "extension",
    "query",    "regex",     "cookie",      "deviceCharacteristics",
    "clientip", "continent", "countrycode", "regioncode",
    "protocol", "method",    "proxy"};

// One match rule of any of the eight types.
using MatchRule = std::variant<MatchRuleALB, MatchRuleAP, MatchRuleAS, MatchRulePR, MatchRuleER,
                               MatchRuleFR, MatchRuleRC, MatchRuleVP>;

// The "type" text of each rule record.
inline constexpr const char* kMatchRuleTypes[] = {"albMatchRule", "apMatchRule", "asMatchRule",
                                                  "cdMatchRule",  "erMatchRule", "frMatchRule",
                                                  "igMatchRule",  "vpMatchRule"};

// An ordered list of rules that tells a list never set (written as null) from one set up
// empty (written as []). Decoding appends, never clears; null and [] append nothing.
class MatchRules {
 public:
  // Leaves the list unset, so it is written as null; use Empty() where [] is wanted.
  MatchRules() = default;
  // A list set up empty.
  static MatchRules Empty() {
    MatchRules r;
    r.set_ = true;
    return r;
  }

  // A view of the live list: a later Add or decode may reallocate it and invalidate references and
  // iterators into it.
  const std::vector<MatchRule>& Rules() const { return rules_; }
  size_t size() const { return rules_.size(); }
  bool IsSet() const { return set_; }
  // Sets the flag together with the rule, because MarshalJSON looks at the flag first and would
  // write null for a list that has rules but is not marked as set.
  void Add(MatchRule rule) {
    set_ = true;
    rules_.push_back(std::move(rule));
  }

  base::Result<std::string> MarshalJSON() const;
  // Decode into a fresh MatchRules to replace a list; reusing a filled one puts the new rules
  // after the old.
  base::error UnmarshalJSON(std::string_view data);
  // Every problem of every rule, laid out by tavrixerr; null when all pass.
  base::error Validate() const;

 private:
  std::vector<MatchRule> rules_;
  // True whenever rules_ is not empty, and no member function turns it off again. With rules_
  // empty it is the only thing that separates [] from null.
  bool set_ = false;
};

// The "type" text of a rule and its check.
const MatchRuleType& RuleType(const MatchRule& rule);
base::error ValidateRule(const MatchRule& rule);

}  // namespace zephlins
