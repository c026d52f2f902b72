// The reading side of record data: normalised texts and the record resource's attributes of a
// record set. Every field is read by position (HINFO's by character string) with a bound check:
// data with fewer fields than a type reads gives the empty text or 0 in the missing places, never
// an out-of-range read.
#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "apiclient/pkg/dns/dns.h"
#include "base/fmt/fmt.h"
#include "base/strcase/strcase.h"

namespace dns {

namespace {

std::vector<std::string_view> splitBlanks(std::string_view s) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t blank = s.find(' ', start);
    if (blank == std::string_view::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, blank - start));
    start = blank + 1;
  }
}

// The field at a 1-based position, or "" past the end.
std::string_view rdataField(const std::vector<std::string_view>& fields, size_t pos) {
  return pos <= fields.size() ? fields[pos - 1] : std::string_view();
}

// A decimal integer with an optional sign; anything else (overflow included) is no integer.
std::optional<int64_t> rdataInteger(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  int64_t n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

std::string joinFrom(const std::vector<std::string_view>& fields, size_t pos) {
  std::string out;
  for (size_t i = pos; i <= fields.size(); ++i) {
    if (i > pos) out += ' ';
    out += fields[i - 1];
  }
  return out;
}

enum class FieldKind : uint8_t { Int, Text, Rest };

struct FieldRule {
  const char* attr;
  uint8_t pos;
  FieldKind kind;
};

// The types whose first text is read at fixed positions.
struct PositionalType {
  const char* type;
  std::array<FieldRule, 9> fields;
};

constexpr FieldKind I = FieldKind::Int;
constexpr FieldKind T = FieldKind::Text;
constexpr FieldKind R = FieldKind::Rest;

constexpr PositionalType kPositionalTypes[] = {
    {"DS", {{{"keytag", 1, I}, {"algorithm", 2, I}, {"digest_type", 3, I}, {"digest", 4, R}}}},
    {"DNSKEY", {{{"flags", 1, I}, {"protocol", 2, I}, {"algorithm", 3, I}, {"key", 4, R}}}},
    {"RRSIG",
     {{{"type_covered", 1, T},
       {"algorithm", 2, I},
       {"labels", 3, I},
       {"original_ttl", 4, I},
       {"expiration", 5, T},
       {"inception", 6, T},
       {"keytag", 7, I},
       {"signer", 8, T},
       {"signature", 9, R}}}},
    {"NSEC3",
     {{{"algorithm", 1, I},
       {"flags", 2, I},
       {"iterations", 3, I},
       {"salt", 4, T},
       {"next_hashed_owner_name", 5, T},
       {"type_bitmaps", 6, R}}}},
    {"NSEC3PARAM", {{{"algorithm", 1, I}, {"flags", 2, I}, {"iterations", 3, I}, {"salt", 4, T}}}},
    {"SOA",
     {{{"name_server", 1, T},
       {"email_address", 2, T},
       {"serial", 3, I},
       {"refresh", 4, I},
       {"retry", 5, I},
       {"expiry", 6, I},
       {"nxdomain_ttl", 7, I}}}},
    {"TLSA", {{{"usage", 1, I}, {"selector", 2, I}, {"match_type", 3, I}, {"certificate", 4, R}}}},
    {"SSHFP", {{{"algorithm", 1, I}, {"fingerprint_type", 2, I}, {"fingerprint", 3, R}}}},
    {"NAPTR",
     {{{"order", 1, I},
       {"preference", 2, I},
       {"flagsnaptr", 3, T},
       {"service", 4, T},
       {"regexp", 5, T},
       {"replacement", 6, T}}}},
    {"RP", {{{"mailbox", 1, T}, {"txt", 2, T}}}},
    {"KORVELTLC", {{{"answer_type", 1, T}, {"dns_name", 2, T}}}},
};

void readPositional(const PositionalType& row, std::string_view text, AttrMap& out) {
  auto fields = splitBlanks(text);
  for (const FieldRule& f : row.fields) {
    if (!f.attr) break;
    switch (f.kind) {
      case FieldKind::Int:
        out[f.attr] = rdataInteger(rdataField(fields, f.pos)).value_or(0);
        break;
      case FieldKind::Text:
        out[f.attr] = std::string(rdataField(fields, f.pos));
        break;
      case FieldKind::Rest:
        out[f.attr] = joinFrom(fields, f.pos);
        break;
    }
  }
}

// The DNSSEC algorithm mnemonics, which CERT data may carry in place of the number.
struct AlgorithmMnemonic {
  const char* name;
  int64_t number;
};
constexpr AlgorithmMnemonic kAlgorithmMnemonics[] = {
    {"RSAMD5", 1},
    {"DH", 2},
    {"DSA", 3},
    {"RSASHA1", 5},
    {"DSA-NSEC3-SHA1", 6},
    {"RSASHA1-NSEC3-SHA1", 7},
    {"RSASHA256", 8},
    {"RSASHA512", 10},
    {"ECC-GOST", 12},
    {"ECDSAP256SHA256", 13},
    {"ECDSAP384SHA384", 14},
    {"ED25519", 15},
    {"ED448", 16},
    {"INDIRECT", 252},
    {"PRIVATEDNS", 253},
    {"PRIVATEOID", 254},
};

std::optional<int64_t> algorithmNumber(std::string_view field) {
  if (auto n = rdataInteger(field)) return n;
  for (const auto& m : kAlgorithmMnemonics) {
    if (base::strcase::EqualFoldASCII(field, m.name)) return m.number;
  }
  return std::nullopt;
}

// One character string at `pos` as written: a quoted one to its closing quote (escapes kept),
// else up to the next blank; `pos` ends past it.
std::string_view characterString(std::string_view s, size_t& pos) {
  const size_t start = pos;
  if (pos < s.size() && s[pos] == '"') {
    const size_t close = QuotedStringEnd(s, pos);
    pos = close == std::string_view::npos ? s.size() : close + 1;
  } else {
    pos = std::min(s.find(' ', pos), s.size());
  }
  return s.substr(start, pos - start);
}

bool hemisphere(std::string_view field, char a, char b) {
  return field.size() == 1 && (std::toupper(static_cast<unsigned char>(field[0])) == a ||
                               std::toupper(static_cast<unsigned char>(field[0])) == b);
}

}  // namespace

