/*
 * Decodes rule-tree answers into canonical text and checks rule records and requests. The
 * UnmarshalJSON of each text response goes through decodeRulesAnswer, which first lets
 * RulesDocumentText write the tree in one pass and, if that gives no text, decodes the whole
 * answer again as records and encodes their tree. Validation nests the same way as the data: a
 * request checks its update, the update its root rule, and a rule its children, with Filter
 * folding the failures of a level into one error, null if there are none. The limit headers of an
 * include update are copied into the response separately.
 */
#include <string>
#include <type_traits>
#include <utility>

#include "apiclient/pkg/vobo/internal.h"
#include "apiclient/pkg/vobo/rules_canonical.h"

namespace vobo {

namespace {

const auto& ruleFormatPattern() {
  // Compiled on the first call and kept, with the thread-safe initialization of a local static.
  // The anchors make the whole text count, and only the shape is checked: "v2023-01-05" and
  // "v2023-99-99" match, "v2023-1-5" does not.
  static const auto re = base::regex::MustCompile(R"(^(latest|v\d{4}-\d{2}-\d{2})$)");
  return re;
}

// A tree the one-pass writer leaves to the records: the whole answer is then decoded through
// them, so that it fails or reads exactly as they make it.
const base::error errRulesLeftToRecords = base::New("rule tree left to the records");
// Opens the document without closing it; finishRulesDocument adds the last brace, so a text
// started with this head is not valid JSON until then.
constexpr std::string_view kRulesHead = "{\"rules\":";

// {"rules":<rule> closed into the document, the answer's comments in front.
void finishRulesDocument(RulesDocumentText& rules, const std::string& comments) {
  // The brace is added before the early return, since a document without comments needs it too.
  rules.Text += '}';
  if (comments.empty()) return;
  auto [quoted, err] = base::json::Marshal(comments);
  (void)err;  // a text always encodes
  // Index 1 is just behind the opening brace: `{"rules":{}}` with the comments c becomes
  // `{"comments":"c","rules":{}}`. The comments go in last because an answer may carry them after
  // its "rules", when the tree's text is already written. The order must stay that of an encoded
  // RulesUpdate, or the two paths would give different texts for one tree.
  rules.Text.insert(1, "\"comments\":" + quoted + ",");
}

// An encoding failure is stored and not returned, so the answer still decodes and its other
// members can be read; the error comes out when Indented is called.
void rulesThroughRecords(RulesDocumentText& out, std::string comments, Rules rules) {
  auto [text, err] = base::json::Marshal(RulesUpdate{std::move(comments), std::move(rules)});
  out.Text = std::move(text);
  out.EncodeErr = err;
}

// The answer in one pass where its tree is in the plain form, else through its record answer
// (the base of the text answer).
template <class Records, class Text>
base::error decodeRulesAnswer(std::string_view data, Text& out) {
  // The record path below binds the text answer to its Records base, so a mismatched pair of types
  // is stopped here at compile time.
  static_assert(std::is_base_of_v<Records, Text>);
  // Both conditions are needed. An answer without a "rules" member can decode without error yet
  // never fills Text, and it must go to the records to get the document of an empty rule.
  if (!base::json::UnmarshalFields(data, out) && !out.Rules.Text.empty()) {
    finishRulesDocument(out.Rules, out.Comments);
    return nullptr;
  }
  // Clears whatever the first attempt had already filled in, so that no member of it mixes into
  // the second decoding.
  out = Text{};
  // The text answer's Rules hides the one it inherits. Through this reference Rules names the
  // record tree, while out.Rules still names the text.
  Records& records = out;
  // Only the records' error reaches the caller; the error of the one-pass attempt has been
  // dropped.
  if (auto err = UnmarshalRules(data, records)) return err;
  // Comments are copied because callers may still read them from the answer; the tree is moved
  // out, as its text takes its place.
  rulesThroughRecords(out.Rules, records.Comments, std::move(records.Rules));
  return nullptr;
}

}  // namespace

// The error returned when no text comes back is a signal to decodeRulesAnswer, not a verdict on
// the JSON: the records may still read the same tree without complaint.
base::error RulesDocumentText::UnmarshalJSON(std::string_view raw) {
  auto text = QuickCanonicalRule(raw, kRulesHead);
  if (!text) return errRulesLeftToRecords;
  Text = std::move(*text);
  return nullptr;
}

// EncodeErr is looked at first because Text holds no document to indent in that case.
base::Result<std::string> RulesDocumentText::Indented(std::string_view indent) const {
  if (EncodeErr) return {{}, EncodeErr};
  return base::json::Indent(Text, "", indent);
}

base::error GetRuleTreeTextResponse::UnmarshalJSON(std::string_view data) {
  return decodeRulesAnswer<GetRuleTreeResponse>(data, *this);
}

base::error UpdateRulesTextResponse::UnmarshalJSON(std::string_view data) {
  return decodeRulesAnswer<UpdateRulesResponse>(data, *this);
}

base::error GetIncludeRuleTreeTextResponse::UnmarshalJSON(std::string_view data) {
  return decodeRulesAnswer<GetIncludeRuleTreeResponse>(data, *this);
}

base::error UpdateIncludeRuleTreeTextResponse::UnmarshalJSON(std::string_view data) {
  return decodeRulesAnswer<UpdateIncludeRuleTreeResponse>(data, *this);
}

base::error RuleBehavior::Validate() const {
  return validation::Errors{
      {"Name", validation::Validate(Name, validation::Required)},
  }
      .Filter();
}

base::error RuleCustomOverride::Validate() const {
  return validation::Errors{
      {"Name", validation::Validate(Name, validation::Required)},
      {"OverrideID", validation::Validate(OverrideID, validation::Required)},
  }
      .Filter();
}

base::error RuleVariable::Validate() const {
  return validation::Errors{
      {"Name", validation::Validate(Name, validation::Required)},
  }
      .Filter();
}

// Recursive through Children, so a fault at any depth is reported with its path, such as
// "Children: (0: (Name: cannot be blank.).)". A blank CriteriaMustSatisfy and an absent
// CustomOverride pass; an override that is present has to be complete.
base::error Rules::Validate() const {
  return validation::Errors{
      {"Behaviors", validation::Validate(Behaviors)},
      {"Children", validation::Validate(Children)},
      {"Criteria", validation::Validate(Criteria)},
      {"CriteriaMustSatisfy",
       validation::Validate(CriteriaMustSatisfy, validation::In(RuleCriteriaMustSatisfyAll,
                                                                RuleCriteriaMustSatisfyAny))},
      {"CustomOverride", validation::Validate(CustomOverride)},
      {"Name", validation::Validate(Name, validation::Required)},
      {"Variables", validation::Validate(Variables)},
  }
      .Filter();
}

base::error RulesUpdate::Validate() const {
  return validation::Errors{
      {"Rules", validation::Validate(Rules)},
  }
      .Filter();
}

// Contract and group ids are not checked here, unlike in the include requests, which require both.
base::error GetRuleTreeRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"PropertyVersion", validation::Validate(PropertyVersion, validation::Required)},
      {"ValidateMode", validation::Validate(ValidateMode, validation::In(RuleValidateModeFast,
                                                                         RuleValidateModeFull))},
      {"RuleFormat", validation::Validate(RuleFormat, validation::Match(ruleFormatPattern()))},
  }
      .Filter();
}

