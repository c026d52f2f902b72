// The schema of korvel_dns_record, one flat schema for all 28 record types, and its difference
// suppressors: the platform writes record data in its own spelling (quoted and escaped texts,
// final dots, full IPv6 form, numeric certificate types).
#include <algorithm>
#include <optional>
#include <string>

#include "pkg/common/tf/tf.h"
#include "pkg/korvel/log.h"
#include "pkg/providers/dns/record.h"
#include "sdk/validation/validation.h"

namespace providers::dns {
namespace {

using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

std::string trimEnds(std::string_view s, std::string_view chars) {
  size_t b = s.find_first_not_of(chars);
  if (b == std::string_view::npos) return "";
  size_t e = s.find_last_not_of(chars);
  return std::string(s.substr(b, e - b + 1));
}

std::string trimRight(std::string s, char c) {
  while (!s.empty() && s.back() == c) s.pop_back();
  return s;
}

// Every backslash followed by a double quote as a double quote alone.
std::string unescapeQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '"') continue;
    out.push_back(s[i]);
  }
  return out;
}

std::string withoutQuotes(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != '"') out += c;
  }
  return out;
}

std::string fullAddress(const std::string& s) {
  auto ip = api::ParseIP(s);
  return ip ? api::FullIPv6(*ip) : "";
}

bool dnsRecordFieldDotSuffixSuppress(const std::string&, const std::string& o, const std::string& n,
                                     ResourceData*) {
  return trimRight(o, '.') == trimRight(n, '.');
}

// A character-string field (HINFO's, NAPTR's) as the bytes it stands for: the platform's quotes
// and escapes, or a pair the user wrote, are a spelling of them; other quotes and backslashes
// are the text's own. A record not made yet has no value to keep: a configured `""` (the empty
// string) is planned as written, for the checks to find set, where keeping the absent prior
// value would leave it unset.
bool dnsRecordFieldTrimQuoteSuppress(const std::string&, const std::string& o, const std::string& n,
                                     ResourceData* d) {
  if (d && d->Id().empty()) return false;
  return api::CharacterStringFieldBytes(o) == api::CharacterStringFieldBytes(n);
}

bool dnsRecordTypeValueSuppress(const std::string&, const std::string&, const std::string&,
                                ResourceData* d) {
  auto log = korvel::Log("[Korvel DNS]", "dnsRecordTypeValueSuppress");
  auto [prior, planned] = d->GetChange("type_value");
  for (const Any* v : {&prior, &planned}) {
    if (!v->AsInt()) {
      log.Warnf("value is of invalid type: should be int: %v", v->String());
      return false;
    }
  }
  auto [mnemonic, err] = tf::GetStringValue("type_mnemonic", d);
  if (err && !base::Is(err, tf::ErrValueMissing)) {
    log.Warnf("Error looking up 'type_mnemonic': %s", err);
    return false;
  }
  auto number = certTypeMnemonic(err ? "" : mnemonic);
  if (!number) return false;
  const int64_t o = *prior.AsInt(), n = *planned.AsInt();
  if (o != 0) return o == *number;
  return n == 0 || n == *number;
}

// The records of the two lists in one spelling, so that a stored record and a configured one
// are the same record exactly when their keys are equal. The stored side is the platform's
// (quoted, escaped, full IPv6), the configured side the user's. No key: it matches nothing.
std::optional<std::string> targetKey(const std::string& recordType, const std::string& text,
                                     bool stored, const korvel::Logger& log) {
  const std::string base = stored ? unescapeQuotes(trimEnds(text, "\\\"")) : text;
  if (recordType == "AAAA") {
    std::string full = fullAddress(base);
    if (stored) {
      log.Debugf("AAAA Suppress. baseval: [%v]", full);
    } else {
      log.Debugf("AAAA Suppress. compval: [%v]", full);
    }
    if (full.empty()) return std::nullopt;
    return full;
  }
  // LOC data in a shorter form or without the decimals the platform writes is the same
  // location.
  if (recordType == "LOC") return api::PadCoordinates(stored ? base : trimEnds(base, "\""));
  std::string key;
  if (recordType == "CAA") {
    key = withoutQuotes(base);
  } else if (recordType == "AFSDB" || recordType == "CNAME" || recordType == "NS" ||
             recordType == "PTR" || recordType == "SRV") {
    key = trimRight(base, '.');
  } else {
    return stored ? base : trimEnds(base, "\"");
  }
  if (stored) {
    log.Debugf("updated baseVal: %v", key);
  } else {
    log.Debugf("compval: %v", key);
  }
  return key;
}

// TXT and SPF records as the character strings each side stands for: a stored target is what
// the read stored (or, in an earlier build's state, the platform's own quoted form), which gives
// the platform's strings; so a configured long text equals the platform's split of it, and one
// string holding `" "` differs from the several strings it reads like.
bool sameTextRecords(const std::vector<std::string>& stored,
                     const std::vector<std::string>& configured) {
  auto strings = [](const std::vector<std::string>& targets) {
    std::vector<std::vector<std::string>> out;
    out.reserve(targets.size());
    for (const auto& t : targets) out.push_back(txtRecordStrings(t));
    std::sort(out.begin(), out.end());
    return out;
  };
  return strings(stored) == strings(configured);
}

}  // namespace