size_t QuotedStringEnd(std::string_view s, size_t open) {
  for (size_t i = open + 1; i < s.size(); i += s[i] == '\\' ? 2 : 1) {
    if (s[i] == '"') return i;
  }
  return std::string_view::npos;
}

std::optional<std::vector<std::string>> LocationFields(std::string_view loc) {
  auto fields = splitBlanks(loc);
  if (fields.size() >= 12) return std::vector<std::string>(fields.begin(), fields.begin() + 12);
  for (auto f : fields) {
    if (f.empty()) return std::nullopt;
  }
  std::vector<std::string> out;
  size_t at = 0;
  // Degrees, then minutes and seconds when written, then the hemisphere.
  for (auto [a, b] : {std::pair{'N', 'S'}, std::pair{'E', 'W'}}) {
    size_t h = at + 1;
    while (h < fields.size() && h <= at + 3 && !hemisphere(fields[h], a, b)) ++h;
    if (h >= fields.size() || h > at + 3) return std::nullopt;
    for (size_t i = at; i < at + 3; ++i) out.emplace_back(i < h ? fields[i] : "0");
    out.emplace_back(fields[h]);
    at = h + 1;
  }
  // The altitude, then size and precisions when written.
  const size_t sizes = fields.size() - at;
  if (sizes < 1 || sizes > 4) return std::nullopt;
  const char* defaults[] = {"", "1m", "10000m", "10m"};
  for (size_t i = 0; i < 4; ++i) out.emplace_back(i < sizes ? fields[at + i] : defaults[i]);
  return out;
}

std::optional<std::array<uint8_t, 16>> ParseIP(std::string_view text) {
  // inet_pton needs a terminated text; an embedded NUL makes it no address.
  if (text.find('\0') != std::string_view::npos || text.size() > 64) return std::nullopt;
  std::string s(text);
  std::array<uint8_t, 16> out{};
  if (inet_pton(AF_INET6, s.c_str(), out.data()) == 1) return out;
  uint8_t v4[4];
  if (inet_pton(AF_INET, s.c_str(), v4) != 1) return std::nullopt;
  out[10] = out[11] = 0xff;
  std::copy(v4, v4 + 4, out.begin() + 12);
  return out;
}

