// The record body of a korvel_dns_record from its attributes: the list-built types transform
// their targets one by one, the composed types write their own attributes in the type's field
// order, and MX data is merged into the MX record set the platform already has at the name.
#include <algorithm>
#include <map>

#include "base/utf8/utf8.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/dns/record.h"
#include "pkg/tools/tools.h"

namespace providers::dns {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::ResourceData;

const char* const kRecordNotText = "record is of invalid type; should be 'string'";
const char* const kInvalidMX = "Invalid MX Record format";

bool isListBuilt(std::string_view t) {
  for (std::string_view x :
       {"A", "AAAA", "KORVELCDN", "CNAME", "LOC", "NS", "PTR", "SPF", "TXT", "CAA"}) {
    if (t == x) return true;
  }
  return false;
}

std::string withFinalDot(std::string s) {
  if (s.empty() || s.back() != '.') s += '.';
  return s;
}

std::string trimAll(std::string_view s, std::string_view chars) {
  size_t b = s.find_first_not_of(chars);
  if (b == std::string_view::npos) return "";
  size_t e = s.find_last_not_of(chars);
  return std::string(s.substr(b, e - b + 1));
}

// The text in one pair of double quotes (appended, not concatenated: GCC 12 at -O3 warns
// falsely on `"\"" + s + "\""`).
std::string inQuotes(std::string_view inner) {
  std::string out;
  out.reserve(inner.size() + 2);
  out.push_back('"');
  out.append(inner);
  out.push_back('"');
  return out;
}

base::Result<std::string> textOr(std::string_view key, ResourceData* d) {
  auto [v, err] = tf::GetStringValue(key, d);
  if (err && !base::Is(err, tf::ErrValueMissing)) return {{}, err};
  return {std::move(v), nullptr};
}

base::Result<int64_t> intOr(std::string_view key, ResourceData* d) {
  auto [v, err] = tf::GetIntValue(key, d);
  if (err && !base::Is(err, tf::ErrValueMissing)) return {0, err};
  return {err ? 0 : v, nullptr};
}

// Reads the attributes in order into the values; the first failure ends it.
struct attrs {
  ResourceData* d;
  base::error err;
  std::string text(std::string_view key) {
    if (err) return "";
    auto [v, e] = textOr(key, d);
    err = e;
    return v;
  }
  int64_t num(std::string_view key) {
    if (err) return 0;
    auto [v, e] = intOr(key, d);
    err = e;
    return v;
  }
};

std::string padSize(std::string_view value, const korvel::Logger& log) {
  log.WithField("padvalue", std::string(value)).Debug("[Korvel DNSv2]");
  auto size = api::LocationSize(value);
  if (!size) {
    std::string number(value);
    std::erase(number, 'm');
    log.Errorf("padvalue. Parse error: %s", number);
  }
  std::string result = base::Sprintf("%.2f", size.value_or(0));
  log.Debugf("padvalue. Padded v_result %s", result);
  return result;
}

// The text of each target, transformed for its type.
base::Result<std::vector<std::string>> buildRecordsList(const AnyList& targets,
                                                        std::string_view recordType,
                                                        const std::vector<bool>& stored,
                                                        const korvel::Logger& log) {
  std::vector<std::string> out;
  out.reserve(targets.size());
  for (size_t i = 0; i < targets.size(); ++i) {
    const std::string* s = targets[i].AsString();
    if (!s) return {{}, base::New(kRecordNotText)};
    std::string v = *s;
    if (recordType == "AAAA") {
      auto ip = api::ParseIP(v);
      // Left open by the platform's rules: a target that is no address is refused here rather
      // than sent as a malformed address.
      if (!ip) return {{}, base::Errorf("AAAA target %q is not an IP address", v)};
      v = api::FullIPv6(*ip);
      log.Debugf("IPV6 full %s", v);
    } else if (recordType == "CNAME" || recordType == "NS" || recordType == "PTR" ||
               recordType == "SRV") {
      v = withFinalDot(std::move(v));
    } else if (recordType == "LOC") {
      log.Debugf("LOC code format %s", v);
      v = padCoordinates(v, log);
    } else if (recordType == "SPF") {
      v = txtRecordData(v);
    } else if (recordType == "TXT") {
      log.Debugf("Bind TXT Data IN: [%s]", v);
      v = txtRecordData(v);
      log.Debugf("Bind TXT Data %s", v);
      log.Debugf("Bind TXT Data OUT: [%s]", v);
    } else if (recordType == "CAA") {
      // The value is quoted in place; the rest stays as written. The platform's data is read at
      // runs of blanks and tabs, and its value is one character string up to its last field,
      // blanks inside its quotes and all ("ca.example.net; account=1").
      auto fields = stored[i] ? platformFields(v) : configuredFields(v);
      if (fields.size() < 3) return {{}, base::New("CAA record is of invalid format")};
      const std::string_view last = stored[i] ? fields.back() : fields[2];
      const size_t at = static_cast<size_t>(fields[2].data() - v.data());
      const size_t size = static_cast<size_t>(last.data() + last.size() - fields[2].data());
      v.replace(at, size, inQuotes(trimAll(std::string_view(v).substr(at, size), "\"")));
    }
    out.push_back(std::move(v));
  }
  return {std::move(out), nullptr};
}

// Whether the bytes read back as themselves written without quotes: printable ASCII, none of
// what ends or escapes a string or opens a comment, and not empty.
bool bareString(std::string_view bytes) {
  if (bytes.empty()) return false;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7f || c == '"' || c == '\\' || c == ';' || c == '(' || c == ')') {
      return false;
    }
  }
  return true;
}

