// Character strings of record data in presentation form (RFC 1035 section 5.1): a quoted string
// or a run of characters up to a blank, in which `\X` stands for X and `\DDD` for the byte of
// decimal value DDD; their writing, a longer text cut into strings of at most 255 bytes; and
// the attributes that hold one such string.
#include "apiclient/pkg/dns/internal.h"
#include "base/utf8/utf8.h"

namespace dns {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The escape that opens at `s[i]` (a backslash) into `out`; `i` ends on its last character.
bool readEscape(std::string_view s, size_t& i, std::string& out) {
  if (i + 1 >= s.size()) return false;
  if (i + 3 < s.size() && isDigit(s[i + 1]) && isDigit(s[i + 2]) && isDigit(s[i + 3])) {
    const int v = (s[i + 1] - '0') * 100 + (s[i + 2] - '0') * 10 + (s[i + 3] - '0');
    if (v > 255) return false;
    out.push_back(static_cast<char>(v));
    i += 3;
    return true;
  }
  out.push_back(s[i + 1]);
  ++i;
  return true;
}

}  // namespace

std::optional<std::string> ReadCharacterString(std::string_view s, size_t& pos, bool* quoted) {
  std::string out;
  const bool inQuotes = pos < s.size() && s[pos] == '"';
  if (quoted) *quoted = inQuotes;
  size_t i = pos + (inQuotes ? 1 : 0);
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (inQuotes && c == '"') {
      pos = i + 1;
      return out;
    }
    if (!inQuotes && isDataBlank(c)) break;
    if (c == '\\') {
      if (!readEscape(s, i, out)) return std::nullopt;
      continue;
    }
    out.push_back(c);
  }
  if (inQuotes) return std::nullopt;
  pos = i;
  return out;
}

std::optional<std::vector<std::string>> CharacterStrings(std::string_view s, bool quotedOnly) {
  std::vector<std::string> out;
  size_t pos = 0;
  pos = skipDataBlanks(s, pos);
  while (pos < s.size()) {
    bool quoted = false;
    auto one = ReadCharacterString(s, pos, &quoted);
    if (!one || (quotedOnly && !quoted)) return std::nullopt;
    out.push_back(std::move(*one));
    // Strings are set apart by blanks: a quote straight after a string is no new string.
    if (pos < s.size() && !isDataBlank(s[pos])) return std::nullopt;
    pos = skipDataBlanks(s, pos);
  }
  return out;
}

std::string QuotedCharacterString(std::string_view bytes, bool keepUTF8) {
  std::string out;
  out.reserve(bytes.size() + 2);
  out.push_back('"');
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const auto b = static_cast<unsigned char>(c);
    // Decode gives an invalid byte the size 1.
    const size_t utf8 = keepUTF8 && b >= 0x80 ? base::utf8::Decode(bytes, i).size : 1;
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (utf8 > 1) {
      out.append(bytes.substr(i, utf8));
      i += utf8 - 1;
    } else if (b < 0x20 || b >= 0x7f) {
      out.push_back('\\');
      out.push_back(static_cast<char>('0' + b / 100));
      out.push_back(static_cast<char>('0' + b / 10 % 10));
      out.push_back(static_cast<char>('0' + b % 10));
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
  return out;
}

std::vector<std::string> SplitCharacterString(std::string_view bytes) {
  std::vector<std::string> out;
  do {
    out.emplace_back(bytes.substr(0, kMaxCharacterString));
    bytes.remove_prefix(out.back().size());
  } while (!bytes.empty());
  return out;
}

std::optional<std::string> QuotedStringBytes(std::string_view text) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  size_t pos = 0;
  auto bytes = ReadCharacterString(text, pos);
  if (!bytes || pos != text.size()) return std::nullopt;
  return bytes;
}

std::string CharacterStringField(std::string_view bytes) {
  // The empty text is no value to the checks and to Terraform; the empty string is a value.
  if (bytes.empty() || QuotedStringBytes(bytes) || !base::utf8::Valid(bytes)) {
    return QuotedCharacterString(bytes);
  }
  return std::string(bytes);
}

std::string CharacterStringFieldBytes(std::string_view value) {
  auto bytes = QuotedStringBytes(value);
  return bytes ? std::move(*bytes) : std::string(value);
}

}  // namespace dns
