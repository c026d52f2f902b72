#include "pkg/providers/appsec/diff_suppress_funcs.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <tuple>

#include "base/json/json.h"
#include "base/json/passes.h"
#include "base/utf8/utf8.h"

namespace providers::appsec {
namespace {

// The documents as the comparisons read them: the members that take part, with the security
// client's keys. A list that may be absent is optional, since an absent list never equals an
// empty one.

using Texts = std::vector<std::string>;

struct RepAtomicCondition {
  std::string CheckIps;
  std::string ClassName;
  int64_t Index = 0;
  bool PositiveMatch = false;
  Texts Value;
  base::json::RawMessage Name;  // a text or a list of texts; never compared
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

struct HeaderSelection {
  std::string Type;
  std::optional<Texts> Values;
  friend bool operator==(const HeaderSelection&, const HeaderSelection&) = default;
};
KORVEL_JSON_RECORD(HeaderSelection, (Type, "type"), (Values, "values"))

struct LoggingSettings {
  bool Override = false;
  bool AllowSampling = false;
  HeaderSelection Cookies;
  HeaderSelection CustomHeaders;
  HeaderSelection StandardHeaders;
  friend bool operator==(const LoggingSettings&, const LoggingSettings&) = default;
};
KORVEL_JSON_RECORD(LoggingSettings, (Override, "override"), (AllowSampling, "allowSampling"),
                   (Cookies, "cookies"), (CustomHeaders, "customHeaders"),
                   (StandardHeaders, "standardHeaders"))

struct BodyType {
  std::string Type;
};
KORVEL_JSON_RECORD(BodyType, (Type, "type"))

struct AttackPayloadLogging {
  std::optional<bool> Override;
  bool Enabled = false;
  BodyType RequestBody;
  BodyType ResponseBody;
};
KORVEL_JSON_RECORD(AttackPayloadLogging, (Override, "override"), (Enabled, "enabled"),
                   (RequestBody, "requestBody"), (ResponseBody, "responseBody"))

struct DenyParameter {
  std::string Name;
  std::string Value;
  friend bool operator==(const DenyParameter&, const DenyParameter&) = default;
};
KORVEL_JSON_RECORD(DenyParameter, (Name, "name"), (Value, "value"))

struct CustomDeny {
  std::string Description;
  std::string Name;
  std::optional<std::vector<DenyParameter>> Parameters;
  friend bool operator==(const CustomDeny&, const CustomDeny&) = default;
};
KORVEL_JSON_RECORD(CustomDeny, (Description, "description"), (Name, "name"),
                   (Parameters, "parameters"))

struct MatchTargetAPI {
  int64_t ID = 0;
  std::string Name;
  friend bool operator==(const MatchTargetAPI&, const MatchTargetAPI&) = default;
};
KORVEL_JSON_RECORD(MatchTargetAPI, (ID, "id"), (Name, "name"))

struct MatchTargetPolicy {
  std::string PolicyID;
  friend bool operator==(const MatchTargetPolicy&, const MatchTargetPolicy&) = default;
};
KORVEL_JSON_RECORD(MatchTargetPolicy, (PolicyID, "policyId"))

struct BypassNetworkList {
  std::string Name;
  std::string ID;
  friend bool operator==(const BypassNetworkList&, const BypassNetworkList&) = default;
};
KORVEL_JSON_RECORD(BypassNetworkList, (Name, "name"), (ID, "id"))

struct MatchTarget {
  std::string MType;
  std::optional<std::vector<MatchTargetAPI>> Apis;
  std::string DefaultFile;
  std::optional<Texts> Hostnames;
  bool IsNegativeFileExtensionMatch = false;
  std::optional<base::json::RawMessage> IsNegativePathMatch;
  std::optional<Texts> FilePaths;
  std::optional<Texts> FileExtensions;
  MatchTargetPolicy SecurityPolicy;
  int64_t TargetID = 0;
  std::optional<std::vector<BypassNetworkList>> BypassNetworkLists;
  friend bool operator==(const MatchTarget&, const MatchTarget&) = default;
};
KORVEL_JSON_RECORD(MatchTarget, (MType, "type"), (Apis, "apis"), (DefaultFile, "defaultFile"),
                   (Hostnames, "hostnames"),
                   (IsNegativeFileExtensionMatch, "isNegativeFileExtensionMatch"),
                   (IsNegativePathMatch, "isNegativePathMatch"), (FilePaths, "filePaths"),
                   (FileExtensions, "fileExtensions"), (SecurityPolicy, "securityPolicy"),
                   (TargetID, "targetId"), (BypassNetworkLists, "bypassNetworkLists"))

struct ContentType {
  std::string Name;
  std::optional<std::vector<base::json::Value>> EncodedContentAttributes;
  friend bool operator==(const ContentType&, const ContentType&) = default;
};
KORVEL_JSON_RECORD(ContentType, (Name, "name"),
                   (EncodedContentAttributes, "encodedContentAttributes"))

struct MalwarePolicy {
  int64_t MalwarePolicyID = 0;
  std::string Name;
  std::string Description;
  std::optional<Texts> Hostnames;
  std::optional<Texts> Paths;
  std::optional<std::vector<ContentType>> ContentTypes;
  bool LogFilename = false;
  std::string AllowListID;
  std::string BlockListID;
  friend bool operator==(const MalwarePolicy&, const MalwarePolicy&) = default;
};
KORVEL_JSON_RECORD(MalwarePolicy, (MalwarePolicyID, "id"), (Name, "name"),
                   (Description, "description"), (Hostnames, "hostnames"), (Paths, "paths"),
                   (ContentTypes, "contentTypes"), (LogFilename, "logFilename"),
                   (AllowListID, "allowListId"), (BlockListID, "blockListId"))

// The conditions and exceptions of a rule, nested as the client declares them.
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
  friend bool operator==(const Condition&, const Condition&) = default;
};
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
  std::optional<RuleException> Exception;
  std::optional<AdvancedExceptions> AdvancedExceptionsList;
  friend bool operator==(const RuleConditionException&, const RuleConditionException&) = default;
};
KORVEL_JSON_RECORD(RuleConditionException, (Conditions, "conditions"), (Exception, "exception"),
                   (AdvancedExceptionsList, "advancedExceptions"))

// Both texts decoded into the record; false when either does not decode.
template <class T>
bool decodeBoth(std::string_view old_text, std::string_view new_text, T& old_rec, T& new_rec) {
  return !base::json::Unmarshal(old_text, old_rec) && !base::json::Unmarshal(new_text, new_rec);
}

bool jsonBytesEqualIncludingParametersSlice(std::string_view a, std::string_view b) {
  CustomDeny da, db;
  if (!decodeBoth(a, b, da, db)) return false;
  for (CustomDeny* d : {&da, &db}) {
    if (!d->Parameters) continue;
    std::sort(d->Parameters->begin(), d->Parameters->end(),
              [](const DenyParameter& x, const DenyParameter& y) {
                return std::tie(x.Name, x.Value) < std::tie(y.Name, y.Value);
              });
  }
  return da == db;
}

size_t count(const auto& optional_list) {
  return optional_list ? optional_list->size() : 0;
}

void sortTexts(std::optional<Texts>& list) {
  if (list) std::sort(list->begin(), list->end());
}

bool compareMatchTargets(MatchTarget& a, MatchTarget& b) {
  if (count(a.FilePaths) != count(b.FilePaths) ||
      count(a.FileExtensions) != count(b.FileExtensions) ||
      count(a.Hostnames) != count(b.Hostnames) ||
      count(a.BypassNetworkLists) != count(b.BypassNetworkLists) ||
      count(a.Apis) != count(b.Apis)) {
    return false;
  }
  for (MatchTarget* t : {&a, &b}) {
    sortTexts(t->FilePaths);
    sortTexts(t->FileExtensions);
    sortTexts(t->Hostnames);
    t->TargetID = 0;
    if (t->Apis) {
      std::sort(t->Apis->begin(), t->Apis->end(),
                [](const MatchTargetAPI& x, const MatchTargetAPI& y) {
                  return std::tie(x.ID, x.Name) < std::tie(y.ID, y.Name);
                });
    }
  }
  return a == b;
}

bool compareMatchTargetsJSON(std::string_view a, std::string_view b) {
  if (a == b) return true;
  MatchTarget ta, tb;
  if (!decodeBoth(a, b, ta, tb)) return false;
  return compareMatchTargets(ta, tb);
}

bool compareConditionExceptionJSON(std::string_view a, std::string_view b) {
  if (a == b) return true;
  RuleConditionException ca, cb;
  if (!decodeBoth(a, b, ca, cb)) return false;
  return ca == cb;
}

bool compareMalwarePolicyJSON(std::string_view a, std::string_view b) {
  if (a == b) return true;
  MalwarePolicy pa, pb;
  if (!decodeBoth(a, b, pa, pb)) return false;
  return pa == pb;
}

bool compareLoggingSettings(LoggingSettings& a, LoggingSettings& b) {
  if (a.Override != b.Override || a.AllowSampling != b.AllowSampling ||
      a.Cookies.Type != b.Cookies.Type || a.CustomHeaders.Type != b.CustomHeaders.Type ||
      a.StandardHeaders.Type != b.StandardHeaders.Type) {
    return false;
  }
  for (LoggingSettings* s : {&a, &b}) {
    sortTexts(s->Cookies.Values);
    sortTexts(s->CustomHeaders.Values);
    sortTexts(s->StandardHeaders.Values);
  }
  return a == b;
}

bool compareAttackPayloadLoggingSettings(const AttackPayloadLogging& a,
                                         const AttackPayloadLogging& b) {
  return a.Override == b.Override && a.Enabled == b.Enabled &&
         a.RequestBody.Type == b.RequestBody.Type && a.ResponseBody.Type == b.ResponseBody.Type;
}

// Unicode simple case folding of the scripts that carry case in practice (Latin, Greek,
// Cyrillic, Armenian): every rune of one orbit maps to one key.
char32_t foldRune(char32_t r) {
  if (r < 0x80) return (r >= 'A' && r <= 'Z') ? r + 0x20 : r;
  switch (r) {
    case 0x212A:  // KELVIN SIGN
      return U'k';
    case 0x017F:  // LATIN SMALL LETTER LONG S
      return U's';
    case 0x212B:  // ANGSTROM SIGN
      return 0x00E5;
    case 0x00B5:  // MICRO SIGN
      return 0x03BC;
    case 0x0178:
      return 0x00FF;
    case 0x1E9E:  // LATIN CAPITAL LETTER SHARP S
      return 0x00DF;
    case 0x03C2:  // final sigma
      return 0x03C3;
    default:
      break;
  }
  if ((r >= 0x00C0 && r <= 0x00DE && r != 0x00D7)) return r + 0x20;
  if (r >= 0x0100 && r <= 0x017E && r != 0x0130 && r != 0x0131 && r != 0x0138 && r != 0x0149) {
    bool odd_upper = (r >= 0x0139 && r <= 0x0148) || (r >= 0x0179 && r <= 0x017E);
    if (odd_upper) return (r % 2 == 1) ? r + 1 : r;
    return (r % 2 == 0) ? r + 1 : r;
  }
  if (r >= 0x0391 && r <= 0x03AB && r != 0x03A2) return r + 0x20;
  if (r >= 0x0400 && r <= 0x040F) return r + 0x50;
  if (r >= 0x0410 && r <= 0x042F) return r + 0x20;
  if (r == 0x04C0) return 0x04CF;
  if (r >= 0x04C1 && r <= 0x04CE) return (r % 2 == 1) ? r + 1 : r;
  if ((r >= 0x0460 && r <= 0x0481) || (r >= 0x048A && r <= 0x04BF) ||
      (r >= 0x04D0 && r <= 0x052F)) {
    return (r % 2 == 0) ? r + 1 : r;
  }
  if (r >= 0x0531 && r <= 0x0556) return r + 0x30;
  return r;
}

std::string foldKey(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    base::utf8::Rune r = base::utf8::Decode(s, i);
    base::utf8::Append(out, foldRune(r.rune));
    i += r.size > 0 ? r.size : 1;
  }
  return out;
}