// An HINFO value as one character string of the bytes it stands for: quoted where the user
// quoted it (the value is other than its bytes) or where the bytes need it, else bare.
std::string hinfoValue(const std::string& v) {
  std::string bytes = api::CharacterStringFieldBytes(v);
  if (bytes != v || !bareString(bytes)) return api::QuotedCharacterString(bytes);
  return bytes;
}

// A NAPTR flags, service or regexp value as the one quoted character string it stands for.
std::string naptrValue(const std::string& v) {
  return api::QuotedCharacterString(api::CharacterStringFieldBytes(v));
}

base::Result<std::vector<std::string>> textsOf(const AnyList& targets) {
  std::vector<std::string> out;
  for (const Any& t : targets) {
    if (!t.AsString()) return {{}, base::New(kRecordNotText)};
    out.push_back(*t.AsString());
  }
  return {std::move(out), nullptr};
}

// An MX target as the merge reads it: its text with the final dot, its host and the priority it
// gives itself, if any.
struct mxTarget {
  std::string text, host;
  std::optional<int64_t> own;
};

// The user's element holding a tab is refused too: read at single blanks it would be one field,
// a host with the priority inside it.
base::Result<mxTarget> readMXTarget(const Any& t, bool stored) {
  if (!t.AsString()) return {{}, base::New(kRecordNotText)};
  mxTarget out{withFinalDot(*t.AsString()), {}, std::nullopt};
  if (!stored && out.text.find('\t') != std::string::npos) return {{}, base::New(kInvalidMX)};
  // Never empty: the target ends in its dot.
  const auto fields = stored ? platformFields(out.text) : configuredFields(out.text);
  if (fields.size() > 2) return {{}, base::New(kInvalidMX)};
  if (fields.size() == 2) {
    out.own = api::DecimalInteger(fields[0]);
    if (!out.own) return {{}, base::New(kInvalidMX)};
  }
  out.host = std::string(fields.back());
  return {std::move(out), nullptr};
}

