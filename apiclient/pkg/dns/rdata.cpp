// The reading side of record data: normalised texts and the record resource's attributes of a
// record set. Every field is read in order (HINFO's and NAPTR's texts as character strings) with
// a bound check: data with fewer fields than a type reads gives the empty text or 0 in the missing
// places, never an out-of-range read.
#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "apiclient/pkg/dns/internal.h"
#include "base/fmt/fmt.h"
#include "base/strcase/strcase.h"

namespace dns {

namespace {

// The field at a 1-based position, or "" past the end.
std::string_view rdataField(const std::vector<std::string_view>& fields, size_t pos) {
  return pos <= fields.size() ? fields[pos - 1] : std::string_view();
}

// The field at a 1-based position of `s` (split by DataFields) and everything after it, as
// written; "" past the end.
std::string restFrom(std::string_view s, const std::vector<std::string_view>& fields, size_t pos) {
  if (pos > fields.size()) return "";
  return std::string(s.substr(static_cast<size_t>(fields[pos - 1].data() - s.data())));
}

// The DNSSEC algorithm mnemonics (RFC 4034 A.1), which DNSKEY, DS, RRSIG and CERT data may
// carry in place of the number.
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
  if (auto n = DecimalInteger(field)) return n;
  for (const auto& m : kAlgorithmMnemonics) {
    if (base::strcase::EqualFoldASCII(field, m.name)) return m.number;
  }
  return std::nullopt;
}

// Algorithm: a number or its mnemonic. String: one character string, stored as its bytes.
// Rest: the field and everything after it, as written.
enum class FieldKind : uint8_t { Int, Algorithm, Text, String, Rest };

struct FieldRule {
  const char* attr;
  FieldKind kind;
};

// The types whose first text is read field by field, in this order.
struct PositionalType {
  const char* type;
  std::array<FieldRule, 9> fields;
};

constexpr FieldKind I = FieldKind::Int;
constexpr FieldKind A = FieldKind::Algorithm;
constexpr FieldKind T = FieldKind::Text;
constexpr FieldKind S = FieldKind::String;
constexpr FieldKind R = FieldKind::Rest;

constexpr PositionalType kPositionalTypes[] = {
    {"DS", {{{"keytag", I}, {"algorithm", A}, {"digest_type", I}, {"digest", R}}}},
    {"DNSKEY", {{{"flags", I}, {"protocol", I}, {"algorithm", A}, {"key", R}}}},
    {"RRSIG",
     {{{"type_covered", T},
       {"algorithm", A},
       {"labels", I},
       {"original_ttl", I},
       {"expiration", T},
       {"inception", T},
       {"keytag", I},
       {"signer", T},
       {"signature", R}}}},
    {"NSEC3",
     {{{"algorithm", I},
       {"flags", I},
       {"iterations", I},
       {"salt", T},
       {"next_hashed_owner_name", T},
       {"type_bitmaps", R}}}},
    {"NSEC3PARAM", {{{"algorithm", I}, {"flags", I}, {"iterations", I}, {"salt", T}}}},
    {"SOA",
     {{{"name_server", T},
       {"email_address", T},
       {"serial", I},
       {"refresh", I},
       {"retry", I},
       {"expiry", I},
       {"nxdomain_ttl", I}}}},
    {"TLSA", {{{"usage", I}, {"selector", I}, {"match_type", I}, {"certificate", R}}}},
    {"SSHFP", {{{"algorithm", I}, {"fingerprint_type", I}, {"fingerprint", R}}}},
    {"NAPTR",
     {{{"order", I},
       {"preference", I},
       {"flagsnaptr", S},
       {"service", S},
       {"regexp", S},
       {"replacement", T}}}},
    {"HINFO", {{{"hardware", S}, {"software", S}}}},
    {"RP", {{{"mailbox", T}, {"txt", T}}}},
    {"KORVELTLC", {{{"answer_type", T}, {"dns_name", T}}}},
};

void readPositional(const PositionalType& row, std::string_view text, AttrMap& out) {
  size_t pos = 0;
  for (const FieldRule& f : row.fields) {
    if (!f.attr) break;
    pos = skipDataBlanks(text, pos);
    // Past the end there is no string, which reads as "" below: not the empty string `""`.
    if (f.kind == FieldKind::String && pos < text.size()) {
      size_t end = pos;
      auto bytes = ReadCharacterString(text, end);
      if (bytes && (end == text.size() || isDataBlank(text[end]))) {
        out[f.attr] = CharacterStringField(*bytes);
        pos = end;
        continue;
      }
    }
    if (f.kind == FieldKind::String || f.kind == FieldKind::Rest) {
      // A string that does not read as one is kept as written, with all that follows it.
      out[f.attr] = std::string(text.substr(pos));
      pos = text.size();
      continue;
    }
    const size_t start = pos;
    while (pos < text.size() && !isDataBlank(text[pos])) ++pos;
    const std::string_view field = text.substr(start, pos - start);
    if (f.kind == FieldKind::Text) {
      out[f.attr] = std::string(field);
    } else {
      out[f.attr] =
          (f.kind == FieldKind::Int ? DecimalInteger(field) : algorithmNumber(field)).value_or(0);
    }
  }
}

bool hemisphere(std::string_view field, char a, char b) {
  return field.size() == 1 && (std::toupper(static_cast<unsigned char>(field[0])) == a ||
                               std::toupper(static_cast<unsigned char>(field[0])) == b);
}

}  // namespace

