// Syntax checking, compacting, indenting and string escaping, with Go's texts and forms.
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/json/blocks.h"
#include "base/json/internal.h"

namespace base::json {
namespace detail {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool isShortEscape(unsigned char c) {
  switch (c) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      return true;
    default:
      return false;
  }
}
bool isHex(unsigned char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// An iterative checker (no recursion, so nesting depth costs no stack).
class Checker {
 public:
  Checker(std::string_view data, std::vector<StringSpan>* long_strings)
      : s_(reinterpret_cast<const unsigned char*>(data.data())),
        n_(data.size()),
        long_strings_(long_strings) {}

  error Run() {
    bool want_value = true;
    for (;;) {
      if (want_value) {
        skipSpace();
        if (i_ >= n_) return eof();
        unsigned char c = s_[i_];
        if (c == '{' || c == '[') {
          stack_.push_back(char(c));
          if (stack_.size() > size_t(kMaxDepth)) return fail(c, "exceeded max depth");
          ++i_;
          skipSpace();
          if (i_ >= n_) return eof();
          if (c == '{') {
            if (s_[i_] == '}') {
              ++i_;
              stack_.pop_back();
              want_value = false;
              continue;
            }
            if (auto err = objectKey()) return err;
            continue;  // want a value after the key
          }
          if (s_[i_] == ']') {
            ++i_;
            stack_.pop_back();
            want_value = false;
          }
          continue;
        }
        if (c == '"') {
          if (auto err = string()) return err;
        } else if (c == '-' || isDigit(c)) {
          if (auto err = number()) return err;
        } else if (c == 't') {
          if (auto err = literal("true")) return err;
        } else if (c == 'f') {
          if (auto err = literal("false")) return err;
        } else if (c == 'n') {
          if (auto err = literal("null")) return err;
        } else {
          return fail(c, "looking for beginning of value");
        }
        want_value = false;
        continue;
      }
      skipSpace();
      if (stack_.empty()) {
        if (i_ < n_) return fail(s_[i_], "after top-level value");
        return nullptr;
      }
      if (i_ >= n_) return eof();
      unsigned char c = s_[i_];
      if (stack_.back() == '{') {
        if (c == ',') {
          ++i_;
          skipSpace();
          if (i_ >= n_) return eof();
          if (auto err = objectKey()) return err;
          want_value = true;
        } else if (c == '}') {
          ++i_;
          stack_.pop_back();
        } else {
          return fail(c, "after object key:value pair");
        }
      } else {
        if (c == ',') {
          ++i_;
          want_value = true;
        } else if (c == ']') {
          ++i_;
          stack_.pop_back();
        } else {
          return fail(c, "after array element");
        }
      }
    }
  }

 private:
  void skipSpace() {
    while (i_ < n_ && isSpace(s_[i_])) ++i_;
  }
  // At end of input inside a number or literal Go's scanner sees a blank.
  unsigned char peek() const { return i_ < n_ ? s_[i_] : ' '; }

  error objectKey() {
    if (s_[i_] != '"') return fail(s_[i_], "looking for beginning of object key string");
    if (auto err = string()) return err;
    skipSpace();
    if (i_ >= n_) return eof();
    if (s_[i_] != ':') return fail(s_[i_], "after object key");
    ++i_;
    return nullptr;
  }

  error string() {
    const size_t start = ++i_;
    auto closed = [&]() -> error {  // i_ past the closing quote
      if (long_strings_ && i_ - 1 - start >= kLongString) {
        long_strings_->push_back({start, i_ - 1});
      }
      return nullptr;
    };
    // Where the chunks may go on: past the first bytes, which end most strings (a chunk costs more
    // than a short string's own bytes).
    size_t resume = i_ + blocks::kChunk;
    for (;;) {
#if defined(__SSE2__)
      if (i_ >= resume && chunks(resume)) return closed();
#endif
      i_ = blocks::Find<blocks::kControl>(reinterpret_cast<const char*>(s_), i_, n_);
      if (i_ >= n_) return eof();
      unsigned char c = s_[i_];
      if (c == '"') {
        ++i_;
        return closed();
      }
      if (c < 0x20) return fail(c, "in string literal");
      ++i_;  // backslash
      if (i_ >= n_) return eof();
      unsigned char e = s_[i_];
      if (e == 'u') {
        ++i_;
        for (int k = 0; k < 4; ++k) {
          if (i_ >= n_) return eof();
          if (!isHex(s_[i_])) return fail(s_[i_], "in \\u hexadecimal character escape");
          ++i_;
        }
      } else if (isShortEscape(e)) {
        ++i_;
      } else {
        return fail(e, "in string escape code");
      }
    }
  }

#if defined(__SSE2__)
  // Steps over a string's plain bytes and short escapes from i_ (not inside an escape) 64 at a
  // time, with no branch per escape: true at its end, i_ past the closing quote. False where
  // the byte loop goes on, at i_: a chunk with anything else before the end (a control
  // character, a \u or bad escape, backslashes in a row), which the chunks resume past, or the
  // last bytes of the text.
  bool chunks(size_t& resume) {
    const char* s = reinterpret_cast<const char*>(s_);
    while (i_ + blocks::kChunk < n_) {
      const blocks::Chunk c = blocks::Masks(s + i_);
      const uint64_t letters = c.backslash << 1;
      const uint64_t quotes = c.quote & ~letters;
      const uint64_t before = quotes ? (quotes & (0 - quotes)) - 1 : ~uint64_t(0);
      if (((c.control | (c.backslash & letters) | (letters & ~c.letter)) & before) != 0) {
        resume = i_ + blocks::kChunk;
        return false;
      }
      if (quotes) {
        i_ += static_cast<size_t>(__builtin_ctzll(quotes)) + 1;
        return true;
      }
      i_ += blocks::kChunk;
      if ((c.backslash >> 63) != 0) {  // its letter opens the next chunk
        if (!isShortEscape(s_[i_])) {
          resume = --i_ + 2;
          return false;
        }
        ++i_;
      }
    }
    resume = n_;
    return false;
  }
#endif

  error number() {
    if (s_[i_] == '-') {
      ++i_;
      if (!isDigit(peek())) return fail(peek(), "in numeric literal");
    }
    if (s_[i_] == '0') {
      ++i_;
    } else {
      while (i_ < n_ && isDigit(s_[i_])) ++i_;
    }
    if (i_ < n_ && s_[i_] == '.') {
      ++i_;
      if (!isDigit(peek())) return fail(peek(), "after decimal point in numeric literal");
      while (i_ < n_ && isDigit(s_[i_])) ++i_;
    }
    if (i_ < n_ && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < n_ && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!isDigit(peek())) return fail(peek(), "in exponent of numeric literal");
      while (i_ < n_ && isDigit(s_[i_])) ++i_;
    }
    return nullptr;
  }

  error literal(std::string_view word) {
    ++i_;
    for (size_t k = 1; k < word.size(); ++k) {
      unsigned char c = peek();
      if (c != word[k]) {
        std::string ctx = "in literal ";
        ctx += word;
        ctx += " (expecting ";
        ctx += quoteChar(word[k]);
        ctx += ")";
        return fail(c, ctx);
      }
      ++i_;
    }
    return nullptr;
  }

  error fail(unsigned char c, std::string_view context) {
    std::string msg = "invalid character " + quoteChar(c) + " ";
    msg += context;
    return std::make_shared<SyntaxError>(std::move(msg), int64_t(i_ + 1));
  }
  error eof() {
    return std::make_shared<SyntaxError>("unexpected end of JSON input", int64_t(n_));
  }

  const unsigned char* s_;
  size_t n_;
  size_t i_ = 0;
  std::vector<char> stack_;
  std::vector<StringSpan>* long_strings_;
};

// A line break with its prefix and indentation: cut from one text that grows with the depth,
// one append per line (a large tree has a line per member).
class LineBreaks {
 public:
  LineBreaks(std::string_view prefix, std::string_view indent) : indent_(indent) {
    text_ += '\n';
    text_ += prefix;
    base_ = text_.size();
  }
  void Append(std::string& out, int depth) {
    const size_t need = base_ + static_cast<size_t>(depth) * indent_.size();
    while (text_.size() < need) text_ += indent_;
    out.append(text_.data(), need);
  }