base::Result<api::RecordBody> mergeMX(const base::Context& ctx, const korvel::OperationMeta& meta,
                                      ResourceData* d, const AnyList& targets,
                                      const std::vector<bool>& stored, api::RecordBody body,
                                      const korvel::Logger& log) {
  auto [zone, zerr] = textOr("zone", d);
  if (zerr) return {{}, zerr};
  log.Debugf("MX record targets to process: %v", Any(targets).String());
  // Every target is read before the platform's records are, so that one refused sends nothing.
  std::vector<mxTarget> read;
  read.reserve(targets.size());
  for (size_t i = 0; i < targets.size(); ++i) {
    auto [t, err] = readMXTarget(targets[i], stored[i]);
    if (err) return {{}, std::make_shared<TargetElementError>(base::Text(err), i)};
    read.push_back(std::move(t));
  }
  std::vector<std::string> existing;
  auto [found, gerr] = dnsClient(meta)->GetRecord(ctx, zone, body.Name, body.RecordType);
  if (gerr) {
    if (!api::IsStatus(gerr, 404)) {
      log.Debugf("MX Get Error Type: %s",
                 std::dynamic_pointer_cast<const api::Error>(gerr) ? "*dns.Error" : "error");
      log.Debugf("BIND MX Error: %v", gerr);
      return {{}, base::New(gerr->Text())};
    }
    log.Debug("Searching for existing MX records no prexisting targets found");
  } else {
    existing = api::ProcessRdata(found.Target, body.RecordType);
  }
  log.Debugf("Existing MX records to append to target %v", existing);

  std::vector<std::string> hosts;
  std::map<std::string, int64_t> priorities;
  for (const auto& text : existing) {
    auto fields = platformFields(text);
    if (fields.size() < 2) {
      return {{}, base::New("RData shcould consist of at least 2 parts separated with ' '")};
    }
    std::string host = withFinalDot(std::string(fields[1]));
    hosts.push_back(host);
    auto n = api::DecimalInteger(fields[0]);
    if (!n) {
      log.Warnf("First part of RData string should be represented as integer: %s",
                std::string(fields[0]));
    }
    priorities[host] = n.value_or(0);
  }
  log.Debugf("Created rdataTarget %v", hosts);

  if (d->HasChange("target")) {
    auto [oldValue, newValue] = d->GetChange("target");
    if (!oldValue.AsList()) {
      return {{}, base::New("'oldList' is of invalid type; should be '[]interface {}'")};
    }
    if (!newValue.AsList()) {
      return {{}, base::New("'newList' is of invalid type; should be '[]interface {}'")};
    }
    log.Debugf("oldTargetList: %v", oldValue.String());
    log.Debugf("newTargetList: %v", newValue.String());
    for (const Any& n : *newValue.AsList()) {
      if (!n.AsString()) return {{}, base::New("newTarg is of invalid type; should be 'string'")};
    }
    for (const Any& o : *oldValue.AsList()) {
      if (!o.AsString()) return {{}, base::New("oldTarg is of invalid type; should be 'string'")};
      log.Debugf("MX BIND target %v deleted", *o.AsString());
      // The prior state's: an import stores the platform's data there.
      auto fields = platformFields(*o.AsString());
      std::string host = fields.size() > 1 ? std::string(fields[1]) : *o.AsString();
      priorities.erase(host);
      log.Debugf("Removing %v from rdataTarget %v", host, hosts);
      auto it = std::find(hosts.begin(), hosts.end(), host);
      if (it != hosts.end()) {
        hosts.erase(it);
        log.Debugf("Remove: UPDATED rdataTarget %v", hosts);
      }
    }
  }

  auto [priority, perr] = intOr("priority", d);
  if (perr) return {{}, perr};
  auto [increment, ierr] = intOr("priority_increment", d);
  if (ierr) return {{}, ierr};
  log.Debugf("MX BIND Priority: %d ; Increment: %d", priority, increment);
  auto priorityOf = [&](const std::string& host) {
    auto it = priorities.find(host);
    return it == priorities.end() ? int64_t{0} : it->second;
  };
  size_t w = 0;
  std::vector<std::string> out;
  for (const mxTarget& t : read) {
    log.Debugf("MX BIND Processing Target %s", t.text);
    const std::string& host = t.host;
    const int64_t own = t.own.value_or(priority);
    std::string entry = t.own ? t.text : base::Sprintf("%d %s", priority, t.text);
    const bool known = priorities.count(host) > 0;
    if (known) {
      log.Debugf("MX BIND. %s in existing map", t.text);
      if (own != priorities[host]) {
        return {{}, base::New("MX Record Priority Mismatch. Target order must align with Selvorn")};
      }
    }
    if (known && w < hosts.size() && hosts[w] != host) {
      log.Debug("Insert new target to records");
      while (w < hosts.size() && hosts[w] != host) {
        out.push_back(base::Sprintf("%d %s", priorityOf(hosts[w]), hosts[w]));
        priorities.erase(hosts[w]);
        ++w;
      }
      if (w < hosts.size()) ++w;
      out.push_back(entry);
      priorities.erase(host);
    } else {
      out.push_back(entry);
      if (w < hosts.size() && hosts[w] == host) {
        priorities.erase(host);
        ++w;
      }
    }
    if (increment > 0) priority += increment;
  }
  log.Debugf("Appended new target to target array LEN %d %v", out.size(), out);
  for (; w < hosts.size(); ++w) {
    log.Debugf("Appending target %v pri %v", hosts[w], priorityOf(hosts[w]));
    out.push_back(base::Sprintf("%d %s", priorityOf(hosts[w]), hosts[w]));
  }
  log.Debugf("Existing MX records to append to target before schema data LEN %d %v",
             existing.size(), out);
  body.Target = std::move(out);
  return {std::move(body), nullptr};
}