std::optional<int64_t> DecimalInteger(std::string_view s) {
  // from_chars takes a minus but no plus; one sign at most either way.
  const bool plus = !s.empty() && s.front() == '+';
  if (plus) s.remove_prefix(1);
  if (s.empty() || s.front() == '+' || (plus && s.front() == '-')) return std::nullopt;
  int64_t n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

std::vector<std::string_view> DataFields(std::string_view s) {
  std::vector<std::string_view> out;
  for (size_t i = skipDataBlanks(s, 0); i < s.size(); i = skipDataBlanks(s, i)) {
    const size_t start = i;
    while (i < s.size() && !isDataBlank(s[i])) ++i;
    out.push_back(s.substr(start, i - start));
  }
  return out;
}

std::optional<std::vector<std::string>> LocationFields(std::string_view loc) {
  auto fields = DataFields(loc);
  if (fields.size() >= 12) return std::vector<std::string>(fields.begin(), fields.begin() + 12);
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

std::optional<double> LocationSize(std::string_view value) {
  std::string s(value);
  std::erase(s, 'm');
  // Go's ParseFloat takes no blanks, and a value out of the type's range does not parse. Double
  // precision holds every size RFC 1876 allows to the centimetre (single precision lost them
  // from about 170 km on).
  if (s.empty() || std::isspace(static_cast<unsigned char>(s.front())) ||
      s.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  if (errno == ERANGE && (v == HUGE_VAL || v == -HUGE_VAL)) return std::nullopt;
  return v;
}

std::string padvalue(std::string_view value) {
  auto v = LocationSize(value);
  return v ? base::Sprintf("%.2f", *v) : "FAIL";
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
    auto fields = DataFields(first);
    const size_t hostAt = recordType == "SRV" ? 4 : 2;
    if (recordType == "SRV") {
      out["priority"] = DecimalInteger(rdataField(fields, 1)).value_or(0);
      out["weight"] = DecimalInteger(rdataField(fields, 2)).value_or(0);
      out["port"] = DecimalInteger(rdataField(fields, 3)).value_or(0);
    } else {
      out["subtype"] = DecimalInteger(rdataField(fields, 1)).value_or(0);
    }
    for (const auto& text : rdata) target.emplace_back(rdataField(DataFields(text), hostAt));
  } else if (recordType == "CERT") {
    auto fields = DataFields(first);
    if (auto n = DecimalInteger(rdataField(fields, 1))) {
      out["type_value"] = *n;
    } else {
      out["type_mnemonic"] = std::string(rdataField(fields, 1));
    }
    out["keytag"] = DecimalInteger(rdataField(fields, 2)).value_or(0);
    out["algorithm"] = algorithmNumber(rdataField(fields, 3)).value_or(0);
    out["certificate"] = restFrom(first, fields, 4);
  } else if (recordType == "SVCB" || recordType == "HTTPS") {
    // The parameters are one text of their own, blanks inside kept.
    auto fields = DataFields(first);
    if (fields.size() >= 2) {
      out["svc_priority"] = DecimalInteger(fields[0]).value_or(0);
      out["target_name"] = std::string(fields[1]);
      if (fields.size() > 2) out["svc_params"] = restFrom(first, fields, 3);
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