 private:
  std::string_view indent_;
  std::string text_;
  size_t base_ = 0;
};

bool endsLiteral(unsigned char c) {
  switch (c) {
    case '"':
    case '{':
    case '}':
    case '[':
    case ']':
    case ',':
    case ':':
      return true;
    default:
      return isSpace(c);
  }
}

}  // namespace

std::string quoteChar(unsigned char c) {
  if (c == '\'') return "'\\''";
  if (c == '"') return "'\"'";
  std::string s = "'";
  switch (c) {
    case '\a':
      s += "\\a";
      break;
    case '\b':
      s += "\\b";
      break;
    case '\f':
      s += "\\f";
      break;
    case '\n':
      s += "\\n";
      break;
    case '\r':
      s += "\\r";
      break;
    case '\t':
      s += "\\t";
      break;
    case '\v':
      s += "\\v";
      break;
    case '\\':
      s += "\\\\";
      break;
    default:
      if (c < 0x20 || c == 0x7F) {
        s += "\\x";
        s += kHex[c >> 4];
        s += kHex[c & 15];
      } else if (c >= 0x80) {
        // Go quotes the byte as the rune of the same number.
        if (c < 0xA0) {
          s += "\\u00";
          s += kHex[c >> 4];
          s += kHex[c & 15];
        } else {
          utf8::Append(s, c);
        }
      } else {
        s += char(c);
      }
  }
  s += "'";
  return s;
}

