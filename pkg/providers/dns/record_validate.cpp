// The checks of a korvel_dns_record before its record set is sent: per record type, the
// attributes its data needs, present and in range.
#include <algorithm>
#include <string>

#include "pkg/common/tf/tf.h"
#include "pkg/providers/dns/record.h"

namespace providers::dns {
namespace {

using sdk::schema::ResourceData;

// Reads attributes in order, a missing one as its zero value; the first other failure is kept
// and ends the reads.
struct checked {
  // Borrowed from the caller and only read through here.
  ResourceData* d;
  // Once set, text() returns "" and num() returns 0 without touching the resource. A check can
  // therefore read its whole group of attributes and test this once, but it must do so before
  // judging any value, since after a failure the empty results look like unset attributes.
  base::error err;
  // The default keeps characterString() from substituting anything; that happens only when a
  // caller passes Targets::Planned.
  Targets whose = Targets::Configured;
  // An attribute that is missing and one written as "" both come back empty, so the checks treat
  // them alike.
  std::string text(std::string_view key) {
    if (err) return "";
    auto [v, e] = tf::GetStringValue(key, d);
    if (e && !base::Is(e, tf::ErrValueMissing)) err = e;
    return e ? "" : v;
  }
  // A character-string field (HINFO's, NAPTR's). An update that leaves one empty as the prior
  // state holds it sends the platform's empty string: an earlier build's import stored the
  // platform's `""` as the empty text, and a record the platform holds has the field; the write
  // spells it `""`.
  std::string characterString(std::string_view key) {
    std::string v = text(key);
    // The err test matters because a failed read also yields "", which must not turn into a value.
    // What is returned is two quote characters, not an empty text, so the empty() tests for HINFO
    // and NAPTR accept it. With Targets::Planned, a `software` that is empty and unchanged passes;
    // one just changed to empty comes back empty and is refused.
    if (v.empty() && !err && whose == Targets::Planned && !d->HasChange(key)) return "\"\"";
    return v;
  }
  // An unset number reads as 0. A check written as `== 0` therefore refuses both an unset
  // attribute and a written 0, and fields where 0 is legitimate are tested by range instead.
  int64_t num(std::string_view key) {
    if (err) return 0;
    auto [v, e] = tf::GetIntValue(key, d);
    if (e && !base::Is(e, tf::ErrValueMissing)) err = e;
    return e ? 0 : v;
  }
};

bool outside16Bits(int64_t v) {
  // The cast folds both bounds into one comparison: -1 becomes 18446744073709551615 and is
  // outside, as is 65536, while 0 and 65535 are inside.
  return static_cast<uint64_t>(v) > 65535;
}

// The three attributes asked of every type that a caller sends through here. The first one
// missing, in the order name, type, TTL, decides the message.
base::error checkBasicRecordTypes(ResourceData* d) {
  checked c{d, nullptr};
  std::string name = c.text("name");
  std::string type = c.text("recordtype");
  int64_t ttl = c.num("ttl");
  // Comes before the tests below, or a failed read of the name would be reported as a host that
  // was not set.
  if (c.err) return c.err;
  if (name.empty()) return base::New("configuration argument host must be set");
  if (type.empty()) return base::New("configuration argument recordtype must be set");
  if (ttl == 0) return base::New("configuration argument ttl must be set");
  return nullptr;
}

// Needs at least one target, each a string. An empty string is still a string and passes, which a
// TXT record with the text "" relies on.
base::error checkTargets(ResourceData* d) {
  auto [targets, err] = tf::GetListValue("target", d);
  // A missing list is let through to the next test, so an unset and an empty target give the same
  // message.
  if (err && !base::Is(err, tf::ErrValueMissing)) return err;
  if (targets.empty()) return base::New("configuration argument target must be set");
  for (const auto& t : targets) {
    if (!t.AsString()) return base::New("target record is of invalid type; should be 'string'");
  }
  return nullptr;
}

// Name, type and TTL are reported ahead of any trouble with the targets.
base::error basicAndTargets(ResourceData* d) {
  if (auto err = checkBasicRecordTypes(d)) return err;
  return checkTargets(d);
}

// Checks each configured CAA target as flag, tag and value; the value's content is not examined.
// The first bad target ends the check.
base::error checkCaaRecord(ResourceData* d, Targets whose) {
  if (auto err = basicAndTargets(d)) return err;
  auto [targets, err] = tf::GetListValue("target", d);
  // The list was found present and not empty just above, so here even a missing value is returned
  // as an error.
  if (err) return err;
  // Parallel to `targets`: entry i tells whether target i is data the platform already holds, so
  // the loop needs one entry for each target.
  const std::vector<bool> stored = storedTargets(d, targets, whose);
  for (size_t i = 0; i < targets.size(); ++i) {
    const std::string* s = targets[i].AsString();
    if (!s) return base::New("CAA is of invalid type; should be 'string'");
    // The platform's data is its own to judge.
    if (stored[i]) continue;
    // The fields are judged by position, so the count must be exactly three before parts[0] and
    // parts[1] are read.
    const auto parts = configuredFields(*s);
    if (parts.size() != 3) {
      return base::Errorf("configuration argument CAA target %s is invalid", *s);
    }
    // Keeps std::stoi below from throwing: it gets one to three digits, never an empty text, a
    // sign or a number too long for an int. "256" passes here and is refused by the range test,
    // "-1" fails on its sign, and "007" is accepted as 7.
    bool digits = !parts[0].empty() && parts[0].size() <= 3 &&
                  parts[0].find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoi(std::string(parts[0])) > 255) {
      return base::Errorf(
          "configuration argument CAA target %s is invalid. flag value must be >= 0 and <= 255",
          *s);
    }
    // A tag is one or more letters or digits: "issuewild" passes, "issue-x" does not. The cast to
    // unsigned char is needed because std::isalnum is undefined for negative values, which a byte
    // above 127 can be where char is signed.
    bool tag = !parts[1].empty();
    for (char ch : parts[1]) {
      if (!std::isalnum(static_cast<unsigned char>(ch))) tag = false;
    }
    if (!tag) {
      return base::Errorf(
          "configuration argument  CAA target %s is invalid. tag contains invalid characters", *s);
    }
  }
  return nullptr;
}

// Shared by SVCB and HTTPS, whose rules here are the same; `t` only goes into the messages. These
// types carry their data in attributes of their own, so the `target` list is not looked at.
base::error checkServiceRecord(ResourceData* d, const std::string& t) {
  checked c{d, nullptr};
  int64_t priority = c.num("svc_priority");
  std::string target = c.text("target_name");
  std::string params = c.text("svc_params");
  if (c.err) return c.err;
  if (auto err = checkBasicRecordTypes(d)) return err;
  // Zero has to pass: it is the alias form of the record, which the last two tests treat apart
  // from the service form.
  if (outside16Bits(priority)) {
    return base::Errorf("configuration argument svc_priority must be positive int for %s", t);
  }
  if (target.empty())
    return base::Errorf("configuration argument target_name must be set for %s", t);
  // Parameters and priority go together: priority 1 needs svc_params, priority 0 must have none.
  // An unset priority reads as 0 and so counts as the alias form.
  if (priority > 0 && params.empty()) {
    return base::Errorf("configuration argument svc_params must be set for %s", t);
  }
  if (priority == 0 && !params.empty()) {
    return base::Errorf(
        "configuration argument svc_params cannot be set for %s if svc_priority is zero", t);
  }
  return nullptr;
}

// A DNSKEY algorithm the check accepts: the numbers 1 to 8 and 10, and the elliptic-curve ones
// zones are signed with today (13 to 16: ECDSA P-256 and P-384, Ed25519, Ed448).
bool dnskeyAlgorithm(int64_t a) {
  // An unset algorithm reads as 0 and is refused along with 9, 11 and 12.
  return (a >= 1 && a <= 8) || a == 10 || (a >= 13 && a <= 16);
}

// Checks the types whose data has rules of its own. Each branch reads its attributes through one
// `checked`, returns a read failure first and then reports the first rule broken, so the order of
// the tests decides which message a user sees. `whose` only matters to the branches that call
// characterString().
base::error typeCheck(ResourceData* d, const std::string& t, Targets whose) {
  checked c{d, nullptr, whose};
  if (t == "AFSDB") {
    int64_t subtype = c.num("subtype");
    if (c.err) return c.err;
    // Subtype 0 and an unset subtype are the same here; the host name is taken from the targets,
    // which must be present.
    if (subtype == 0) return base::New("configuration argument subtype must be set for ASDF");
    return checkTargets(d);
  }
  if (t == "DNSKEY") {
    int64_t flags = c.num("flags"), protocol = c.num("protocol"), alg = c.num("algorithm");
    std::string key = c.text("key");
    int64_t ttl = c.num("ttl");
    if (c.err) return c.err;
    // Unset flags read as 0 and pass. 256 is a zone key and 257 the same with the secure entry
    // point bit; 385, which is 257 with the revoke bit of 128, is refused.
    if (flags != 0 && flags != 256 && flags != 257) {
      return base::Errorf("configuration argument flags must not be %v for DNSKEY", flags);
    }
    // This branch does not go through checkBasicRecordTypes, so it tests the TTL itself.
    if (ttl == 0) return base::New("configuration argument ttl must be set for DNSKEY");
    if (protocol == 0) return base::New("configuration argument protocol must be set for DNSKEY");
    if (!dnskeyAlgorithm(alg)) {
      return base::Errorf("configuration argument algorithm must not be %v for DNSKEY", alg);
    }
    if (key.empty()) return base::New("configuration argument key must be set for DNSKEY");
    return nullptr;
  }
  if (t == "DS") {
    int64_t digestType = c.num("digest_type"), keytag = c.num("keytag"), alg = c.num("algorithm");
    std::string digest = c.text("digest");
    if (c.err) return c.err;
    // For all three numbers 0 means not set, so a DS with keytag 0 is refused as well.
    if (digestType == 0) return base::New("configuration argument digest_type must be set for DS");
    if (keytag == 0) return base::New("configuration argument keytag must be set for DS");
    if (alg == 0) return base::New("configuration argument algorithm must be set for DS");
    if (digest.empty()) return base::New("configuration argument digest must be set for DS");
    return nullptr;
  }
  if (t == "HINFO") {
    // Read with characterString() so that a field imported as empty and left alone arrives as `""`
    // and gets past the tests below.
    std::string hardware = c.characterString("hardware"), software = c.characterString("software");
    if (c.err) return c.err;
    if (hardware.empty()) return base::New("configuration argument hardware must be set for HINFO");
    if (software.empty()) return base::New("configuration argument software must be set for HINFO");
    return nullptr;
  }
  if (t == "MX") {
    int64_t priority = c.num("priority");
    if (c.err) return c.err;
    if (auto err = checkBasicRecordTypes(d)) return err;
    // Priority 0 is a valid preference, so an unset one passes too; -1 and 65536 are refused.
    if (outside16Bits(priority)) {
      return base::New("configuration argument priority must be set for MX");
    }
    return checkTargets(d);
  }
  if (t == "NAPTR") {
    std::string flags = c.characterString("flagsnaptr");
    int64_t order = c.num("order"), preference = c.num("preference");
    // The replacement is a domain name, not a character string, so it is read with text() and an
    // empty one is refused even when the prior state holds it that way.
    std::string regexp = c.characterString("regexp"), replacement = c.text("replacement"),
                service = c.characterString("service");
    if (c.err) return c.err;
    if (auto err = checkBasicRecordTypes(d)) return err;
    if (flags.empty()) return base::New("configuration argument flagsnaptr must be set for NAPTR");
    // Order may be 0, so only its range is tested, while preference below must not be 0.
    if (outside16Bits(order)) {
      return base::Errorf("configuration argument order must not be %v for NAPTR", order);
    }
    if (preference == 0) {
      return base::New("configuration argument preference must be set for NAPTR");
    }
    if (regexp.empty()) return base::New("configuration argument regexp must be set for NAPTR");
    if (replacement.empty()) {
      return base::New("configuration argument replacement must be set for NAPTR");
    }
    if (service.empty()) return base::New("configuration argument service must be set for NAPTR");
    return nullptr;
  }
  if (t == "NSEC3" || t == "NSEC3PARAM") {
    int64_t flags = c.num("flags"), alg = c.num("algorithm"), iterations = c.num("iterations");
    // NSEC3PARAM has neither a next owner name nor type bitmaps. They stay empty for it without
    // being read, and the tests for them below are limited to NSEC3 for that reason.
    std::string next = t == "NSEC3" ? c.text("next_hashed_owner_name") : "";
    std::string salt = c.text("salt");
    std::string bitmaps = t == "NSEC3" ? c.text("type_bitmaps") : "";
    if (c.err) return c.err;
    if (auto err = checkBasicRecordTypes(d)) return err;
    // Bit 0, opt-out, is the one flag defined, so 0 and 1 are the values accepted; unset flags
    // read as 0 and pass.
    if (flags != 0 && flags != 1) {
      return base::Errorf("configuration argument flags must be set for %s", t);
    }
    // 1 is SHA-1, the hash defined for these records. An unset algorithm reads as 0 and is
    // refused.
    if (alg != 1) return base::Errorf("configuration argument algorithm must be set for %s", t);
    if (iterations == 0) {
      return base::Errorf("configuration argument iterations must be set for %s", t);
    }
    if (t == "NSEC3" && next.empty()) {
      return base::New("configuration argument nextHashedOwnerName must be set for NSEC3");
    }
    if (salt.empty()) return base::Errorf("configuration argument salt must be set for %s", t);
    if (t == "NSEC3" && bitmaps.empty()) {
      return base::New("configuration argument typeBitMaps must be set for NSEC3");
    }
    return nullptr;
  }
  if (t == "RP") {
    std::string mailbox = c.text("mailbox"), txt = c.text("txt");
    if (c.err) return c.err;
    if (auto err = checkBasicRecordTypes(d)) return err;
    if (mailbox.empty()) return base::New("configuration argument mailbox must be set for RP");
    if (txt.empty()) return base::New("configuration argument txt must be set for RP");
    return nullptr;
  }
  if (t == "RRSIG") {
    std::string expiration = c.text("expiration"), inception = c.text("inception");
    int64_t originalTTL = c.num("original_ttl"), alg = c.num("algorithm"), labels = c.num("labels"),
            keytag = c.num("keytag");
    std::string signature = c.text("signature"), signer = c.text("signer"),
                covered = c.text("type_covered");
    if (c.err) return c.err;
    if (auto err = checkBasicRecordTypes(d)) return err;
    // The conditions are worked out as the table is built, so it must follow the c.err test. The
    // loop reports the first true row: with labels 0 and an empty signer the message names labels.
    // A new required attribute needs a row here as well as its read above.
    const std::pair<bool, const char*> conditions[] = {{expiration.empty(), "expiration"},
                                                       {inception.empty(), "inception"},
                                                       {originalTTL == 0, "originalTTL"},
                                                       {alg == 0, "algorithm"},
                                                       {labels == 0, "labels"},
                                                       {keytag == 0, "keytag"},
                                                       {signature.empty(), "signature"},
                                                       {signer.empty(), "signer"},
                                                       {covered.empty(), "typeCovered"}};
    for (const auto& [failed, what] : conditions) {
      if (failed) return base::Errorf("configuration argument %s must be set for RRSIG", what);
    }
    return nullptr;
  }
  if (t == "SOA") {
    std::string ns = c.text("name_server"), email = c.text("email_address");
    int64_t refresh = c.num("refresh"), retry = c.num("retry"), expiry = c.num("expiry"),
            nx = c.num("nxdomain_ttl");
    if (c.err) return c.err;
    // Same scheme as for RRSIG: the first true row is reported. The second member is the wording
    // for the message and not the attribute's key, as with "nameserver" for `name_server`.
    const std::pair<bool, const char*> conditions[] = {
        {ns.empty(), "nameserver"}, {email.empty(), "emailaddr"}, {refresh == 0, "refresh"},
        {retry == 0, "retry"},      {expiry == 0, "expiry"},      {nx == 0, "nxdomainttl"}};
    for (const auto& [failed, what] : conditions) {
      if (failed) {
        return base::Errorf("configuration argument %s must be specified in SOA record", what);
      }
    }
    return nullptr;
  }
  if (t == "SRV") {
    int64_t priority = c.num("priority"), weight = c.num("weight"), port = c.num("port");
    if (c.err) return c.err;
    // Besides name, type and TTL this requires targets, since an SRV record's hosts come from the
    // `target` list and not from an attribute of their own.
    if (auto err = basicAndTargets(d)) return err;
    if (outside16Bits(priority)) {
      return base::New("configuration argument priority must be set for SRV");
    }
    // Weight 0 is valid and passes, as priority 0 does; port 0 counts as not set.
    if (outside16Bits(weight)) {
      return base::Errorf("configuration argument weight must not be %v for SRV", weight);
    }
    if (port == 0) return base::New("configuration argument port must be set for SRV");
    return nullptr;
  }
  if (t == "SSHFP") {
    int64_t alg = c.num("algorithm"), fpType = c.num("fingerprint_type");
    std::string fingerprint = c.text("fingerprint");
    if (c.err) return c.err;
    if (auto err = checkBasicRecordTypes(d)) return err;
    // Both numbers treat 0 as not set, and the algorithm is reported first when both are missing.
    if (alg == 0) return base::New("configuration argument algorithm must be set for SSHFP");
    if (fpType == 0) {
      return base::New("configuration argument fingerprintType must be set for SSHFP");
    }
    if (fingerprint == "null") {
      return base::New("configuration argument fingerprint must be set for SSHFP");
    }
    return nullptr;
  }
  if (t == "CERT") {
    std::string mnemonic = c.text("type_mnemonic");
    int64_t value = c.num("type_value");
    std::string certificate = c.text("certificate");
    if (c.err) return c.err;
    if (auto err = checkBasicRecordTypes(d)) return err;
    // An empty mnemonic and a 0 number count as unset, and one of the two is enough. With only one
    // given, the comparison that follows is skipped.
    if (mnemonic.empty() && value == 0) {
      return base::New(
          "configuration arguments type_value and type_mnemonic are not set. Invalid CERT "
          "configuration");
    }
    // The platform writes a mnemonic back as its number, which the read stores in
    // `type_value`: that number beside its own mnemonic is one type, not two.
    if (!mnemonic.empty() && value != 0 && certTypeMnemonic(mnemonic) != value) {
      return base::New(
          "configuration arguments type_value and type_mnemonic are both set. Invalid CERT "
          "configuration");
    }
    if (certificate.empty()) {
      return base::New("configuration argument certificate must be set for CERT");
    }
    return nullptr;
  }
  if (t == "TLSA") {
    int64_t usage = c.num("usage");
    std::string certificate = c.text("certificate");
    if (c.err) return c.err;
    if (auto err = checkBasicRecordTypes(d)) return err;
    if (certificate.empty()) {
      return base::New("configuration argument certificate must be set for TLSA");
    }
    if (usage == 0) return base::New("configuration argument usage must be set for TLSA");
    return nullptr;
  }
  // Reached when no branch matched, which includes the empty text of a missing recordtype.
  return base::Errorf("invalid recordtype %v", t);
}

}  // namespace

