/*
 * Decides whether the old and the new JSON text of a setting mean the same, so that a mere
 * rewording plans no change. The callbacks decode both texts into records and compare those, in
 * some cases after sorting lists or clearing ids that do not count. Text that does not decode is
 * treated in different ways: the generic comparison falls back to the JSON values, several others
 * report a difference, and the reputation profile goes on with what it could read. The records are
 * local to each call, so the comparisons may sort, clear or move them freely, and nothing is
 * remembered between calls.
 */
#include "pkg/providers/appsec/diff_suppress_funcs.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "apiclient/pkg/appsec/appsec.h"
#include "base/json/json.h"
#include "base/json/passes.h"
#include "base/json/stored_form.h"
#include "base/utf8/utf8.h"

namespace providers::appsec {
namespace {

// Both texts decoded into the record; false when either does not decode.
template <class T>
bool decodeBoth(std::string_view old_text, std::string_view new_text, T& old_rec, T& new_rec) {
  // Unmarshal returns an error, hence the negations. The second text is not decoded once the first
  // has failed, so after a false result neither record may be relied on as complete.
  return !base::json::Unmarshal(old_text, old_rec) && !base::json::Unmarshal(new_text, new_rec);
}

// The generic comparison in the form the read stores: numbers by value, lists in order, members
// the record does not know left out. A text the record refuses is compared as written.
template <class Record>
bool sameValueAsStored(std::string_view old_text, std::string_view new_text) {
  // The braces start plain numbers and flags at zero, so a member absent from both texts cannot
  // differ through leftover memory.
  Record o{}, n{};
  if (!decodeBoth(old_text, new_text, o, n)) return base::json::SameValue(old_text, new_text);
  return base::json::SameStored(o, n, base::json::RawAs::Value);
}

// ---------------------------------------------------------------------------------------------
// The records of a comparison that decodes otherwise than the read, for texts the read's record
// refuses: a reputation profile compared as far as it decodes, and a rule's conditions and
// exceptions with their values as lists. A list that may be absent is optional, since an absent
// list never equals an empty one there.

using Texts = std::vector<std::string>;

// Has no equality operator because conditionMatches compares it, and that relation is not
// symmetric. Index is decoded but takes no part there.
struct RepAtomicCondition {
  std::string CheckIps;
  std::string ClassName;
  int64_t Index = 0;
  bool PositiveMatch = false;
  // A plain list, so an absent value and an empty one are the same here, unlike the optional lists
  // of the rule records below.
  Texts Value;
  base::json::RawMessage Name;  // a text or a list of texts; never compared
  // An absent flag keeps the default false, so leaving it out and writing false come to the same.
  bool NameCase = false;
  bool NameWildcard = false;
  bool ValueCase = false;
  bool ValueWildcard = false;
  Texts Host;
};
KORVEL_JSON_RECORD(RepAtomicCondition, (CheckIps, "checkIps"), (ClassName, "className"),
                   (Index, "index"), (PositiveMatch, "positiveMatch"), (Value, "value"),
                   (Name, "name"), (NameCase, "nameCase"), (NameWildcard, "nameWildcard"),
                   (ValueCase, "valueCase"), (ValueWildcard, "valueWildcard"), (Host, "host"))

struct RepCondition {
  std::vector<RepAtomicCondition> AtomicConditions;
  // Raw and optional so that conditionPositiveMatch can tell an absent member, a boolean and any
  // other value apart; a plain bool would merge absent with false.
  std::optional<base::json::RawMessage> PositiveMatch;
};
KORVEL_JSON_RECORD(RepCondition, (AtomicConditions, "atomicConditions"),
                   (PositiveMatch, "positiveMatch"))

struct ReputationProfile {
  int64_t ID = 0;
  std::string Name;
  std::string Context;
  std::string Description;
  int64_t Threshold = 0;
  std::string SharedIPHandling;
  RepCondition Condition;
  bool Enabled = false;
};
KORVEL_JSON_RECORD(ReputationProfile, (ID, "id"), (Name, "name"), (Context, "context"),
                   (Description, "description"), (Threshold, "threshold"),
                   (SharedIPHandling, "sharedIpHandling"), (Condition, "condition"),
                   (Enabled, "enabled"))

// The conditions and exceptions of a rule with values, names and headers as lists.
struct Condition {
  std::string Type;
  std::optional<Texts> Extensions;
  std::optional<Texts> Filenames;
  std::optional<Texts> Hosts;
  std::optional<Texts> Ips;
  std::optional<Texts> Methods;
  std::optional<Texts> Paths;
  std::optional<Texts> Header;
  bool CaseSensitive = false;
  std::optional<Texts> Name;
  bool NameCase = false;
  bool PositiveMatch = false;
  std::optional<Texts> Value;
  bool Wildcard = false;
  bool ValueCase = false;
  bool ValueWildcard = false;
  bool UseHeaders = false;
  // Defaulted equality takes in every member and compares lists in order, so ["a","b"] and
  // ["b","a"] differ.
  friend bool operator==(const Condition&, const Condition&) = default;
};
// A new member must be added to this list as well as to the struct. Without an entry it would
// never be decoded, would hold its default on both sides and would hide a real difference.
KORVEL_JSON_RECORD(Condition, (Type, "type"), (Extensions, "extensions"), (Filenames, "filenames"),
                   (Hosts, "hosts"), (Ips, "ips"), (Methods, "methods"), (Paths, "paths"),
                   (Header, "header"), (CaseSensitive, "caseSensitive"), (Name, "name"),
                   (NameCase, "nameCase"), (PositiveMatch, "positiveMatch"), (Value, "value"),
                   (Wildcard, "wildcard"), (ValueCase, "valueCase"),
                   (ValueWildcard, "valueWildcard"), (UseHeaders, "useHeaders"))

struct NameValueSelector {
  std::string Name;
  std::string Selector;
  std::string Value;
  friend bool operator==(const NameValueSelector&, const NameValueSelector&) = default;
};
KORVEL_JSON_RECORD(NameValueSelector, (Name, "name"), (Selector, "selector"), (Value, "value"))

struct NamesSelector {
  std::optional<Texts> Names;
  std::string Selector;
  friend bool operator==(const NamesSelector&, const NamesSelector&) = default;
};
KORVEL_JSON_RECORD(NamesSelector, (Names, "names"), (Selector, "selector"))

struct PrefixSelector {
  std::string Prefix;
  std::string Selector;
  friend bool operator==(const PrefixSelector&, const PrefixSelector&) = default;
};
KORVEL_JSON_RECORD(PrefixSelector, (Prefix, "prefix"), (Selector, "selector"))

struct Criterion {
  std::optional<Texts> Hostnames;
  std::optional<Texts> Names;
  std::optional<Texts> Paths;
  std::optional<Texts> Values;
  friend bool operator==(const Criterion&, const Criterion&) = default;
};
KORVEL_JSON_RECORD(Criterion, (Hostnames, "hostnames"), (Names, "names"), (Paths, "paths"),
                   (Values, "values"))

struct NamesSelectorWildcard {
  std::optional<std::vector<Criterion>> Criteria;
  std::optional<Texts> Names;
  std::string Selector;
  bool Wildcard = false;
  friend bool operator==(const NamesSelectorWildcard&, const NamesSelectorWildcard&) = default;
};
KORVEL_JSON_RECORD(NamesSelectorWildcard, (Criteria, "criteria"), (Names, "names"),
                   (Selector, "selector"), (Wildcard, "wildcard"))

struct RuleException {
  std::optional<Texts> AnyHeaderCookieOrParam;
  std::optional<Texts> HeaderCookieOrParamValues;
  std::optional<NameValueSelector> SpecificHeaderCookieOrParamNameValue;
  std::optional<std::vector<NamesSelector>> SpecificHeaderCookieOrParamNames;
  std::optional<PrefixSelector> SpecificHeaderCookieOrParamPrefix;
  std::optional<std::vector<NamesSelectorWildcard>> SpecificHeaderCookieParamXmlOrJsonNames;
  friend bool operator==(const RuleException&, const RuleException&) = default;
};
KORVEL_JSON_RECORD(RuleException, (AnyHeaderCookieOrParam, "anyHeaderCookieOrParam"),
                   (HeaderCookieOrParamValues, "headerCookieOrParamValues"),
                   (SpecificHeaderCookieOrParamNameValue, "specificHeaderCookieOrParamNameValue"),
                   (SpecificHeaderCookieOrParamNames, "specificHeaderCookieOrParamNames"),
                   (SpecificHeaderCookieOrParamPrefix, "specificHeaderCookieOrParamPrefix"),
                   (SpecificHeaderCookieParamXmlOrJsonNames,
                    "specificHeaderCookieParamXmlOrJsonNames"))

struct ValuesAdvanced {
  std::optional<std::vector<Criterion>> Criteria;
  bool ValueWildcard = false;
  std::optional<Texts> Values;
  friend bool operator==(const ValuesAdvanced&, const ValuesAdvanced&) = default;
};
KORVEL_JSON_RECORD(ValuesAdvanced, (Criteria, "criteria"), (ValueWildcard, "valueWildcard"),
                   (Values, "values"))

struct NamesAndValues {
  std::optional<Texts> Names;
  std::optional<Texts> Values;
  friend bool operator==(const NamesAndValues&, const NamesAndValues&) = default;
};
KORVEL_JSON_RECORD(NamesAndValues, (Names, "names"), (Values, "values"))

struct NameValueAdvanced {
  std::optional<std::vector<Criterion>> Criteria;
  std::optional<std::vector<NamesAndValues>> NamesValues;
  std::string Selector;
  bool ValueWildcard = false;
  bool Wildcard = false;
  friend bool operator==(const NameValueAdvanced&, const NameValueAdvanced&) = default;
};
KORVEL_JSON_RECORD(NameValueAdvanced, (Criteria, "criteria"), (NamesValues, "namesValues"),
                   (Selector, "selector"), (ValueWildcard, "valueWildcard"), (Wildcard, "wildcard"))

struct AdvancedExceptions {
  std::string ConditionOperator;
  std::optional<std::vector<Condition>> Conditions;
  std::optional<std::vector<ValuesAdvanced>> HeaderCookieOrParamValues;
  // A list here, whereas RuleException holds the member of the same JSON name as a single object;
  // the two shapes need separate types.
  std::optional<std::vector<NameValueAdvanced>> SpecificHeaderCookieOrParamNameValue;
  std::optional<std::vector<NamesSelectorWildcard>> SpecificHeaderCookieParamXmlOrJsonNames;
  friend bool operator==(const AdvancedExceptions&, const AdvancedExceptions&) = default;
};
KORVEL_JSON_RECORD(AdvancedExceptions, (ConditionOperator, "conditionOperator"),
                   (Conditions, "conditions"),
                   (HeaderCookieOrParamValues, "headerCookieOrParamValues"),
                   (SpecificHeaderCookieOrParamNameValue, "specificHeaderCookieOrParamNameValue"),
                   (SpecificHeaderCookieParamXmlOrJsonNames,
                    "specificHeaderCookieParamXmlOrJsonNames"))

struct RuleConditionException {
  std::optional<std::vector<Condition>> Conditions;
  // Optional, so a document without an exception differs from one with an empty exception object.
  std::optional<RuleException> Exception;
  // Named apart from its type, since a member called AdvancedExceptions would change what that
  // name means inside the struct. The JSON name is still advancedExceptions.
  std::optional<AdvancedExceptions> AdvancedExceptionsList;
  friend bool operator==(const RuleConditionException&, const RuleConditionException&) = default;
};
KORVEL_JSON_RECORD(RuleConditionException, (Conditions, "conditions"), (Exception, "exception"),
                   (AdvancedExceptionsList, "advancedExceptions"))

// ---------------------------------------------------------------------------------------------
// The comparisons.

bool jsonBytesEqualIncludingParametersSlice(std::string_view a, std::string_view b) {
  ::appsec::GetCustomDenyResponse da, db;
  // There is no fallback to comparing the texts: if either does not decode, they are reported as
  // different.
  if (!decodeBoth(a, b, da, db)) return false;
  for (::appsec::GetCustomDenyResponse* d : {&da, &db}) {
    // Puts the parameters of both sides in order of name, then value, so their order in the
    // document does not count: b=2, a=1 and a=1, b=2 both become a=1, b=2.
    std::sort(d->Parameters.begin(), d->Parameters.end(),
              [](const ::appsec::CustomDenyParameter& x, const ::appsec::CustomDenyParameter& y) {
                return std::tie(x.Name, x.Value) < std::tie(y.Name, y.Value);
              });
  }
  return base::json::SameStored(da, db, base::json::RawAs::CompactText);
}

// Takes both records by plain reference because it sorts and clears them in place; the caller must
// not need them in their original form afterwards.
bool compareMatchTargets(::appsec::GetMatchTargetResponse& a, ::appsec::GetMatchTargetResponse& b) {
  // Unequal sizes settle the answer before any sorting. Duplicates are counted: two equal paths
  // against one is a difference.
  if (a.FilePaths.size() != b.FilePaths.size() ||
      a.FileExtensions.size() != b.FileExtensions.size() ||
      a.Hostnames.size() != b.Hostnames.size() ||
      a.BypassNetworkLists.size() != b.BypassNetworkLists.size() ||
      a.Apis.size() != b.Apis.size()) {
    return false;
  }
  for (::appsec::GetMatchTargetResponse* t : {&a, &b}) {
    std::sort(t->FilePaths.begin(), t->FilePaths.end());
    std::sort(t->FileExtensions.begin(), t->FileExtensions.end());
    std::sort(t->Hostnames.begin(), t->Hostnames.end());
    // Cleared on both sides so that a document written without the id equals the stored target
    // that has one.
    t->TargetID = 0;
    // Ordered by id and then by name, which gives entries sharing an id a settled order too.
    std::sort(t->Apis.begin(), t->Apis.end(),
              [](const ::appsec::MatchTargetAPI& x, const ::appsec::MatchTargetAPI& y) {
                return std::tie(x.ID, x.Name) < std::tie(y.ID, y.Name);
              });
  }
  return base::json::SameStored(a, b, base::json::RawAs::CompactText);
}

bool compareMatchTargetsJSON(std::string_view a, std::string_view b) {
  // Identical texts are equal even when they do not decode, so this has to come before the
  // decoding.
  if (a == b) return true;
  ::appsec::GetMatchTargetResponse ta, tb;
  if (!decodeBoth(a, b, ta, tb)) return false;
  return compareMatchTargets(ta, tb);
}

bool compareConditionExceptionJSON(std::string_view a, std::string_view b) {
  if (a == b) return true;
  ::appsec::RuleConditionException ra, rb;
  // The read's record is tried first. Only when it refuses at least one text are both decoded
  // again into the local records, so the two sides are never compared through different types.
  if (decodeBoth(a, b, ra, rb))
    return base::json::SameStored(ra, rb, base::json::RawAs::CompactText);
  // Without the leading ::appsec:: this names the struct defined above in this namespace, not the
  // read's record of the same name.
  RuleConditionException ca, cb;
  if (!decodeBoth(a, b, ca, cb)) return false;
  return ca == cb;
}

// Sorts nothing, unlike compareMatchTargets: apart from the id, the decoded policies have to agree
// as they stand.
bool compareMalwarePolicyJSON(std::string_view a, std::string_view b) {
  if (a == b) return true;
  ::appsec::MalwarePolicyBody pa, pb;
  if (!decodeBoth(a, b, pa, pb)) return false;
  // The read stores a policy without its id, which the identifier holds.
  pa.MalwarePolicyID = pb.MalwarePolicyID = 0;
  return base::json::SameStored(pa, pb, base::json::RawAs::CompactText);
}

// The override as the comparison takes it: a boolean, where none and null are false; another
// value leaves nothing to compare.
std::optional<bool> loggingOverride(const base::json::RawMessage& raw) {
  const std::string& v = raw.bytes();
  if (v.empty() || v == "null" || v == "false") return false;
  if (v == "true") return true;
  // A number or the quoted text "true" ends here. compareLoggingSettings then reports a
  // difference, even if both sides hold the same such value.
  return std::nullopt;
}

// A header selection by its type and its values in any order; none is the empty selection.
template <class Selection>
bool sameSelection(std::optional<Selection>& a, std::optional<Selection>& b) {
  const std::string none;
  if ((a ? a->Type : none) != (b ? b->Type : none)) return false;
  const size_t na = a ? a->Values.size() : 0, nb = b ? b->Values.size() : 0;
  if (na != nb) return false;
  // Has to come before the values are touched: with both counts at zero either selection may be
  // absent. Past this line the counts are equal and above zero, so both are present and can be
  // dereferenced.
  if (na == 0) return true;
  std::sort(a->Values.begin(), a->Values.end());
  std::sort(b->Values.begin(), b->Values.end());
  return a->Values == b->Values;
}

// The records are not const because sameSelection sorts their values in place.
bool compareLoggingSettings(::appsec::GetAdvancedSettingsLoggingResponse& a,
                            ::appsec::GetAdvancedSettingsLoggingResponse& b) {
  const std::optional<bool> oa = loggingOverride(a.Override), ob = loggingOverride(b.Override);
  // The two presence tests come first, as reading an override that holds no value would be
  // undefined.
  if (!oa || !ob || *oa != *ob || a.AllowSampling != b.AllowSampling) return false;
  return sameSelection(a.Cookies, b.Cookies) && sameSelection(a.CustomHeaders, b.CustomHeaders) &&
         sameSelection(a.StandardHeaders, b.StandardHeaders);
}

// For the request and response bodies only the type is compared. Nothing is sorted, so the records
// can stay const.
bool compareAttackPayloadLoggingSettings(
    const ::appsec::GetAdvancedSettingsAttackPayloadLoggingResponse& a,
    const ::appsec::GetAdvancedSettingsAttackPayloadLoggingResponse& b) {
  return a.Override == b.Override && a.Enabled == b.Enabled &&
         a.RequestBody.Type == b.RequestBody.Type && a.ResponseBody.Type == b.ResponseBody.Type;
}

// Unicode simple case folding of the scripts that carry case in practice (Latin, Greek,
// Cyrillic, Armenian): every rune of one orbit maps to one key.
char32_t foldRune(char32_t r) {
  // The quick way for ASCII: 'A' is 0x41, and adding 0x20 gives 0x61, 'a'. Digits and punctuation
  // come back unchanged.
  if (r < 0x80) return (r >= 'A' && r <= 'Z') ? r + 0x20 : r;
  // Runes whose partner the range arithmetic below would not find. This must run before the
  // ranges: 0x0178 lies inside the Latin range, where it would wrongly become 0x0179.
  switch (r) {
    case 0x212A:  // KELVIN SIGN
      return U'k';
    case 0x017F:  // LATIN SMALL LETTER LONG S
      return U's';
    case 0x212B:  // ANGSTROM SIGN
      return 0x00E5;
    // The Greek capital mu reaches the same key through its range below, 0x039C + 0x20 = 0x03BC,
    // so the sign and both letters compare equal.
    case 0x00B5:  // MICRO SIGN
      return 0x03BC;
    case 0x0178:
      return 0x00FF;
    case 0x1E9E:  // LATIN CAPITAL LETTER SHARP S
      return 0x00DF;
    // The capital sigma arrives at the same key by its range, 0x03A3 + 0x20 = 0x03C3, so all three
    // forms meet.
    case 0x03C2:  // final sigma
      return 0x03C3;
    default:
      break;
  }
  // 0x00C0 becomes 0x00E0, for example. 0x00D7 is the multiplication sign; shifting it would give
  // 0x00F7, the division sign, and make the two equal.
  if ((r >= 0x00C0 && r <= 0x00DE && r != 0x00D7)) return r + 0x20;
  // Capitals and small letters alternate here, so a pair differs by one. The excluded runes have
  // no partner next to them and would break that pairing.
  if (r >= 0x0100 && r <= 0x017E && r != 0x0130 && r != 0x0131 && r != 0x0138 && r != 0x0149) {
    // After the unpaired 0x0138 the pattern shifts, and capitals sit on odd numbers: 0x0139
    // becomes 0x013A. Elsewhere in the range they are even: 0x0100 becomes 0x0101. A small letter
    // fails the parity test and stays as it is.
    bool odd_upper = (r >= 0x0139 && r <= 0x0148) || (r >= 0x0179 && r <= 0x017E);
    if (odd_upper) return (r % 2 == 1) ? r + 1 : r;
    return (r % 2 == 0) ? r + 1 : r;
  }
  // 0x0391 becomes 0x03B1. 0x03A2 is left out because no letter is assigned to it.
  if (r >= 0x0391 && r <= 0x03AB && r != 0x03A2) return r + 0x20;
  // The Cyrillic capitals stand in two blocks with different distances to their small letters:
  // 0x0401 becomes 0x0451 here, while 0x0410 becomes 0x0430 on the next line.
  if (r >= 0x0400 && r <= 0x040F) return r + 0x50;
  if (r >= 0x0410 && r <= 0x042F) return r + 0x20;
  // This letter's partner is not its neighbour but closes the block, which is why the pairs that
  // follow it have their capitals on odd numbers: 0x04C1 becomes 0x04C2.
  if (r == 0x04C0) return 0x04CF;
  if (r >= 0x04C1 && r <= 0x04CE) return (r % 2 == 1) ? r + 1 : r;
  // Capitals are even again: 0x0460 becomes 0x0461. The gap from 0x0482 to 0x0489 holds a sign and
  // combining marks, which have no case.
  if ((r >= 0x0460 && r <= 0x0481) || (r >= 0x048A && r <= 0x04BF) ||
      (r >= 0x04D0 && r <= 0x052F)) {
    return (r % 2 == 0) ? r + 1 : r;
  }
  if (r >= 0x0531 && r <= 0x0556) return r + 0x30;
  // Anything else is its own key, so small letters stay put and a script not listed above is
  // compared exactly.
  return r;
}

// Builds a key for comparing only, never for storing or showing. Its byte length may differ from
// the input: the Kelvin sign takes three bytes in UTF-8 and its key 'k' takes one.
std::string foldKey(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    base::utf8::Rune r = base::utf8::Decode(s, i);
    base::utf8::Append(out, foldRune(r.rune));
    // Moves on by at least one byte, since a decoded size of 0 would otherwise keep the loop at
    // the same place for ever.
    i += r.size > 0 ? r.size : 1;
  }
  return out;
}

// Whether the new condition may stand for the old one: each flag equal or dropped from true,
// the IP check equal or left out, the lists the same texts.
bool conditionMatches(const RepAtomicCondition& o, const RepAtomicCondition& n) {
  // Only a change from false to true is refused; true to true, false to false and true to false
  // all pass. The old flag must therefore be given first.
  auto sameOrDropped = [](bool old_flag, bool new_flag) {
    return old_flag == new_flag || (old_flag && !new_flag);
  };
  // One-sided as well: an old value with an empty new one passes, an empty old one with a new
  // value does not.
  if (!(o.CheckIps == n.CheckIps || n.CheckIps.empty())) return false;
  if (!sameOrDropped(o.NameCase, n.NameCase) || !sameOrDropped(o.NameWildcard, n.NameWildcard) ||
      !sameOrDropped(o.ValueCase, n.ValueCase) ||
      !sameOrDropped(o.ValueWildcard, n.ValueWildcard)) {
    return false;
  }
  // For a HostCondition the flag is not looked at, so even a change from false to true passes.
  if (o.ClassName != "HostCondition" && !sameOrDropped(o.PositiveMatch, n.PositiveMatch)) {
    return false;
  }
  // Values and hosts are compared without regard to order or letter case.
  return suppressAtomicConditionSliceDiffs(o.Value, n.Value) &&
         suppressAtomicConditionSliceDiffs(o.Host, n.Host);
}

// Each old atomic condition matched to a distinct new one of its class that may stand for it
// (augmenting paths: a reordering never hides a match).
bool areReputationProfilesEqual(const ReputationProfile& old_rep,
                                const ReputationProfile& new_rep) {
  // Looks only for partners of the old conditions: two old against three new could succeed with
  // one new left over. The size check in compareReputationProfileCondition rules that out and so
  // has to run first.
  const auto& olds = old_rep.Condition.AtomicConditions;
  const auto& news = new_rep.Condition.AtomicConditions;
  if (olds.empty()) return true;
  // fits[i] lists the new conditions that old condition i could be paired with. An empty list
  // already decides the answer, before any assignment is tried.
  std::vector<std::vector<size_t>> fits(olds.size());
  for (size_t i = 0; i < olds.size(); ++i) {
    for (size_t j = 0; j < news.size(); ++j) {
      if (news[j].ClassName == olds[i].ClassName && conditionMatches(olds[i], news[j])) {
        fits[i].push_back(j);
      }
    }
    if (fits[i].empty()) return false;
  }
  // Holds for each new condition the index of the old one paired with it, or -1 while it is free;
  // hence the signed type.
  std::vector<int> taken_by(news.size(), -1);
  std::vector<bool> seen;
  // Gives old condition i a partner, moving earlier pairs if need be. Say old 0 fits new 0 and 1,
  // and old 1 fits only new 0. Old 0 takes new 0; old 1 then asks old 0 to move, which goes to new
  // 1 and frees new 0. Simply taking the first free partner would have failed. It is a
  // std::function because it calls itself.
  std::function<bool(size_t)> assign = [&](size_t i) {
    for (size_t j : fits[i]) {
      if (seen[j]) continue;
      // Marked before the recursion, so one search visits a new condition at most once and cannot
      // run in circles.
      seen[j] = true;
      if (taken_by[j] < 0 || assign(static_cast<size_t>(taken_by[j]))) {
        taken_by[j] = static_cast<int>(i);
        return true;
      }
    }
    return false;
  };
  for (size_t i = 0; i < olds.size(); ++i) {
    // Cleared for each old condition, as every search may visit all partners again, while taken_by
    // keeps the pairs made so far.
    seen.assign(news.size(), false);
    if (!assign(i)) return false;
  }
  return true;
}

// An absent positiveMatch is true; one that is no boolean fails the comparison.
std::optional<bool> conditionPositiveMatch(const RepCondition& c) {
  if (!c.PositiveMatch) return true;
  const std::string& v = c.PositiveMatch->bytes();
  if (v == "true") return true;
  if (v == "false") return false;
  return std::nullopt;
}

bool compareReputationProfileCondition(const ReputationProfile& a, const ReputationProfile& b) {
  auto pa = conditionPositiveMatch(a.Condition);
  auto pb = conditionPositiveMatch(b.Condition);
  // Two equal values that are not booleans still fail here, because neither yields something to
  // compare.
  if (!pa || !pb || *pa != *pb) return false;
  return a.Condition.AtomicConditions.size() == b.Condition.AtomicConditions.size();
}

// The argument order matters, since the matching at the end accepts dropped flags only from old to
// new. ID, Description and Enabled are not compared.
bool sameReputationProfiles(const ReputationProfile& old_rep, const ReputationProfile& new_rep) {
  if (old_rep.Context != new_rep.Context || old_rep.Name != new_rep.Name ||
      old_rep.SharedIPHandling != new_rep.SharedIPHandling ||
      old_rep.Threshold != new_rep.Threshold) {
    return false;
  }
  if (!compareReputationProfileCondition(old_rep, new_rep)) return false;
  return areReputationProfilesEqual(old_rep, new_rep);
}

// What the read keeps as raw JSON, read as the comparison's record reads it: a flag is true only
// when it is true, a text only when it is one.
bool rawFlag(const base::json::RawMessage& raw) {
  return raw.bytes() == "true";
}
bool rawFlag(const std::optional<base::json::RawMessage>& raw) {
  return raw && rawFlag(*raw);
}
std::string rawText(const std::optional<base::json::RawMessage>& raw) {
  if (!raw) return {};
  const std::string& v = raw->bytes();
  // A quoted text without escapes is taken straight from between its quotes: the 5 bytes of "abc"
  // with its quotes give substr(1, 3). The size test keeps a lone quote from counting as both
  // ends. A backslash needs the real decoder below.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"' && v.find('\\') == std::string::npos) {
    return v.substr(1, v.size() - 2);
  }
  std::string text;
  // A value that is not a text gives an empty one, so a number in this place counts the same as an
  // absent member.
  if (base::json::Unmarshal(v, text)) return {};
  return text;
}