thread_local constinit Passes tPasses;

error checkValid(std::string_view data, std::vector<StringSpan>* long_strings) {
  ++tPasses.scans;
  return Checker(data, long_strings).Run();
}

bool appendFloat(std::string& out, double f, int bits) {
  if (!std::isfinite(f)) return false;
  double abs = std::fabs(f);
  bool exp = false;
  if (abs != 0) {
    if (bits == 64) {
      exp = abs < 1e-6 || abs >= 1e21;
    } else {
      float a = float(abs);
      exp = a < 1e-6f || a >= 1e21f;
    }
  }
  // The shortest digits that read back the same, in exponent form.
  char buf[64];
  auto fmt = std::chars_format::scientific;
  auto r = bits == 32 ? std::to_chars(buf, buf + sizeof buf, float(f), fmt)
                      : std::to_chars(buf, buf + sizeof buf, f, fmt);
  std::string_view sci(buf, size_t(r.ptr - buf));
  if (exp) {
    // Go writes e-07 as e-7.
    size_t n = sci.size();
    if (n >= 4 && sci[n - 4] == 'e' && sci[n - 3] == '-' && sci[n - 2] == '0') {
      out.append(sci.substr(0, n - 2));
      out += sci[n - 1];
    } else {
      out.append(sci);
    }
    return true;
  }
  // Plain decimal from those digits (to_chars' fixed form would print every exact digit).
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int x = 0;
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), x);
  const int nd = int(digits.size());
  if (x >= 0) {
    if (nd <= x + 1) {
      out += digits;
      out.append(size_t(x + 1 - nd), '0');
    } else {
      out.append(digits, 0, size_t(x + 1));
      out += '.';
      out.append(digits, size_t(x + 1), std::string::npos);
    }
  } else {
    out += "0.";
    out.append(size_t(-x - 1), '0');
    out += digits;
  }
  return true;
}