// The framework asks about each element alone and keeps the stored element wherever the answer
// is yes, so the answer is the whole list's: yes only where the lists hold the same records one
// for one. Judging an element by whether its stored record is anywhere in the configured list
// kept moved records and dropped the one that replaced another.
bool diffQuotedDNSRecord(const std::vector<std::string>& oldList,
                         const std::vector<std::string>& newList, const std::string& o,
                         const std::string& n, const std::string& recordType,
                         const korvel::Logger& log) {
  if (oldList.size() != newList.size()) return false;
  log.Debugf("diffQuotedDNSRecord Suppress. recodtype: %v", recordType);
  log.Debugf("diffQuotedDNSRecord Suppress. oldTargetList: [%v]", oldList);
  log.Debugf("diffQuotedDNSRecord Suppress. newTargetList: [%v]", newList);
  log.Debugf("diffQuotedDNSRecord Suppress. old: [%v]", o);
  log.Debugf("diffQuotedDNSRecord Suppress. new: [%v]", n);
  if (recordType == "MX") {
    auto joined = [](const std::vector<std::string>& list) {
      std::string out;
      for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ' ';
        out += trimRight(list[i], '.');
      }
      return out;
    };
    return joined(oldList) == joined(newList);
  }
  if (recordType == "TXT" || recordType == "SPF") return sameTextRecords(oldList, newList);
  std::vector<std::string> keys[2];
  const std::vector<std::string>* lists[] = {&oldList, &newList};
  for (int side = 0; side < 2; ++side) {
    keys[side].reserve(lists[side]->size());
    for (const auto& text : *lists[side]) {
      auto key = targetKey(recordType, text, side == 0, log);
      if (!key) return false;
      keys[side].push_back(std::move(*key));
    }
    std::sort(keys[side].begin(), keys[side].end());
  }
  return keys[0] == keys[1];
}

namespace {

bool dnsRecordTargetSuppress(const std::string& k, const std::string& o, const std::string& n,
                             ResourceData* d) {
  if (k.size() >= 2 && k.compare(k.size() - 2, 2, ".#") == 0 && n.empty()) return false;
  auto log = korvel::Log("[Korvel DNS]", "dnsRecordTargetSuppress");
  auto [recordType, err] = tf::GetStringValue("recordtype", d);
  if (err) {
    log.Warnf("fetching `recordtype`: %s", err);
    return false;
  }
  auto [prior, planned] = d->GetChange("target");
  std::vector<std::string> lists[2];
  const Any* sides[] = {&prior, &planned};
  for (int i = 0; i < 2; ++i) {
    const auto* list = sides[i]->AsList();
    bool ok = list != nullptr || sides[i]->IsNil();
    if (list) {
      for (const auto& e : *list) {
        if (!e.AsString()) ok = false;
        if (ok) lists[i].push_back(*e.AsString());
      }
    }
    if (!ok) {
      log.Warnf("value is of invalid type: should be []interface {}: %v", sides[i]->String());
      return false;
    }
  }
  return diffQuotedDNSRecord(lists[0], lists[1], o, n, recordType, log);
}

}  // namespace

std::map<std::string, Schema> getResourceDNSRecordSchema() {
  using sdk::schema::TypeBool;
  using sdk::schema::TypeInt;
  using sdk::schema::TypeList;
  using sdk::schema::TypeString;
  std::map<std::string, Schema> s;
  std::vector<std::string> types(RecordTypes.begin(), RecordTypes.end());
  s["zone"] = Schema{.Type = TypeString,
                     .Required = true,
                     .ForceNew = true,
                     .ValidateFunc = sdk::validation::NoZeroValues};
  s["name"] = Schema{.Type = TypeString, .Required = true, .ForceNew = true};
  s["recordtype"] = Schema{.Type = TypeString,
                           .Required = true,
                           .ForceNew = true,
                           .ValidateFunc = sdk::validation::StringInSlice(types, false)};
  s["ttl"] = Schema{.Type = TypeInt, .Required = true};
  s["active"] = Schema{.Type = TypeBool, .Optional = true};
  s["target"] = Schema{.Type = TypeList,
                       .Optional = true,
                       .DiffSuppressFunc = dnsRecordTargetSuppress,
                       .Elem = sdk::schema::Elem(Schema{.Type = TypeString})};
  for (const char* key : {"subtype",    "flags",       "protocol",         "algorithm",
                          "keytag",     "digest_type", "priority",         "order",
                          "preference", "iterations",  "original_ttl",     "labels",
                          "weight",     "port",        "fingerprint_type", "priority_increment",
                          "refresh",    "retry",       "expiry",           "nxdomain_ttl",
                          "usage",      "selector",    "match_type",       "svc_priority"}) {
    s[key] = Schema{.Type = TypeInt, .Optional = true};
  }
  for (const char* key :
       {"key", "digest", "replacement", "salt", "next_hashed_owner_name", "type_bitmaps",
        "type_covered", "expiration", "inception", "signer", "signature", "fingerprint",
        "name_server", "certificate", "type_mnemonic", "svc_params", "target_name"}) {
    s[key] = Schema{.Type = TypeString, .Optional = true};
  }
  for (const char* key : {"hardware", "software", "flagsnaptr", "service", "regexp"}) {
    s[key] = Schema{
        .Type = TypeString, .Optional = true, .DiffSuppressFunc = dnsRecordFieldTrimQuoteSuppress};
  }
  for (const char* key : {"mailbox", "txt", "email_address"}) {
    s[key] = Schema{
        .Type = TypeString, .Optional = true, .DiffSuppressFunc = dnsRecordFieldDotSuffixSuppress};
  }
  s["type_value"] =
      Schema{.Type = TypeInt, .Optional = true, .DiffSuppressFunc = dnsRecordTypeValueSuppress};
  for (const char* key : {"dns_name", "answer_type", "record_sha"}) {
    s[key] = Schema{.Type = TypeString, .Computed = true};
  }
  s["serial"] = Schema{.Type = TypeInt, .Computed = true};
  return s;
}

}  // namespace providers::dns