base::Result<api::RecordBody> newRecordCreate(const base::Context& ctx,
                                              const korvel::OperationMeta& meta, ResourceData* d,
                                              const std::string& t, const AnyList& targets,
                                              const std::string& name, int64_t ttl,
                                              const std::vector<bool>& stored,
                                              const korvel::Logger& log) {
  api::RecordBody body{.Name = name, .RecordType = t, .TTL = ttl};
  attrs a{d, nullptr};
  std::string one;
  if (t == "MX") return mergeMX(ctx, meta, d, targets, stored, std::move(body), log);
  if (t == "SRV" || t == "AFSDB") {
    std::string prefix;
    if (t == "SRV") {
      int64_t p = a.num("priority"), w = a.num("weight"), port = a.num("port");
      prefix = base::Sprintf("%d %d %d ", p, w, port);
    } else {
      prefix = base::Sprintf("%d ", a.num("subtype"));
    }
    if (a.err) return {{}, a.err};
    auto [texts, err] = textsOf(targets);
    if (err) return {{}, err};
    for (auto& target : texts) body.Target.push_back(withFinalDot(prefix + target));
    std::sort(body.Target.begin(), body.Target.end());
    return {std::move(body), nullptr};
  }
  if (t == "DS") {
    int64_t digestType = a.num("digest_type"), keytag = a.num("keytag"), alg = a.num("algorithm");
    std::string digest = a.text("digest");
    one = base::Sprintf("%d %d %d %s", keytag, alg, digestType, digest);
  } else if (t == "DNSKEY") {
    int64_t flags = a.num("flags"), protocol = a.num("protocol"), alg = a.num("algorithm");
    std::string key = a.text("key");
    one = base::Sprintf("%d %d %d %s", flags, protocol, alg, key);
  } else if (t == "RP") {
    std::string mailbox = a.text("mailbox"), txt = a.text("txt");
    one = withFinalDot(mailbox) + " " + withFinalDot(txt);
  } else if (t == "SOA") {
    std::string ns = a.text("name_server"), email = a.text("email_address");
    int64_t serial = a.num("serial"), refresh = a.num("refresh"), retry = a.num("retry"),
            expiry = a.num("expiry"), nx = a.num("nxdomain_ttl");
    one = base::Sprintf("%s %s %d %d %d %d %d", ns, withFinalDot(email), serial, refresh, retry,
                        expiry, nx);
  } else if (t == "CERT") {
    std::string mnemonic = a.text("type_mnemonic");
    int64_t value = a.num("type_value"), keytag = a.num("keytag"), alg = a.num("algorithm");
    std::string certificate = a.text("certificate");
    std::string type = mnemonic.empty() ? std::to_string(value) : mnemonic;
    one = base::Sprintf("%s %d %d %s", type, keytag, alg, certificate);
  } else if (t == "TLSA") {
    int64_t usage = a.num("usage"), selector = a.num("selector"), match = a.num("match_type");
    std::string certificate = a.text("certificate");
    one = base::Sprintf("%d %d %d %s", usage, selector, match, certificate);
  } else if (t == "SVCB" || t == "HTTPS") {
    int64_t priority = a.num("svc_priority");
    std::string target = a.text("target_name"), params = a.text("svc_params");
    one = base::Sprintf("%d %s", priority, target);
    if (!params.empty()) one += " " + params;
  } else if (t == "RRSIG") {
    std::string expiration = a.text("expiration"), inception = a.text("inception");
    int64_t originalTTL = a.num("original_ttl"), alg = a.num("algorithm"), labels = a.num("labels"),
            keytag = a.num("keytag");
    std::string signature = a.text("signature"), signer = a.text("signer"),
                covered = a.text("type_covered");
    one = base::Sprintf("%s %d %d %d %s %s %d %s %s", covered, alg, labels, originalTTL, expiration,
                        inception, keytag, signer, signature);
  } else if (t == "SSHFP") {
    int64_t alg = a.num("algorithm"), fpType = a.num("fingerprint_type");
    std::string fingerprint = a.text("fingerprint");
    one = base::Sprintf("%d %d %s", alg, fpType, fingerprint);
  } else if (t == "NAPTR") {
    std::string flags = a.text("flagsnaptr");
    int64_t order = a.num("order"), preference = a.num("preference");
    std::string regexp = a.text("regexp"), replacement = a.text("replacement"),
                service = a.text("service");
    one = base::Sprintf("%d %d %s %s %s %s", order, preference, naptrValue(flags),
                        naptrValue(service), naptrValue(regexp), replacement);
  } else if (t == "NSEC3") {
    int64_t flags = a.num("flags"), alg = a.num("algorithm"), iterations = a.num("iterations");
    std::string next = a.text("next_hashed_owner_name"), salt = a.text("salt"),
                bitmaps = a.text("type_bitmaps");
    one = base::Sprintf("%d %d %d %s %s", alg, flags, iterations, salt, next);
    if (!bitmaps.empty()) one += " " + bitmaps;
  } else if (t == "NSEC3PARAM") {
    int64_t flags = a.num("flags"), alg = a.num("algorithm"), iterations = a.num("iterations");
    std::string salt = a.text("salt");
    one = base::Sprintf("%d %d %d %s", alg, flags, iterations, salt);
  } else if (t == "HINFO") {
    std::string hardware = a.text("hardware"), software = a.text("software");
    one = hinfoValue(hardware) + " " + hinfoValue(software);
  } else if (t == "KORVELTLC") {
    std::string dnsName = a.text("dns_name"), answerType = a.text("answer_type");
    one = answerType + " " + dnsName;
  } else {
    return {{}, base::Errorf("unable to create a Record Body for %s : %s", name, t)};
  }
  if (a.err) return {{}, a.err};
  body.Target.push_back(std::move(one));
  return {std::move(body), nullptr};
}

