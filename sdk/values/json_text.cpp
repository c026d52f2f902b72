/*
 * Splits JSON text into tokens on demand and builds the short quoted texts used in errors and
 * output. The reader has one cursor, pos_, which moves forward over a borrowed view as the caller
 * asks for the next piece; nothing is parsed ahead. Callers usually look with Peek, then choose
 * ReadString, ReadNumber, ReadLiteral or SkipValue, and finish with ExpectEnd. Failures go through
 * Fail, which reports the cursor's offset, so several methods place pos_ with care before they
 * fail.
 */
#include "sdk/values/json_text.h"

#include <cstdint>

#include "base/utf8/utf8.h"

namespace sdk::values::detail {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void JSONReader::SkipSpace() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
    ++pos_;
  }
}

char JSONReader::Peek() {
  SkipSpace();
  return pos_ < text_.size() ? text_[pos_] : '\0';
}

bool JSONReader::AtEnd() {
  SkipSpace();
  return pos_ >= text_.size();
}

base::error JSONReader::Fail(std::string_view what) const {
  return base::New("invalid JSON at offset " + std::to_string(pos_) + ": " + std::string(what));
}

base::error JSONReader::Expect(char c) {
  // Peek gives '\0' both at the end and for a zero byte in the text, so AtEnd tells the two apart.
  if (Peek() != c || AtEnd()) return Fail(std::string("expected '") + c + "'");
  ++pos_;
  return nullptr;
}

bool JSONReader::Consume(char c) {
  if (AtEnd() || Peek() != c) return false;
  ++pos_;
  return true;
}

base::error JSONReader::ReadString(std::string& out) {
  // Clearing first lets one string serve many calls, as key does in SkipValue. After a failure out
  // may hold part of the text.
  out.clear();
  if (Peek() != '"' || AtEnd()) return Fail("expected a string");
  ++pos_;
  while (true) {
    size_t start = pos_;
    // Runs of plain ASCII are appended in one piece. The casts matter where char is signed: a byte
    // such as 0xC3 would otherwise be negative and count as a control character.
    while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\' &&
           static_cast<unsigned char>(text_[pos_]) >= 0x20 &&
           static_cast<unsigned char>(text_[pos_]) < 0x80) {
      ++pos_;
    }
    out.append(text_.substr(start, pos_ - start));
    if (pos_ >= text_.size()) return Fail("unterminated string");
    char c = text_[pos_];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Invalid UTF-8 reads as U+FFFD, as the host's decoder reads it.
      auto r = base::utf8::Decode(text_, pos_);
      // Size 1 marks a bad byte. A genuine U+FFFD in the text is three bytes long and takes the
      // other branch.
      if (r.rune == base::utf8::kRuneError && r.size == 1) {
        out += "\xef\xbf\xbd";
      } else {
        out.append(text_.substr(pos_, r.size));
      }
      pos_ += r.size;
      continue;
    }
    if (c == '"') {
      ++pos_;
      return nullptr;
    }
    // Quotes and bytes from 0x80 up were handled above, so what is left here is a backslash or a
    // byte below 0x20.
    if (c != '\\') return Fail("control character in string");
    ++pos_;
    if (pos_ >= text_.size()) return Fail("unterminated string");
    char e = text_[pos_++];
    switch (e) {
      case '"':
        out.push_back('"');
        break;
      case '\\':
        out.push_back('\\');
        break;
      case '/':
        out.push_back('/');
        break;
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u': {
        auto read4 = [&](uint32_t& cp) -> bool {
          // pos_ never passes the end, so the subtraction cannot wrap. The cursor moves only once
          // all four digits are good, which keeps the error offset at the first digit.
          if (text_.size() - pos_ < 4) return false;
          cp = 0;
          for (int i = 0; i < 4; ++i) {
            int h = HexValue(text_[pos_ + i]);
            if (h < 0) return false;
            cp = cp * 16 + static_cast<uint32_t>(h);
          }
          pos_ += 4;
          return true;
        };
        uint32_t cp;
        if (!read4(cp)) return Fail("invalid \\u escape");
        if (cp >= 0xD800 && cp < 0xDC00) {
          // A high surrogate needs its low half; a lone half reads as U+FFFD.
          uint32_t low = 0;
          size_t save = pos_;
          if (text_.size() - pos_ >= 6 && text_[pos_] == '\\' && text_[pos_ + 1] == 'u') {
            pos_ += 2;
            if (read4(low) && low >= 0xDC00 && low < 0xE000) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
              pos_ = save;
              cp = 0xFFFD;
            }
          } else {
            cp = 0xFFFD;
          }
        } else if (cp >= 0xDC00 && cp < 0xE000) {
          cp = 0xFFFD;
        }
        base::utf8::Append(out, cp);
        break;
      }
      default:
        // Steps back so that the offset names the escape letter.
        --pos_;
        return Fail("invalid escape in string");
    }
  }
}