void appendCompact(std::string& out, std::string_view data, bool escape) {
  const size_t n = data.size();
  size_t i = 0;
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(data[i]);
    if (isSpace(c)) {
      ++i;
      continue;
    }
    if (c != '"') {
      out += char(c);
      ++i;
      continue;
    }
    // A string: copied as it is, with the optional escapes.
    size_t start = i++;
    while (i < n) {
      unsigned char d = static_cast<unsigned char>(data[i]);
      if (d == '\\') {
        i += 2;
        continue;
      }
      if (d == '"') {
        ++i;
        break;
      }
      if (escape && (d == '<' || d == '>' || d == '&')) {
        out.append(data.data() + start, i - start);
        out += "\\u00";
        out += kHex[d >> 4];
        out += kHex[d & 15];
        start = ++i;
        continue;
      }
      if (escape && d == 0xE2 && i + 2 < n && static_cast<unsigned char>(data[i + 1]) == 0x80 &&
          (static_cast<unsigned char>(data[i + 2]) & ~1) == 0xA8) {
        out.append(data.data() + start, i - start);
        out += (static_cast<unsigned char>(data[i + 2]) == 0xA8) ? "\\u2028" : "\\u2029";
        i += 3;
        start = i;
        continue;
      }
      ++i;
    }
    out.append(data.data() + start, i - start);
  }
}

void appendIndent(std::string& out, std::string_view data, std::string_view prefix,
                  std::string_view indent) {
  LineBreaks breaks(prefix, indent);
  // Room for a deep tree's indentation, since growing a large text copies it (the untouched
  // part of a large block is address space, not memory).
  out.reserve(out.size() + data.size() * 3 + 64);
  bool need_indent = false;
  int depth = 0;
  const size_t n = data.size();
  for (size_t i = 0; i < n; ++i) {
    char c = data[i];
    if (isSpace(static_cast<unsigned char>(c))) continue;
    if (need_indent && c != '}' && c != ']') {
      need_indent = false;
      ++depth;
      breaks.Append(out, depth);
    }
    switch (c) {
      case '"': {
        size_t start = i++;
        for (;;) {
          i = blocks::Find<blocks::kQuoteOrBackslash>(data.data(), i, n);
          if (i >= n || data[i] == '"') break;
          i += 2;
        }
        out.append(data.data() + start, std::min(i + 1, n) - start);
        break;
      }
      case '{':
      case '[':
        need_indent = true;
        out += c;
        break;
      case ',':
        out += c;
        breaks.Append(out, depth);
        break;
      case ':':
        out += ": ";
        break;
      case '}':
      case ']':
        if (need_indent) {
          need_indent = false;  // empty: stays on one line
        } else {
          --depth;
          breaks.Append(out, depth);
        }
        out += c;
        break;
      default: {
        // A number or literal: its characters at once.
        size_t start = i;
        while (i + 1 < n && !endsLiteral(static_cast<unsigned char>(data[i + 1]))) ++i;
        out.append(data.data() + start, i + 1 - start);
      }
    }
  }
}

}  // namespace detail

Passes PassesOnThisThread() {
  return detail::tPasses;
}

bool Valid(std::string_view data) {
  return detail::checkValid(data) == nullptr;
}

error CheckValid(std::string_view data) {
  return detail::checkValid(data);
}

Result<std::string> Compact(std::string_view data) {
  if (auto err = detail::checkValid(data)) return {"", err};
  std::string out;
  out.reserve(data.size());
  detail::appendCompact(out, data, false);
  return {std::move(out), nullptr};
}

Result<std::string> Indent(std::string_view data, std::string_view prefix,
                           std::string_view indent) {
  if (auto err = detail::checkValid(data)) return {"", err};
  std::string out;
  detail::appendIndent(out, data, prefix, indent);
  return {std::move(out), nullptr};
}

}  // namespace base::json