bool enclosed(std::string_view text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// The strings of a target written as quoted character strings in presentation form: all of it,
// or, for two or more, all but their outer quotes (the form a read stores them in).
std::optional<std::vector<std::string>> writtenAsStrings(std::string_view target) {
  if (enclosed(target)) {
    if (auto strings = api::CharacterStrings(target, true)) return strings;
  }
  auto strings = api::CharacterStrings(inQuotes(target), true);
  if (strings && strings->size() >= 2) return strings;
  return std::nullopt;
}

std::string quotedStrings(const std::vector<std::string>& strings, bool keepUTF8) {
  std::string out;
  for (const auto& s : strings) {
    if (!out.empty()) out += ' ';
    out += api::QuotedCharacterString(s, keepUTF8);
  }
  return out;
}

}  // namespace

std::vector<bool> storedTargets(ResourceData* d, const AnyList& targets, Targets whose) {
  if (whose != Targets::Planned) return std::vector<bool>(targets.size(), whose == Targets::Stored);
  std::map<std::string, size_t, std::less<>> prior;
  const Any old = d->GetChange("target").first;
  if (const AnyList* list = old.AsList()) {
    for (const Any& e : *list) {
      if (const std::string* s = e.AsString()) ++prior[*s];
    }
  }
  std::vector<bool> out;
  out.reserve(targets.size());
  for (const Any& t : targets) {
    const std::string* s = t.AsString();
    auto it = s ? prior.find(*s) : prior.end();
    const bool held = it != prior.end() && it->second > 0;
    if (held) --it->second;
    out.push_back(held);
  }
  return out;
}