// Picks the check for the record's type; nullptr means the record may be sent. `dataAsHeld` drops
// the checks of the type's data for types in RecordTypes, and `whose` is handed on to the CAA and
// character-string checks, where stored values are treated apart from configured ones.
base::error validateRecord(ResourceData* d, bool dataAsHeld, Targets whose) {
  auto [t, err] = tf::GetStringValue("recordtype", d);
  if (err && !base::Is(err, tf::ErrValueMissing)) return err;
  // A missing type is carried on as an empty text, so it matches no case below and ends as an
  // invalid recordtype.
  if (err) t.clear();
  // Data the platform holds is its to judge: valid records the checks below refuse (TLSA usage
  // 0, the SRV "0 0 0 .", NSEC3PARAM with 0 iterations, a CAA value with blanks, a revoked
  // DNSKEY) keep their TTL editable after an import.
  if (dataAsHeld && t != "KORVELTLC" &&
      std::find(RecordTypes.begin(), RecordTypes.end(), t) != RecordTypes.end()) {
    // Name, type and TTL are still required. KORVELTLC is kept out of this shortcut so that it
    // meets its read-only error below even when its data is as held, and a type not in RecordTypes
    // still goes on to the other checks.
    return checkBasicRecordTypes(d);
  }
  for (std::string_view basic :
       {"A", "AAAA", "CNAME", "LOC", "NS", "PTR", "SPF", "TXT", "KORVELCDN"}) {
    // The data of these types lies wholly in `target`, so a list of strings that is not empty is
    // enough; the texts themselves are not parsed here.
    if (t == basic) return basicAndTargets(d);
  }
  if (t == "CAA") return checkCaaRecord(d, whose);
  if (t == "SVCB" || t == "HTTPS") return checkServiceRecord(d, t);
  // Has to come before typeCheck, which has no branch for this type and would call it invalid
  // instead of read-only.
  if (t == "KORVELTLC") return base::New("KORVELTLC is a READ ONLY record");
  return typeCheck(d, t, whose);
}

}  // namespace providers::dns