// With RulesJSON set, the Rules entry is a null error that Filter drops, so an untouched Rules
// with its blank name does not fail the request. Nothing here looks into the text itself.
base::error UpdateRulesRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"PropertyVersion", validation::Validate(PropertyVersion, validation::Required)},
      {"ValidateMode", validation::Validate(ValidateMode, validation::In(RuleValidateModeFast,
                                                                         RuleValidateModeFull))},
      {"Rules", RulesJSON.empty() ? validation::Validate(Rules) : base::error()},
  }
      .Filter();
}

base::error GetIncludeRuleTreeRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
      {"IncludeID", validation::Validate(IncludeID, validation::Required)},
      {"IncludeVersion", validation::Validate(IncludeVersion, validation::Required)},
      {"RuleFormat", validation::Validate(RuleFormat, validation::Match(ruleFormatPattern()))},
      {"ValidateMode", validation::Validate(ValidateMode, validation::In(RuleValidateModeFast,
                                                                         RuleValidateModeFull))},
  }
      .Filter();
}

base::error UpdateIncludeRuleTreeRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
      {"IncludeID", validation::Validate(IncludeID, validation::Required)},
      {"IncludeVersion", validation::Validate(IncludeVersion, validation::Required)},
      {"Rules", RulesJSON.empty() ? validation::Validate(Rules) : base::error()},
      {"ValidateMode", validation::Validate(ValidateMode, validation::In(RuleValidateModeFast,
                                                                         RuleValidateModeFull))},
  }
      .Filter();
}

// Takes only the response headers of the step; the request is unused and the result is always
// null. In the header names, "-remaining" feeds the Remaining members and "-limit" the Total ones.
base::error includeRuleTreeLimits(const operation::Step& step, const UpdateIncludeRuleTreeRequest&,
                                  UpdateIncludeRuleTreeResponse& out) {
  const auto& h = step.resp.Header;
  out.ResponseHeaders.ElementsPerPropertyRemaining =
      h.Get("x-limit-elements-per-property-remaining");
  out.ResponseHeaders.ElementsPerPropertyTotal = h.Get("x-limit-elements-per-property-limit");
  out.ResponseHeaders.MaxNestedRulesPerIncludeRemaining =
      h.Get("x-limit-max-nested-rules-per-include-remaining");
  out.ResponseHeaders.MaxNestedRulesPerIncludeTotal =
      h.Get("x-limit-max-nested-rules-per-include-limit");
  return nullptr;
}

}  // namespace vobo