std::vector<std::string_view> configuredFields(std::string_view element) {
  std::vector<std::string_view> out;
  for (size_t start = 0;;) {
    const size_t blank = element.find(' ', start);
    out.push_back(element.substr(start, blank == std::string_view::npos ? blank : blank - start));
    if (blank == std::string_view::npos) return out;
    start = blank + 1;
  }
}

// Any other target is one text of its own bytes, less at most one pair of enclosing quotes (a
// quote at its end is the text's own). A string longer than one can hold goes as its pieces.
std::vector<std::string> txtRecordStrings(std::string_view target) {
  std::vector<std::string> written;
  if (auto strings = writtenAsStrings(target)) {
    written = std::move(*strings);
  } else {
    if (enclosed(target)) target = target.substr(1, target.size() - 2);
    written.emplace_back(target);
  }
  std::vector<std::string> out;
  for (const auto& s : written) {
    for (auto& piece : api::SplitCharacterString(s)) out.push_back(std::move(piece));
  }
  return out;
}

std::string txtRecordData(std::string_view target) {
  return quotedStrings(txtRecordStrings(target), false);
}

// The plainest spelling that the build writes as the same strings: the text itself (a text of
// its own enclosing quotes inside one more pair, the 255-byte pieces of a long text joined),
// else strings of two or more without their outer quotes, else all of them quoted, which is
// also how a text that is no UTF-8 is kept. Data that is no presentation form is kept as it is.
std::string txtRecordTarget(std::string_view rdata) {
  auto strings = api::CharacterStrings(rdata);
  if (!strings || strings->empty()) return std::string(rdata);
  std::string text;
  for (const auto& s : *strings) text += s;
  const std::string quoted = quotedStrings(*strings, true);
  std::vector<std::string> spellings;
  if (base::utf8::Valid(text)) spellings.push_back(enclosed(text) ? inQuotes(text) : text);
  if (strings->size() >= 2) spellings.push_back(quoted.substr(1, quoted.size() - 2));
  for (auto& spelling : spellings) {
    if (txtRecordStrings(spelling) == *strings) return std::move(spelling);
  }
  return quoted;
}