// The read's profile in the comparison's terms.
ReputationProfile profileOfRead(::appsec::GetReputationProfileResponse&& r) {
  // Uses up its argument by moving the texts and lists out. The members that
  // sameReputationProfiles does not look at are left at their defaults.
  ReputationProfile p;
  p.Name = std::move(r.Name);
  p.Context = std::move(r.Context);
  p.Threshold = r.Threshold;
  p.SharedIPHandling = std::move(r.SharedIPHandling);
  // Without a condition the profile keeps an empty list and an absent positiveMatch, so it equals
  // one whose condition has no atomic conditions and a true positiveMatch.
  if (!r.Condition) return p;
  p.Condition.PositiveMatch = std::move(r.Condition->PositiveMatch);
  p.Condition.AtomicConditions.reserve(r.Condition->AtomicConditions.size());
  for (auto& c : r.Condition->AtomicConditions) {
    RepAtomicCondition& a = p.Condition.AtomicConditions.emplace_back();
    a.CheckIps = rawText(c.CheckIps);
    a.ClassName = std::move(c.ClassName);
    a.PositiveMatch = rawFlag(c.PositiveMatch);
    a.Value = std::move(c.Value);
    a.NameCase = c.NameCase;
    a.NameWildcard = rawFlag(c.NameWildcard);
    a.ValueCase = c.ValueCase;
    a.ValueWildcard = rawFlag(c.ValueWildcard);
    a.Host = std::move(c.Host);
  }
  return p;
}

}  // namespace

