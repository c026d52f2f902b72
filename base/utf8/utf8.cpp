/*
 * Writes code points as UTF-8, finds and replaces invalid bytes, and escapes strings for JSON. The
 * scans step over plain ASCII without decoding it and take kRuneError of size 1 as an invalid
 * byte; a real U+FFFD in the text has size 3 and is kept. Output is copied in runs: start marks
 * the first byte not yet written, and the run is flushed before each replacement or escape and at
 * the end.
 */
#include "base/utf8/utf8.h"

#include <array>

namespace base::utf8 {

void Append(std::string& out, char32_t r) {
  // Done before the length is chosen, since a surrogate would otherwise be written as three bytes
  // that Decode rejects.
  if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) r = kRuneError;
  if (r < 0x80) {
    out += char(r);
  } else if (r < 0x800) {
    out += char(0xC0 | (r >> 6));
    out += char(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    // For U+20AC the three parts are 2, 02 and 2C, giving E2 82 AC.
    out += char(0xE0 | (r >> 12));
    out += char(0x80 | ((r >> 6) & 0x3F));
    out += char(0x80 | (r & 0x3F));
  } else {
    out += char(0xF0 | (r >> 18));
    out += char(0x80 | ((r >> 12) & 0x3F));
    out += char(0x80 | ((r >> 6) & 0x3F));
    out += char(0x80 | (r & 0x3F));
  }
}

namespace {

// Index of the first byte that starts no valid sequence, or s.size().
size_t firstInvalid(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    Rune r = Decode(s, i);
    if (r.rune == kRuneError && r.size == 1) return i;
    i += r.size;
  }
  return i;
}

// Bytes before from must already be in out, and from must not fall inside a valid sequence;
// callers pass the index firstInvalid gave.
void appendValid(std::string& out, std::string_view s, size_t from) {
  size_t start = from, i = from;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    Rune r = Decode(s, i);
    if (r.rune == kRuneError && r.size == 1) {
      out.append(s.data() + start, i - start);
      out += "\xEF\xBF\xBD";
      // Moves one byte, not one sequence: a cut-short E2 82 gives two U+FFFD.
      start = ++i;
      continue;
    }
    i += r.size;
  }
  out.append(s.data() + start, s.size() - start);
}

constexpr char kHex[] = "0123456789abcdef";

// Bytes that need attention inside a string: 1 in JSON (control, quote, backslash, non-ASCII
// lead bytes), 2 only with HTML escaping, 4 in the hex_bytes form (control, DEL, quote,
// backslash).
constexpr std::array<uint8_t, 256> kStringClass = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = 1 | 4;
  t['"'] = t['\\'] = 1 | 4;
  t[0x7F] = 4;
  t['<'] = t['>'] = t['&'] = 2;
  for (int c = 0x80; c < 0x100; ++c) t[c] = 1;
  return t;
}();

}  // namespace

bool Valid(std::string_view s) {
  return firstInvalid(s) == s.size();
}

std::string ToValid(std::string_view s) {
  size_t bad = firstInvalid(s);
  if (bad == s.size()) return std::string(s);
  std::string out;
  // Each replacement turns one byte into three, so 8 spare bytes cover four of them before out has
  // to grow.
  out.reserve(s.size() + 8);
  out.append(s.data(), bad);
  appendValid(out, s, bad);
  return out;
}

bool MakeValid(std::string& s) {
  size_t bad = firstInvalid(s);
  if (bad == s.size()) return false;
  std::string out;
  out.reserve(s.size() + 8);
  out.append(s.data(), bad);
  appendValid(out, s, bad);
  s = std::move(out);
  return true;
}

// s must not view out's own buffer, which may move as out grows.
void AppendJSONString(std::string& out, std::string_view s, JSONEscape opts) {
  const uint8_t mask = opts.hex_bytes ? 4 : opts.html ? 3 : 1;
  const size_t n = s.size();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  out += '"';
  size_t start = 0;
  size_t i = 0;
  while (i < n) {
    while (i < n && !(kStringClass[p[i]] & mask)) ++i;
    if (i >= n) break;
    unsigned char b = p[i];
    // With hex_bytes no byte from 0x80 up is flagged, so the decoding below is not reached in that
    // form.
    if (b < 0x80) {
      out.append(s.data() + start, i - start);
      switch (b) {
        case '\\':
          out += "\\\\";
          break;
        case '"':
          out += "\\\"";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\b':
        case '\f':
          if (opts.short_bf && !opts.hex_bytes) {
            out += b == '\b' ? "\\b" : "\\f";
            break;
          }
          [[fallthrough]];
        default:
          if (opts.hex_bytes) {
            char esc[4] = {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
            out.append(esc, 4);
          } else {
            char esc[6] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]};
            out.append(esc, 6);
          }
      }
      start = ++i;
      continue;
    }
    Rune r = Decode(s, i);
    if (r.rune == kRuneError && r.size == 1) {
      out.append(s.data() + start, i - start);
      out += "\\ufffd";
      start = ++i;
      continue;
    }
    // JSON allows these two raw, but older JavaScript takes them as line ends in source.
    if (r.rune == 0x2028 || r.rune == 0x2029) {
      out.append(s.data() + start, i - start);
      out += r.rune == 0x2028 ? "\\u2028" : "\\u2029";
      i += r.size;
      start = i;
      continue;
    }
    i += r.size;
  }
  out.append(s.data() + start, n - start);
  out += '"';
}

}  // namespace base::utf8