// Whether the new condition may stand for the old one: each flag equal or dropped from true,
// the IP check equal or left out, the lists the same texts.
bool conditionMatches(const RepAtomicCondition& o, const RepAtomicCondition& n) {
  auto sameOrDropped = [](bool old_flag, bool new_flag) {
    return old_flag == new_flag || (old_flag && !new_flag);
  };
  if (!(o.CheckIps == n.CheckIps || n.CheckIps.empty())) return false;
  if (!sameOrDropped(o.NameCase, n.NameCase) || !sameOrDropped(o.NameWildcard, n.NameWildcard) ||
      !sameOrDropped(o.ValueCase, n.ValueCase) ||
      !sameOrDropped(o.ValueWildcard, n.ValueWildcard)) {
    return false;
  }
  if (o.ClassName != "HostCondition" && !sameOrDropped(o.PositiveMatch, n.PositiveMatch)) {
    return false;
  }
  return suppressAtomicConditionSliceDiffs(o.Value, n.Value) &&
         suppressAtomicConditionSliceDiffs(o.Host, n.Host);
}

// Each old atomic condition matched to a distinct new one of its class that may stand for it
// (augmenting paths: a reordering never hides a match).
bool areReputationProfilesEqual(const ReputationProfile& old_rep,
                                const ReputationProfile& new_rep) {
  const auto& olds = old_rep.Condition.AtomicConditions;
  const auto& news = new_rep.Condition.AtomicConditions;
  if (olds.empty()) return true;
  std::vector<std::vector<size_t>> fits(olds.size());
  for (size_t i = 0; i < olds.size(); ++i) {
    for (size_t j = 0; j < news.size(); ++j) {
      if (news[j].ClassName == olds[i].ClassName && conditionMatches(olds[i], news[j])) {
        fits[i].push_back(j);
      }
    }
    if (fits[i].empty()) return false;
  }
  std::vector<int> taken_by(news.size(), -1);
  std::vector<bool> seen;
  std::function<bool(size_t)> assign = [&](size_t i) {
    for (size_t j : fits[i]) {
      if (seen[j]) continue;
      seen[j] = true;
      if (taken_by[j] < 0 || assign(static_cast<size_t>(taken_by[j]))) {
        taken_by[j] = static_cast<int>(i);
        return true;
      }
    }
    return false;
  };
  for (size_t i = 0; i < olds.size(); ++i) {
    seen.assign(news.size(), false);
    if (!assign(i)) return false;
  }
  return true;
}