// Works on folded, sorted copies, so the caller's lists stay as they are. ["A","b"] and ["B","a"]
// are equal, while ["a","a"] and ["a","b"] are not, since duplicates count.
bool suppressAtomicConditionSliceDiffs(const Texts& old_list, const Texts& new_list) {
  if (old_list.size() != new_list.size()) return false;
  Texts a, b;
  for (const auto& s : old_list) a.push_back(foldKey(s));
  for (const auto& s : new_list) b.push_back(foldKey(s));
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// The attribute name and the resource data are left unnamed because the answer depends on the two
// texts alone; the other callbacks here do the same.
bool suppressEquivalentRatePolicyDiffs(const std::string&, const std::string& old_value,
                                       const std::string& new_value, sdk::schema::ResourceData*) {
  return sameValueAsStored<::appsec::GetRatePolicyResponse>(old_value, new_value);
}

bool suppressEquivalentCustomRuleDiffs(const std::string&, const std::string& old_value,
                                       const std::string& new_value, sdk::schema::ResourceData*) {
  return sameValueAsStored<::appsec::GetCustomRuleResponse>(old_value, new_value);
}

bool suppressEquivalentMalwarePolicyActionsDiffs(const std::string&, const std::string& old_value,
                                                 const std::string& new_value,
                                                 sdk::schema::ResourceData*) {
  return sameValueAsStored<::appsec::GetMalwarePolicyActionsResponse>(old_value, new_value);
}

bool suppressEquivalentPragmaHeaderDiffs(const std::string&, const std::string& old_value,
                                         const std::string& new_value, sdk::schema::ResourceData*) {
  return sameValueAsStored<::appsec::GetAdvancedSettingsPragmaResponse>(old_value, new_value);
}

// The platform processes the targets of the type in the order of their numbers and answers that
// order either with the numbers it was sent or by position (1, 2, 3, ...), ordering among
// themselves the targets that share a number. So a document's equal numbers ask only that those
// targets come together: each of its runs must be the platform's next targets, in any order, and
// it must not split a run the platform holds. Joining places the platform's order already fits
// plans nothing; the numbers themselves never count.
bool suppressEquivalentMatchTargetSequenceDiffs(const std::string&, const std::string& old_value,
                                                const std::string& new_value,
                                                sdk::schema::ResourceData*) {
  ::appsec::GetMatchTargetSequenceResponse o{}, n{};
  if (!decodeBoth(old_value, new_value, o, n)) return base::json::SameValue(old_value, new_value);
  // Beyond being a difference in itself, an unequal count would make the loop below unsafe, as it
  // reads held at the indexes of doc.
  if (o.Type != n.Type || o.TargetSequence.size() != n.TargetSequence.size()) return false;
  for (auto* seq : {&o.TargetSequence, &n.TargetSequence}) {
    // Sorting both sides by number makes the position in the list tell which target comes next,
    // whatever order the texts give them in.
    std::stable_sort(seq->begin(), seq->end(),
                     [](const ::appsec::MatchTargetItem& a, const ::appsec::MatchTargetItem& b) {
                       return a.Sequence < b.Sequence;
                     });
  }
  const auto& held = o.TargetSequence;
  const auto& doc = n.TargetSequence;
  std::vector<int64_t> want, have;
  // Takes one run of equal numbers at a time, from begin up to but not including end. Held A:1,
  // B:2, C:3 against document B:1, A:1, C:5 gives the runs {A, B} and {C}, which both fit, so the
  // result is true. Held A:1, B:1, C:2 against document A:1, B:2, C:3 fails at once: the first run
  // ends between A and B, which the platform holds under one number.
  for (size_t begin = 0; begin < doc.size();) {
    size_t end = begin + 1;
    while (end < doc.size() && doc[end].Sequence == doc[begin].Sequence) ++end;
    // A platform that keeps the numbers it was sent holds these two as one number.
    if (end < held.size() && held[end].Sequence == held[end - 1].Sequence) return false;
    want.clear();
    have.clear();
    for (size_t i = begin; i < end; ++i) {
      want.push_back(doc[i].TargetID);
      have.push_back(held[i].TargetID);
    }
    // Within a run the order is free, so both id lists are sorted before they are compared.
    std::sort(want.begin(), want.end());
    std::sort(have.begin(), have.end());
    if (want != have) return false;
    begin = end;
  }
  return true;
}

// Uses the generic comparison, where lists count in order and a text the record refuses is
// compared by JSON value. The conditions of a rule go through compareConditionExceptionJSON, which
// tries a second record instead.
bool suppressEquivalentAttackGroupConditionExceptionDiffs(const std::string&,
                                                          const std::string& old_value,
                                                          const std::string& new_value,
                                                          sdk::schema::ResourceData*) {
  return sameValueAsStored<::appsec::AttackGroupConditionException>(old_value, new_value);
}

bool suppressCustomDenyJSONDiffs(const std::string&, const std::string& old_value,
                                 const std::string& new_value, sdk::schema::ResourceData*) {
  return jsonBytesEqualIncludingParametersSlice(old_value, new_value);
}

// The order of paths, extensions, hostnames and APIs does not count, nor does the target's own id.
bool suppressEquivalentMatchTargetDiffs(const std::string&, const std::string& old_value,
                                        const std::string& new_value, sdk::schema::ResourceData*) {
  return compareMatchTargetsJSON(old_value, new_value);
}

bool suppressEquivalentJSONDiffsConditionException(const std::string&, const std::string& old_value,
                                                   const std::string& new_value,
                                                   sdk::schema::ResourceData*) {
  return compareConditionExceptionJSON(old_value, new_value);
}

// The write sends the document decoded into the policy record, which the read stores too.
bool suppressEquivalentMalwarePolicyJSONDiffs(const std::string&, const std::string& old_value,
                                              const std::string& new_value,
                                              sdk::schema::ResourceData*) {
  return compareMalwarePolicyJSON(old_value, new_value);
}

bool suppressEquivalentLoggingSettingsDiffs(const std::string&, const std::string& old_value,
                                            const std::string& new_value,
                                            sdk::schema::ResourceData*) {
  // Spares the decoding when nothing changed. Past this point a text that does not decode always
  // counts as a difference.
  if (old_value == new_value) return true;
  ::appsec::GetAdvancedSettingsLoggingResponse a, b;
  if (!decodeBoth(old_value, new_value, a, b)) return false;
  return compareLoggingSettings(a, b);
}

bool suppressEquivalentAttackPayloadLoggingSettingsDiffs(const std::string&,
                                                         const std::string& old_value,
                                                         const std::string& new_value,
                                                         sdk::schema::ResourceData*) {
  if (old_value == new_value) return true;
  ::appsec::GetAdvancedSettingsAttackPayloadLoggingResponse a, b;
  if (!decodeBoth(old_value, new_value, a, b)) return false;
  return compareAttackPayloadLoggingSettings(a, b);
}

bool suppressEquivalentReputationProfileDiffs(const std::string&, const std::string& old_value,
                                              const std::string& new_value,
                                              sdk::schema::ResourceData*) {
  {
    ::appsec::GetReputationProfileResponse old_read, new_read;
    if (decodeBoth(old_value, new_value, old_read, new_read)) {
      // Both records are moved from, which is sound because they end with this block and the way
      // below decodes the texts anew.
      return sameReputationProfiles(profileOfRead(std::move(old_read)),
                                    profileOfRead(std::move(new_read)));
    }
  }
  // Reached when the read's record refuses at least one text. Both are decoded again into the
  // local type, so that old and new are compared on the same terms.
  ReputationProfile old_rep, new_rep;
  // A profile that does not decode is compared as far as it decoded.
  if (auto err = base::json::Unmarshal(old_value, old_rep)) {
    std::fprintf(stderr, "unable to unmarshal old reputation profile: %s\n", err->Text().c_str());
  }
  if (auto err = base::json::Unmarshal(new_value, new_rep)) {
    std::fprintf(stderr, "unable to unmarshal new reputation profile: %s\n", err->Text().c_str());
  }
  return sameReputationProfiles(old_rep, new_rep);
}

}  // namespace providers::appsec