std::string padCoordinates(std::string_view loc, const korvel::Logger& log) {
  // A shorter form is the same location with its defaults; what is no location goes as written,
  // for the platform to judge, never as an empty text that would wipe the record. Configured data
  // is read at runs of blanks and tabs too, as the platform's is and as the target's comparison
  // reads both, and written back at single blanks: a tab or two blanks between fields is no
  // empty field that would move every size after it.
  auto fields = api::LocationFields(loc);
  if (!fields) {
    log.Debug("coordinates string is too short");
    return std::string(loc);
  }
  std::string out;
  for (size_t i = 0; i < 8; ++i) out += (*fields)[i] + " ";
  for (size_t i = 8; i < 12; ++i) {
    if (i > 8) out += ' ';
    out += padSize((*fields)[i], log) + "m";
  }
  return out;
}

std::vector<std::string> recordDataAttributes(std::string_view recordType) {
  static const std::map<std::string_view, std::vector<std::string>> byType = {
      {"SRV", {"priority", "weight", "port"}},
      {"AFSDB", {"subtype"}},
      {"MX", {"priority", "priority_increment"}},
      {"DS", {"digest_type", "keytag", "algorithm", "digest"}},
      {"DNSKEY", {"flags", "protocol", "algorithm", "key"}},
      {"RP", {"mailbox", "txt"}},
      {"SOA",
       {"name_server", "email_address", "serial", "refresh", "retry", "expiry", "nxdomain_ttl"}},
      {"CERT", {"type_mnemonic", "type_value", "keytag", "algorithm", "certificate"}},
      {"TLSA", {"usage", "selector", "match_type", "certificate"}},
      {"SVCB", {"svc_priority", "target_name", "svc_params"}},
      {"HTTPS", {"svc_priority", "target_name", "svc_params"}},
      {"RRSIG",
       {"expiration", "inception", "original_ttl", "algorithm", "labels", "keytag", "signature",
        "signer", "type_covered"}},
      {"SSHFP", {"algorithm", "fingerprint_type", "fingerprint"}},
      {"NAPTR", {"flagsnaptr", "order", "preference", "regexp", "replacement", "service"}},
      {"NSEC3",
       {"flags", "algorithm", "iterations", "next_hashed_owner_name", "salt", "type_bitmaps"}},
      {"NSEC3PARAM", {"flags", "algorithm", "iterations", "salt"}},
      {"HINFO", {"hardware", "software"}},
      {"KORVELTLC", {"dns_name", "answer_type"}},
  };
  std::vector<std::string> out = {"target"};
  if (auto it = byType.find(recordType); it != byType.end()) {
    out.insert(out.end(), it->second.begin(), it->second.end());
  }
  return out;
}

std::string recordHash(const std::vector<std::string>& texts) {
  std::string joined;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += texts[i];
  }
  return tools::GetSHAString(joined);
}

std::shared_ptr<api::DNS> dnsClient(const korvel::OperationMeta& meta) {
  return Subprovider()->Client(meta);
}

base::Result<api::RecordBody> bindRecord(const base::Context& ctx,
                                         const korvel::OperationMeta& meta, ResourceData* d,
                                         const korvel::Logger& log, Targets whose) {
  auto [name, nerr] = tf::GetStringValue("name", d);
  if (nerr) return {{}, nerr};
  auto [t, terr] = tf::GetStringValue("recordtype", d);
  if (terr) return {{}, terr};
  auto [ttl, lerr] = tf::GetIntValue("ttl", d);
  if (lerr) return {{}, lerr};
  auto [targets, gerr] = tf::GetListValue("target", d);
  if (gerr && !base::Is(gerr, tf::ErrValueMissing)) return {{}, gerr};
  const std::vector<bool> stored = storedTargets(d, targets, whose);
  auto [list, berr] = buildRecordsList(targets, t, stored, log);
  if (berr) return {{}, berr};
  if (isListBuilt(t)) {
    std::sort(list.begin(), list.end());
    return {api::RecordBody{.Name = name, .RecordType = t, .TTL = ttl, .Target = std::move(list)},
            nullptr};
  }
  return newRecordCreate(ctx, meta, d, t, targets, name, ttl, stored, log);
}

}  // namespace providers::dns