// An absent positiveMatch is true; one that is no boolean fails the comparison.
std::optional<bool> conditionPositiveMatch(const RepCondition& c) {
  if (!c.PositiveMatch) return true;
  bool v = false;
  if (base::json::Unmarshal(c.PositiveMatch->bytes(), v)) return std::nullopt;
  return v;
}

bool compareReputationProfileCondition(const ReputationProfile& a, const ReputationProfile& b) {
  auto pa = conditionPositiveMatch(a.Condition);
  auto pb = conditionPositiveMatch(b.Condition);
  if (!pa || !pb || *pa != *pb) return false;
  return a.Condition.AtomicConditions.size() == b.Condition.AtomicConditions.size();
}

}  // namespace

bool suppressAtomicConditionSliceDiffs(const Texts& old_list, const Texts& new_list) {
  if (old_list.size() != new_list.size()) return false;
  Texts a, b;
  for (const auto& s : old_list) a.push_back(foldKey(s));
  for (const auto& s : new_list) b.push_back(foldKey(s));
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// A text that decodes is never empty once compacted, so decoding alone decides what compacting
// first would: each text is read once.
bool suppressEquivalentJSONDiffsGeneric(const std::string&, const std::string& old_value,
                                        const std::string& new_value, sdk::schema::ResourceData*) {
  return base::json::SameValue(old_value, new_value);
}

bool suppressCustomDenyJSONDiffs(const std::string&, const std::string& old_value,
                                 const std::string& new_value, sdk::schema::ResourceData*) {
  return jsonBytesEqualIncludingParametersSlice(old_value, new_value);
}

bool suppressEquivalentMatchTargetDiffs(const std::string&, const std::string& old_value,
                                        const std::string& new_value, sdk::schema::ResourceData*) {
  return compareMatchTargetsJSON(old_value, new_value);
}

bool suppressEquivalentJSONDiffsConditionException(const std::string&, const std::string& old_value,
                                                   const std::string& new_value,
                                                   sdk::schema::ResourceData*) {
  return compareConditionExceptionJSON(old_value, new_value);
}

bool suppressEquivalentMalwarePolicyJSONDiffs(const std::string&, const std::string& old_value,
                                              const std::string& new_value,
                                              sdk::schema::ResourceData*) {
  return compareMalwarePolicyJSON(old_value, new_value);
}

bool suppressEquivalentLoggingSettingsDiffs(const std::string&, const std::string& old_value,
                                            const std::string& new_value,
                                            sdk::schema::ResourceData*) {
  if (old_value == new_value) return true;
  LoggingSettings a, b;
  if (!decodeBoth(old_value, new_value, a, b)) return false;
  return compareLoggingSettings(a, b);
}

bool suppressEquivalentAttackPayloadLoggingSettingsDiffs(const std::string&,
                                                         const std::string& old_value,
                                                         const std::string& new_value,
                                                         sdk::schema::ResourceData*) {
  if (old_value == new_value) return true;
  AttackPayloadLogging a, b;
  if (!decodeBoth(old_value, new_value, a, b)) return false;
  return compareAttackPayloadLoggingSettings(a, b);
}

bool suppressEquivalentReputationProfileDiffs(const std::string&, const std::string& old_value,
                                              const std::string& new_value,
                                              sdk::schema::ResourceData*) {
  ReputationProfile old_rep, new_rep;
  // A profile that does not decode is compared as far as it decoded.
  if (auto err = base::json::Unmarshal(old_value, old_rep)) {
    std::fprintf(stderr, "unable to unmarshal old reputation profile: %s\n", err->Text().c_str());
  }
  if (auto err = base::json::Unmarshal(new_value, new_rep)) {
    std::fprintf(stderr, "unable to unmarshal new reputation profile: %s\n", err->Text().c_str());
  }
  if (old_rep.Context != new_rep.Context || old_rep.Name != new_rep.Name ||
      old_rep.SharedIPHandling != new_rep.SharedIPHandling ||
      old_rep.Threshold != new_rep.Threshold) {
    return false;
  }
  if (!compareReputationProfileCondition(old_rep, new_rep)) return false;
  return areReputationProfilesEqual(old_rep, new_rep);
}

}  // namespace providers::appsec