base::error JSONReader::ReadNumber(std::string_view& out) {
  SkipSpace();
  size_t start = pos_;
  // Reads past the end give '\0', which matches no part of a number, so the checks below need no
  // bounds tests.
  auto at = [&](size_t i) { return i < text_.size() ? text_[i] : '\0'; };
  if (at(pos_) == '-') ++pos_;
  // A leading zero ends the integer part: from 012 the token is 0, and 12 stays unread.
  if (at(pos_) == '0') {
    ++pos_;
  } else if (IsDigit(at(pos_))) {
    while (IsDigit(at(pos_))) ++pos_;
  } else {
    pos_ = start;
    return Fail("invalid number");
  }
  if (at(pos_) == '.') {
    ++pos_;
    if (!IsDigit(at(pos_))) return Fail("invalid number");
    while (IsDigit(at(pos_))) ++pos_;
  }
  if (at(pos_) == 'e' || at(pos_) == 'E') {
    ++pos_;
    if (at(pos_) == '+' || at(pos_) == '-') ++pos_;
    if (!IsDigit(at(pos_))) return Fail("invalid number");
    while (IsDigit(at(pos_))) ++pos_;
  }
  // The token is a view into the input and lives only as long as that text.
  out = text_.substr(start, pos_ - start);
  return nullptr;
}

base::error JSONReader::ReadLiteral(std::string_view word) {
  SkipSpace();
  // Near the end substr returns fewer bytes, so a cut-off word simply compares unequal.
  if (text_.substr(pos_, word.size()) != word) return Fail("invalid literal");
  pos_ += word.size();
  return nullptr;
}

base::error JSONReader::SkipValue(int depth_left) {
  // Scalars and empty containers need one level, and each enclosing container one more: [1] needs
  // depth_left of at least 2.
  if (depth_left <= 0) return Fail("nesting too deep");
  char c = Peek();
  if (AtEnd()) return Fail("unexpected end of input");
  switch (c) {
    case '"': {
      std::string ignored;
      return ReadString(ignored);
    }
    case 't':
      return ReadLiteral("true");
    case 'f':
      return ReadLiteral("false");
    case 'n':
      return ReadLiteral("null");
    case '[': {
      ++pos_;
      // An empty array is accepted only here. After a comma the loop wants a value, so [1,] fails.
      if (Consume(']')) return nullptr;
      while (true) {
        if (auto err = SkipValue(depth_left - 1)) return err;
        if (Consume(']')) return nullptr;
        if (auto err = Expect(',')) return err;
      }
    }
    case '{': {
      ++pos_;
      if (Consume('}')) return nullptr;
      std::string key;
      while (true) {
        if (auto err = ReadString(key)) return err;
        if (auto err = Expect(':')) return err;
        if (auto err = SkipValue(depth_left - 1)) return err;
        if (Consume('}')) return nullptr;
        if (auto err = Expect(',')) return err;
      }
    }
    default: {
      std::string_view ignored;
      return ReadNumber(ignored);
    }
  }
}

base::error JSONReader::ExpectEnd() {
  if (!AtEnd()) return Fail("unexpected data after the value");
  return nullptr;
}

std::string Snippet(std::string_view s) {
  // The cut backs up over continuation bytes but never below 60, so a long run of them in
  // malformed text still leaves a useful prefix.
  if (s.size() <= 64) return std::string(s);
  // Cut before a character, not inside one.
  size_t n = 64;
  while (n > 60 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return std::string(s.substr(0, n)) + "...";
}

void AppendQuoted(std::string& out, std::string_view s) {
  base::utf8::AppendJSONString(out, s, {.hex_bytes = true});
}

void AppendJSONString(std::string& out, std::string_view s) {
  base::utf8::AppendJSONString(out, s, {.html = true, .short_bf = false});
}

}  // namespace sdk::values::detail