std::string FullIPv6(std::span<const uint8_t> ip) {
  std::array<uint8_t, 16> bytes{};
  if (ip.size() == 4) {
    bytes[10] = bytes[11] = 0xff;
    std::copy(ip.begin(), ip.end(), bytes.begin() + 12);
  } else if (ip.size() == 16) {
    std::copy(ip.begin(), ip.end(), bytes.begin());
  } else {
    return "";
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(39);
  for (size_t i = 0; i < 16; ++i) {
    if (i > 0 && i % 2 == 0) out += ':';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

std::string padvalue(std::string_view value) {
  std::string s;
  for (char c : value) {
    if (c != 'm') s += c;
  }
  // Go's ParseFloat takes no blanks, and a value out of the type's range does not parse.
  if (s.empty() || s.front() == ' ' || s.front() == '\t' || s.front() == '\n' ||
      s.find('\0') != std::string::npos) {
    return "FAIL";
  }
  errno = 0;
  char* end = nullptr;
  float f = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return "FAIL";
  if (errno == ERANGE && (f == HUGE_VALF || f == -HUGE_VALF)) return "FAIL";
  return base::Sprintf("%.2f", static_cast<double>(f));
}

std::string PadCoordinates(std::string_view loc) {
  auto fields = LocationFields(loc);
  // Data that is no location stays as the platform wrote it.
  if (!fields) return std::string(loc);
  std::string out;
  for (size_t i = 0; i < 8; ++i) {
    out += (*fields)[i];
    out += ' ';
  }
  for (size_t i = 8; i < 12; ++i) {
    if (i > 8) out += ' ';
    out += padvalue((*fields)[i]);
    out += 'm';
  }
  return out;
}

static std::string normalisedRdata(const std::string& text, std::string_view recordType) {
  if (recordType == "AAAA") {
    // A text that is no address stays as the platform wrote it.
    auto ip = ParseIP(text);
    return ip ? FullIPv6(*ip) : text;
  }
  if (recordType == "LOC") return PadCoordinates(text);
  return text;
}

std::vector<std::string> ProcessRdata(const std::vector<std::string>& rdata,
                                      std::string_view recordType) {
  std::vector<std::string> out;
  out.reserve(rdata.size());
  for (const auto& text : rdata) out.push_back(normalisedRdata(text, recordType));
  return out;
}

AttrMap ParseRData(std::string_view recordType, const std::vector<std::string>& rdata) {
  AttrMap out;
  if (rdata.empty()) return out;
  std::vector<std::string> target;
  const std::string& first = rdata.front();
  if (recordType == "AAAA" || recordType == "LOC") {
    target = ProcessRdata(rdata, recordType);
  } else if (recordType == "AFSDB" || recordType == "SRV") {
    auto fields = splitBlanks(first);
    const size_t hostAt = recordType == "SRV" ? 4 : 2;
    if (recordType == "SRV") {
      out["priority"] = rdataInteger(rdataField(fields, 1)).value_or(0);
      out["weight"] = rdataInteger(rdataField(fields, 2)).value_or(0);
      out["port"] = rdataInteger(rdataField(fields, 3)).value_or(0);
    } else {
      out["subtype"] = rdataInteger(rdataField(fields, 1)).value_or(0);
    }
    for (const auto& text : rdata) target.emplace_back(rdataField(splitBlanks(text), hostAt));
  } else if (recordType == "CERT") {
    auto fields = splitBlanks(first);
    if (auto n = rdataInteger(rdataField(fields, 1))) {
      out["type_value"] = *n;
    } else {
      out["type_mnemonic"] = std::string(rdataField(fields, 1));
    }
    out["keytag"] = rdataInteger(rdataField(fields, 2)).value_or(0);
    out["algorithm"] = algorithmNumber(rdataField(fields, 3)).value_or(0);
    out["certificate"] = joinFrom(fields, 4);
  } else if (recordType == "HINFO") {
    // Two character strings, each of which may hold blanks inside its quotes.
    std::string_view text = first;
    size_t pos = 0;
    out["hardware"] = std::string(characterString(text, pos));
    while (pos < text.size() && text[pos] == ' ') ++pos;
    out["software"] = std::string(text.substr(pos));
  } else if (recordType == "SVCB" || recordType == "HTTPS") {
    size_t one = first.find(' ');
    if (one != std::string::npos) {
      size_t two = first.find(' ', one + 1);
      out["svc_priority"] = rdataInteger(std::string_view(first).substr(0, one)).value_or(0);
      out["target_name"] = first.substr(one + 1, two == std::string::npos ? two : two - one - 1);
      if (two != std::string::npos) out["svc_params"] = first.substr(two + 1);
    }
  } else {
    const PositionalType* row = nullptr;
    for (const auto& candidate : kPositionalTypes) {
      if (recordType == candidate.type) row = &candidate;
    }
    if (row) {
      readPositional(*row, first, out);
    } else {
      target = rdata;
    }
  }
  out["target"] = std::move(target);
  return out;
}

}  // namespace dns
