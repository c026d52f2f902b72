// The checks of match rules: every field of every rule and criterion, all problems together.
#include <string>
#include <string_view>

#include "apiclient/pkg/tavrixerr/tavrixerr.h"
#include "apiclient/pkg/zephlins/errors.h"
#include "apiclient/pkg/zephlins/matchrules.h"
#include "apiclient/pkg/zephlins/matchrules_internal.h"
#include "base/fmt/fmt.h"
#include "base/validation/validation.h"

namespace zephlins {

namespace validation = base::validation;

namespace {

// criteriaKind uses the kind's number as the index, so the rows must stand in the order of
// CriteriaKind. A misplaced row would still compile and give a kind another's error and match
// types. The flags are, in order, ranges, typeRequired and, after the list, emptyNamed.
constexpr criteriaKindInfo kCriteriaKinds[] = {
    {&ErrUnmarshallMatchCriteriaALB, true, false, kMatchTypesALB, true},
    {&ErrUnmarshallMatchCriteriaAP, false, false, kMatchTypesCommon, false},
    {&ErrUnmarshallMatchCriteriaAS, true, false, kMatchTypesAS, false},
    {&ErrUnmarshallMatchCriteriaPR, false, false, kMatchTypesCommon, false},
    {&ErrUnmarshallMatchCriteriaER, false, false, kMatchTypesER, true},
    {&ErrUnmarshallMatchCriteriaFR, false, true, kMatchTypesER, false},
    {&ErrUnmarshallMatchCriteriaRC, false, true, kMatchTypesCommon, false},
    {&ErrUnmarshallMatchCriteriaVP, false, false, kMatchTypesCommon, false},
};

// "value '<v>' is invalid. Must be one of: 'a', 'b' or '' (empty)".
std::string oneOfMessage(std::string_view value, std::span<const std::string_view> allowed,
                         bool emptyNamed) {
  // The word "or" comes only with the empty value: {"a", "b"} ends in "'a', 'b'" without
  // emptyNamed and in "'a', 'b' or '' (empty)" with it.
  std::string out = "value '" + std::string(value) + "' is invalid. Must be one of: ";
  for (size_t i = 0; i < allowed.size(); ++i) {
    if (i > 0) out += ", ";
    out += "'" + std::string(allowed[i]) + "'";
  }
  if (emptyNamed) out += " or '' (empty)";
  return out;
}

// The comparison is exact, so "Path" does not match "path". An empty value passes, and a field
// that must be filled needs Required as well. As the message quotes the value, a rule built here
// serves one value only.
validation::Rule oneOf(std::span<const std::string_view> allowed, std::string message) {
  std::vector<std::string> texts(allowed.begin(), allowed.end());
  return validation::In(texts).Error(std::move(message));
}

// The rule's own "type" text.
validation::Rule ownType(const MatchRuleType& type, std::string_view want) {
  return validation::In(std::string(want))
      .Error(base::Sprintf("value '%s' is invalid. Must be: '%s'", type.value, want));
}

// The lower bound of 0 lets an empty text through, so required fields add Required themselves.
validation::Rule maxLength(int max) {
  return validation::Length(0, max);
}

// An absent percent fails while an explicit 0 passes, which is why the field is optional rather
// than a plain number. Both ends are allowed and so are fractions: -1 and 99.5 pass, -1.5 does
// not.
base::error passThroughPercentValidation(const std::optional<double>& percent) {
  if (!percent) return base::New("cannot be blank");
  if (*percent < -1) return base::New("must be no less than -1");
  if (*percent > 100) return base::New("must be no greater than 100");
  return nullptr;
}

// The fields every rule checks alike.
template <class Rule>
validation::Errors ruleErrors(const Rule& r, std::string_view type) {
  // The map is returned unfiltered, with null entries for the fields that passed, so each rule can
  // add its own fields before it calls Filter.
  validation::Errors errs{
      {"Type", validation::Validate(r.Type, validation::Required, ownType(r.Type, type))},
      {"Name", validation::Validate(r.Name, maxLength(8192))},
      {"Start", validation::Validate(r.Start, validation::Min(int64_t{0}))},
      {"End", validation::Validate(r.End, validation::Min(int64_t{0}))},
  };
  // Decided at compile time for each rule type, so rules without a MatchURL share this template
  // and simply get no entry.
  if constexpr (requires { r.MatchURL; }) {
    errs["MatchURL"] = validation::Validate(r.MatchURL, maxLength(8192));
  }
  // The AllowDeny field serves as the mark of the rule type that may not combine matchesAlways
  // with criteria. Giving another rule a field of that name would put it under this limit too.
  if constexpr (requires { r.AllowDeny; }) {
    errs["Matches"] = validation::Validate(
        r.Matches,
        validation::Empty.When(r.MatchesAlways).Error("must be blank when 'matchesAlways' is set"));
  } else {
    // Even without any rule passed in, the criteria's own Validate methods run, and their problems
    // appear as Matches[0] and so on.
    errs["Matches"] = validation::Validate(r.Matches);
  }
  return errs;
}

}  // namespace

// There is no range check, so k must be a named kind with a row in the table. The reference stays
// valid for the whole run.
const criteriaKindInfo& criteriaKind(CriteriaKind k) {
  return kCriteriaKinds[static_cast<size_t>(k)];
}

// Filter drops the null entries and gives null when nothing is left, which is how a check reports
// success.
base::error ObjectMatchValueSimple::Validate() const {
  return validation::Errors{
      {"Type", validation::Validate(
                   Type, validation::In(std::string("simple"))
                             .Error(base::Sprintf("value '%s' is invalid. Must be: 'simple'",
                                                  Type.value)))},
  }
      .Filter();
}

base::error ObjectMatchValueRange::Validate() const {
  return validation::Errors{
      {"Type",
       validation::Validate(
           Type, validation::In(std::string("range"))
                     .Error(base::Sprintf("value '%s' is invalid. Must be: 'range'", Type.value)))},
  }
      .Filter();
}

// Unlike the simple and range values, this one requires its type, and a name too. Both are
// checked, so an empty object reports two problems.
base::error ObjectMatchValueObject::Validate() const {
  return validation::Errors{
      {"Name", validation::Validate(Name, validation::Required, maxLength(8192))},
      {"Type",
       validation::Validate(
           Type, validation::Required,
           validation::In(std::string("object"))
               .Error(base::Sprintf("value '%s' is invalid. Must be: 'object'", Type.value)))},
  }
      .Filter();
}

template <CriteriaKind K>
base::error MatchCriteriaOf<K>::Validate() const {
  const auto& kind = criteriaKind(K);
  const bool valueSet = !ObjectMatchValue.empty();
  // The number of rules depends on the kind. Required goes first because the list check lets an
  // empty type pass, so it is what gives "cannot be blank" for MatchCriteriaFR.
  std::vector<validation::Rule> typeRules;
  if (kind.typeRequired) typeRules.push_back(validation::Required);
  typeRules.push_back(
      oneOf(kind.matchTypes, oneOfMessage(MatchType, kind.matchTypes, kind.emptyNamed)));
  static constexpr std::string_view kOperators[] = {"contains", "exists", "equals"};
  // The last entry is one value with a space in it, not two values, and the same words in the
  // other order are refused.
  static constexpr std::string_view kCheckIPs[] = {"CONNECTING_IP", "XFF_HEADERS",
                                                   "CONNECTING_IP XFF_HEADERS"};

  // Exactly one of the two values must be set. If only MatchValue is set, this error stays null.
  base::error objectValue;
  if (MatchValue.empty() && !valueSet) {
    objectValue = base::New("cannot be blank when MatchValue is blank");
  } else if (!MatchValue.empty() && valueSet) {
    objectValue = base::New("must be blank when MatchValue is set");
  } else if (valueSet) {
    // Tested before the value's own check, so a range in a kind that takes none is refused
    // whatever it holds.
    if (ObjectMatchValue.As<ObjectMatchValueRange>() && !kind.ranges) {
      objectValue = base::Errorf("type %s is invalid. Must be one of: 'simple' or 'object'",
                                 ObjectMatchValue.TypeName());
    } else {
      objectValue = std::visit(
          [](const auto& v) -> base::error {
            // The lambda must compile for every type the value can hold, including one without a
            // Validate method.
            if constexpr (requires { v.Validate(); }) {
              return v.Validate();
            } else {
              return nullptr;
            }
          },
          ObjectMatchValue.held());
    }
  }
  // The two When conditions are opposites, so one of them always applies to MatchValue. An empty
  // text passes Length despite the minimum of 1, so a criterion with only an object value gets no
  // length problem. When neither or both values are set, MatchValue and ObjectMatchValue each get
  // a line.
  return validation::Errors{
      {"MatchType", validation::ValidateRules(MatchType, typeRules)},
      {"MatchValue", validation::Validate(MatchValue, validation::Length(1, 8192),
                                          validation::Required.When(!valueSet).Error(
                                              "cannot be blank when ObjectMatchValue is blank"),
                                          validation::Empty.When(valueSet).Error(
                                              "must be blank when ObjectMatchValue is set"))},
      {"MatchOperator",
       validation::Validate(
           MatchOperator, oneOf(kOperators, oneOfMessage(MatchOperator.value, kOperators, true)))},
      {"CheckIPs", validation::Validate(
                       CheckIPs, oneOf(kCheckIPs, oneOfMessage(CheckIPs.value, kCheckIPs, true)))},
      {"ObjectMatchValue", objectValue},
  }
      .Filter();
}

// The template's body is in this .cpp file, so other files can link only to the kinds instantiated
// here. A new kind needs an entry in ZEPHLINS_CRITERIA_KINDS and a row in kCriteriaKinds.
#define ZEPHLINS_CHECK(K) template base::error MatchCriteriaOf<CriteriaKind::K>::Validate() const;
ZEPHLINS_CRITERIA_KINDS(ZEPHLINS_CHECK)
#undef ZEPHLINS_CHECK

base::error MatchRuleALB::Validate() const {
  auto errs = ruleErrors(*this, "albMatchRule");
  // The dotted name is a single key, so the problem is printed as "ForwardSettings.OriginID: ..."
  // on the rule's own level.
  errs["ForwardSettings.OriginID"] =
      validation::Validate(ForwardSettings.OriginID, validation::Required, maxLength(8192));
  return errs.Filter();
}

base::error MatchRuleAP::Validate() const {
  auto errs = ruleErrors(*this, "apMatchRule");
  errs["PassThroughPercent"] = passThroughPercentValidation(PassThroughPercent);
  return errs.Filter();
}

base::error MatchRuleVP::Validate() const {
  auto errs = ruleErrors(*this, "vpMatchRule");
  errs["PassThroughPercent"] = passThroughPercentValidation(PassThroughPercent);
  return errs.Filter();
}

namespace {
// Neither forward setting is required here: an empty path or origin passes, and only the length of
// a filled one is limited.
template <class Rule>
base::error forwardingRuleErrors(const Rule& r, std::string_view type) {
  auto errs = ruleErrors(r, type);
  errs["ForwardSettings.PathAndQS"] =
      validation::Validate(r.ForwardSettings.PathAndQS, validation::Length(1, 8192));
  errs["ForwardSettings.OriginID"] =
      validation::Validate(r.ForwardSettings.OriginID, maxLength(8192));
  return errs.Filter();
}
}  // namespace

base::error MatchRuleAS::Validate() const {
  return forwardingRuleErrors(*this, "asMatchRule");
}

base::error MatchRuleFR::Validate() const {
  return forwardingRuleErrors(*this, "frMatchRule");
}

base::error MatchRulePR::Validate() const {
  auto errs = ruleErrors(*this, "cdMatchRule");
  errs["ForwardSettings.OriginID"] =
      validation::Validate(ForwardSettings.OriginID, validation::Required, maxLength(8192));
  // Percent runs from 1 to 100 with both ends allowed, so 101 fails with "must be no greater than
  // 100".
  errs["ForwardSettings.Percent"] =
      validation::Validate(ForwardSettings.Percent, validation::Required,
                           validation::Min(int32_t{1}), validation::Max(int32_t{100}));
  return errs.Filter();
}

base::error MatchRuleER::Validate() const {
  static constexpr std::string_view kRelative[] = {"none", "copy_scheme_hostname", "relative_url"};
  auto errs = ruleErrors(*this, "erMatchRule");
  errs["RedirectURL"] =
      validation::Validate(RedirectURL, validation::Required, validation::Length(1, 8192));
  // UseRelativeURL has no Required, so an unset one passes, and the message names '' as a choice.
  errs["UseRelativeURL"] = validation::Validate(
      UseRelativeURL, oneOf(kRelative, oneOfMessage(UseRelativeURL, kRelative, true)));
  errs["StatusCode"] = validation::Validate(
      StatusCode, validation::Required,
      validation::In(301, 302, 303, 307, 308)
          .Error(base::Sprintf("value '%d' is invalid. Must be one of: 301, 302, 303, 307 or 308",
                               StatusCode)));
  return errs.Filter();
}

base::error MatchRuleRC::Validate() const {
  auto errs = ruleErrors(*this, "igMatchRule");
  errs["AllowDeny"] = validation::Validate(
      AllowDeny, validation::Required,
      validation::In(std::string("allow"), std::string("deny"), std::string("denybranded"))
          .Error(base::Sprintf("value '%s' is invalid. Must be one of: '%s', '%s' or '%s'",
                               AllowDeny.value, "allow", "deny", "denybranded")));
  return errs.Filter();
}

// A type added to the MatchRule variant must have its own Validate, or this visit will not
// compile.
base::error ValidateRule(const MatchRule& rule) {
  return std::visit([](const auto& r) { return r.Validate(); }, rule);
}

base::error MatchRules::Validate() const {
  base::error listError = validation::Validate(rules_, validation::Length(0, 5000));
  // Single rules are checked only when the length is right, so an overlong list yields one message
  // instead of thousands.
  if (!listError) {
    validation::Errors positions;
    for (size_t i = 0; i < rules_.size(); ++i) {
      // Only failing rules get an entry, keyed by position as text. If none fails, Filter gives
      // null and the list passes.
      if (auto err = ValidateRule(rules_[i])) positions[std::to_string(i)] = err;
    }
    listError = positions.Filter();
  }
  return tavrixerr::ParseValidationErrors(validation::Errors{{"MatchRules", listError}});
}

}  // namespace zephlins
