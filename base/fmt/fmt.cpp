/*
 * Formats text by Go's verb rules from a format string and a list of tagged arguments.
 * Printer::run copies literal text, parses one directive at a time and hands its argument to
 * print, which picks a converter by kind and verb; the converters build the bare text, and put
 * pads it into the output. Mistakes in a format or its arguments show up in the text as %!
 * markers. The public functions differ in what they give the Printer: a list that collects %w
 * errors, a size limit, or neither.
 */
#include "base/fmt/fmt.h"

#include "base/fmt/bounded.h"
#include "base/utf8/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cxxabi.h>

namespace base {
namespace {

// One parsed directive. A width or precision of -1 means none was given, which differs from 0:
// %.0d prints nothing for a zero, %d prints 0. The defaults amount to a plain %v, used where a
// value is printed without a format.
struct Directive {
  bool plus = false, minus = false, sharp = false, space = false, zero = false;
  int64_t width = -1;
  int64_t prec = -1;
  char verb = 'v';
};

void appendRune(std::string& out, uint32_t r) {
  utf8::Append(out, r);
}

// Decodes one UTF-8 rune at s[i]; returns its length, or 0 for an invalid byte.
size_t decodeRune(std::string_view s, size_t i, uint32_t* r) {
  auto d = utf8::Decode(s, i);
  // A real U+FFFD in the text decodes to the same rune but with a size of 3, so only size 1 marks
  // a bad byte. *r is not written in that case.
  if (d.rune == utf8::kRuneError && d.size == 1) return 0;
  *r = d.rune;
  return d.size;
}

bool isPrint(uint32_t r) {
  if (r < 0x20 || r == 0x7F) return false;
  if (r < 0x7F) return true;
  if (r >= 0x80 && r <= 0xA0) return false;
  if (r == 0xAD) return false;
  if ((r >= 0x2000 && r <= 0x200F) || (r >= 0x2028 && r <= 0x202F) ||
      (r >= 0x205F && r <= 0x206F) || r == 0x3000 || r == 0xFEFF ||
      (r >= 0xFFF9 && r <= 0xFFFB) || (r >= 0xE000 && r <= 0xF8FF) || r == 0xFFFE ||
      r == 0xFFFF || r >= 0xF0000) {
    return false;
  }
  return true;
}

const char kHex[] = "0123456789abcdef";

void quoteRune(std::string& out, uint32_t r, size_t len, std::string_view raw, char quote) {
  if (r == static_cast<uint32_t>(quote) || r == '\\') {
    out += '\\';
    out += static_cast<char>(r);
    return;
  }
  if (isPrint(r)) {
    out.append(raw.data(), len);
    return;
  }
  switch (r) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
    default: break;
  }
  char buf[16];
  if (r < 0x20 || r == 0x7F) {
    snprintf(buf, sizeof buf, "\\x%02x", r);
  } else if (r < 0x10000) {
    snprintf(buf, sizeof buf, "\\u%04x", r);
  } else {
    snprintf(buf, sizeof buf, "\\U%08x", r);
  }
  out += buf;
}

void pad(std::string& out, std::string_view s, const Directive& sp, bool numeric) {
  int64_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Width counts runes, not bytes: continuation bytes (10xxxxxx) are skipped, so a two-byte
    // letter counts once.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
  }
  if (sp.width <= n) {
    out += s;
    return;
  }
  size_t fill = static_cast<size_t>(sp.width - n);
  if (sp.minus) {
    out += s;
    out.append(fill, ' ');
  } else if (sp.zero) {
    // Zero padding goes after the sign of a number.
    if (numeric && !s.empty() && (s[0] == '-' || s[0] == '+' || s[0] == ' ')) {
      // For -5 in width 5, n is 2 and fill is 3: the sign goes out first, then 000, then the 5,
      // giving -0005.
      out += s[0];
      out.append(fill, '0');
      out += s.substr(1);
    } else {
      out.append(fill, '0');
      out += s;
    }
  } else {
    out.append(fill, ' ');
    out += s;
  }
}

std::string fmtUnsigned(uint64_t u, bool neg, const Directive& sp, int base, bool upper) {
  // Go prints nothing for a zero with precision zero.
  if (sp.prec == 0 && u == 0) return "";
  char buf[72];
  char* end = buf + sizeof buf;
  char* p = end;
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  if (u == 0) *--p = '0';
  while (u) {
    *--p = digits[u % static_cast<uint64_t>(base)];
    u /= static_cast<uint64_t>(base);
  }
  std::string s;
  int64_t ndig = end - p;
  if (neg) {
    s += '-';
  } else if (sp.plus) {
    s += '+';
  } else if (sp.space) {
    s += ' ';
  }
  if (sp.sharp) {
    if (base == 16) s += upper ? "0X" : "0x";
    if (base == 8) s += '0';
    if (base == 2) s += "0b";
  }
  // Precision is a least number of digits: 42 with %+.5d has ndig 2, so three zeros follow the
  // sign, giving +00042.
  if (sp.prec > ndig) s.append(static_cast<size_t>(sp.prec - ndig), '0');
  s.append(p, end);
  return s;
}

std::string fmtInteger(int64_t i, const Directive& sp, int base, bool upper) {
  bool neg = i < 0;
  // Negating in unsigned arithmetic keeps INT64_MIN defined, as its magnitude 2^63 does not fit in
  // int64_t.
  uint64_t u = neg ? (~static_cast<uint64_t>(i) + 1) : static_cast<uint64_t>(i);
  return fmtUnsigned(u, neg, sp, base, upper);
}

// Shortest round-trip digits and decimal exponent of a finite, non-negative double:
// value = 0.d1d2d3... * 10^dp.
void shortestDigits(double f, int bits, std::string* digits, int* dp) {
  char buf[64];
  std::to_chars_result res;
  // A 32-bit value is shortened as a float: 0.1f yields 0.1, where the same value as a double
  // would need 0.10000000149011612.
  if (bits == 32) {
    res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(f), std::chars_format::scientific);
  } else {
    res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  }
  // For 1234.5 the text is 1.2345e+03. Dropping the point gives digits 12345, and the exponent
  // plus one gives dp 4, as in 0.12345 * 10^4.
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  size_t e = s.find('e');
  std::string mant(s.substr(0, e));
  int exp = std::atoi(std::string(s.substr(e + 1)).c_str());
  digits->clear();
  for (char c : mant) {
    if (c != '.') *digits += c;
  }
  while (digits->size() > 1 && digits->back() == '0') digits->pop_back();
  *dp = exp + 1;
  if (*digits == "0") *dp = 1;
}

std::string fmtE(const std::string& digits, int dp, int64_t prec, bool upper) {
  // prec digits after the point
  std::string s;
  s += digits[0];
  if (prec > 0) {
    s += '.';
    for (int64_t i = 1; i <= prec; ++i) {
      s += static_cast<size_t>(i) < digits.size() ? digits[static_cast<size_t>(i)] : '0';
    }
  }
  // dp belongs to the form 0.ddd, one place off the d.ddd written here, hence dp - 1. The exponent
  // has a sign and at least two digits: digits 15 with dp -5 and prec 1 gives 1.5e-06.
  int exp = digits == "0" ? 0 : dp - 1;
  s += upper ? 'E' : 'e';
  s += exp < 0 ? '-' : '+';
  int a = std::abs(exp);
  if (a < 10) s += '0';
  s += std::to_string(a);
  return s;
}

std::string fmtF(const std::string& digits, int dp, int64_t prec) {
  std::string s;
  if (dp > 0) {
    for (int i = 0; i < dp; ++i) {
      s += static_cast<size_t>(i) < digits.size() ? digits[static_cast<size_t>(i)] : '0';
    }
  } else {
    s += '0';
  }
  if (prec > 0) {
    s += '.';
    for (int64_t i = 0; i < prec; ++i) {
      // A negative idx stands for a zero between the point and the first digit: digits 12 with dp
      // -3 and prec 5 gives 0.00012.
      int64_t idx = dp + i;
      s += (idx >= 0 && static_cast<size_t>(idx) < digits.size()) ? digits[static_cast<size_t>(idx)]
                                                                   : '0';
    }
  }
  return s;
}

std::string fmtFloat(double f, int bits, char verb, int64_t prec, const Directive& sp) {
  std::string sign;
  // signbit rather than f < 0, so that negative zero keeps its sign. The conversions below work on
  // the absolute value, and the sign is put back at the end.
  if (std::signbit(f) && !std::isnan(f)) {
    sign = "-";
  } else if (sp.plus) {
    sign = "+";
  } else if (sp.space) {
    sign = " ";
  }
  if (std::isnan(f)) return (sp.plus ? "+" : sp.space ? " " : "") + std::string("NaN");
  if (std::isinf(f)) return (sign.empty() || sign == " " ? std::string(sign.empty() ? "+" : " ") : sign) + "Inf";
  double a = std::fabs(f);
  // Precisions reach 10^7: the buffer holds the largest double's 309 integral digits as well.
  auto conv = [&](std::chars_format form, int64_t p) {
    std::string buf(static_cast<size_t>(p) + 400, '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a, form, static_cast<int>(p));
    buf.resize(static_cast<size_t>(r.ptr - buf.data()));
    return buf;
  };
  std::string body;
  switch (verb) {
    case 'f':
    case 'F': {
      body = conv(std::chars_format::fixed, prec < 0 ? 6 : prec);
      break;
    }
    case 'e':
    case 'E': {
      body = conv(std::chars_format::scientific, prec < 0 ? 6 : prec);
      if (verb == 'E') std::transform(body.begin(), body.end(), body.begin(), ::toupper);
      break;
    }
    default: {  // 'g', 'G', 'v'
      std::string digits;
      int dp;
      bool shortest = prec < 0;
      if (shortest) {
        shortestDigits(a, bits, &digits, &dp);
        prec = static_cast<int64_t>(digits.size());
      } else {
        if (prec == 0) prec = 1;
        // Rounds to prec significant digits first and takes the exponent from the result, since
        // rounding can carry: 9.999 with %.3g becomes 1.00e+01, so digits 1 and dp 2, printed as
        // 10.
        std::string conv_buf = conv(std::chars_format::scientific, prec - 1);
        std::string_view s(conv_buf);
        size_t e = s.find('e');
        for (char c : s.substr(0, e)) {
          if (c != '.') digits += c;
        }
        dp = std::atoi(std::string(s.substr(e + 1)).c_str()) + 1;
        if (a == 0) dp = 1;
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
      }
      // eprec is the exponent at which the layout changes from plain to scientific. For shortest
      // output it is 6: 123456 has exp 5 and stays plain, 1000000 has exp 6 and becomes 1e+06.
      // Otherwise it is the precision, lowered to nd when the digits already cover the integral
      // part.
      int64_t eprec = prec;
      int64_t nd = static_cast<int64_t>(digits.size());
      if (eprec > nd && nd >= dp) eprec = nd;
      if (shortest) eprec = 6;
      int exp = dp - 1;
      if (a == 0) exp = 0;
      if (exp < -4 || exp >= eprec) {
        body = fmtE(digits, dp, std::max<int64_t>(std::min(prec, nd) - 1, 0), verb == 'G');
      } else {
        body = fmtF(digits, dp, std::max<int64_t>(std::min(prec, nd) - dp, 0));
      }
      break;
    }
  }
  return sign + body;
}

std::string demangle(const char* name) {
  int status = 0;
  // Given no buffer, __cxa_demangle allocates with malloc, so the result is copied and then freed.
  // A name it cannot read is returned as it stands.
  char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : name;
  std::free(d);
  return out;
}

// Go's caps on widths and precisions: a larger '*' argument is bad, a longer literal number
// ends the directive (the rest of the format is taken as its number).
constexpr int64_t kMaxWidth = 1'000'000;

bool tooLarge(int64_t x) { return x > kMaxWidth || x < -kMaxWidth; }

// The size is tested before a further digit is added, so a literal can reach 10000009 and num
// cannot overflow. One digit more moves i to the end of the format, where run finds no verb.
// Without digits the flag is false and i stays put.
std::pair<int64_t, bool> parseNum(std::string_view s, size_t& i) {
  int64_t num = 0;
  bool any = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (tooLarge(num)) {
      i = s.size();
      return {0, false};
    }
    num = num * 10 + (s[i] - '0');
    any = true;
  }
  return {num, any};
}

// The argument is used up even when its kind or size is wrong, so the verb still takes the one
// after it: %*d with a string and 7 gives %!(BADWIDTH)7.
std::pair<int64_t, bool> intFromArg(std::span<const FmtArg> args, size_t& argi) {
  if (argi >= args.size()) return {0, false};
  const FmtArg& a = args[argi++];
  int64_t num = 0;
  if (a.kind() == FmtArg::Kind::Int) {
    num = a.integer();
  } else if (a.kind() == FmtArg::Kind::Uint && a.uinteger() <= uint64_t(INT64_MAX)) {
    num = static_cast<int64_t>(a.uinteger());
  } else {
    return {0, false};
  }
  if (tooLarge(num)) return {0, false};
  return {num, true};
}

// Holds the text and state of one run. wrapped_ is borrowed from the caller and may be null. over_
// stays set once raised, because a dropped piece can leave out_ within the limit although the text
// is incomplete.
class Printer {
 public:
  explicit Printer(std::vector<error>* wrapped, size_t limit = SIZE_MAX)
      : wrapped_(wrapped), limit_(limit) {}

  // Past the limit the rest is skipped: one directive adds at most its argument and a
  // width, so the text never grows far beyond it.
  bool over() {
    if (out_.size() > limit_) over_ = true;
    return over_;
  }

  // A formatted argument, padded; past the limit it is dropped before it is copied in.
  void put(std::string_view s, const Directive& sp, bool numeric) {
    // Estimates the growth before any padding is built, so a huge width costs nothing past the
    // limit. The min keeps the subtraction from wrapping: limit 10 with 8 bytes written leaves 2,
    // so a 3-byte piece is dropped.
    size_t n = std::max<size_t>(s.size(), sp.width > 0 ? size_t(sp.width) : 0);
    if (n > limit_ - std::min(limit_, out_.size())) {
      over_ = true;
      return;
    }
    pad(out_, s, sp, numeric);
  }

  // Writes %!verb(type=value). The value is printed with a fresh default directive, and since
  // print accepts v for every kind, this cannot lead back here.
  void badVerb(const FmtArg& a, const Directive& sp) {
    out_ += "%!";
    out_ += sp.verb;
    out_ += '(';
    if (a.kind() == FmtArg::Kind::Nil) {
      out_ += "<nil>";
    } else {
      out_ += a.typeName();
      out_ += '=';
      Directive v;
      print(a, v);
    }
    out_ += ')';
  }

  // Lists and maps pass the same directive on to each element, so flags, width and bad-verb
  // markers apply inside the brackets: %03d on a list of 1 and 2 gives [001 002].
  void print(const FmtArg& a, const Directive& sp) {
    using K = FmtArg::Kind;
    char verb = sp.verb;
    if (verb == 'T') {
      put(a.typeName(), sp, false);
      return;
    }
    switch (a.kind()) {
      case K::Nil:
        if (verb == 'v') {
          put("<nil>", sp, false);
        } else {
          badVerb(a, sp);
        }
        return;
      case K::Bool:
        if (verb == 'v' || verb == 't') {
          put(a.boolean() ? "true" : "false", sp, false);
        } else {
          badVerb(a, sp);
        }
        return;
      case K::Int:
      case K::Uint: {
        bool isInt = a.kind() == K::Int;
        auto num = [&](int base, bool upper) {
          return isInt ? fmtInteger(a.integer(), sp, base, upper)
                       : fmtUnsigned(a.uinteger(), false, sp, base, upper);
        };
        switch (verb) {
          case 'v':
          case 'd': put(num(10, false), sp, true); return;
          case 'x': put(num(16, false), sp, true); return;
          case 'X': put(num(16, true), sp, true); return;
          case 'o': put(num(8, false), sp, true); return;
          case 'b': put(num(2, false), sp, true); return;
          case 'c':
          case 'q': {
            // A negative integer wraps to a huge unsigned value, so the next test catches it along
            // with surrogates and values past 10FFFF; all of them print as U+FFFD.
            uint64_t r = isInt ? static_cast<uint64_t>(a.integer()) : a.uinteger();
            if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) r = 0xFFFD;
            std::string s;
            appendRune(s, static_cast<uint32_t>(r));
            if (verb == 'q') {
              std::string q = "'";
              quoteRune(q, static_cast<uint32_t>(r), s.size(), s, '\'');
              q += '\'';
              s = q;
            }
            put(s, sp, false);
            return;
          }
          default: badVerb(a, sp); return;
        }
      }
      case K::Float:
        switch (verb) {
          case 'v':
          case 'g':
          case 'G':
          case 'e':
          case 'E':
          case 'f':
          case 'F':
            put(fmtFloat(a.floating(), a.bits(), verb, sp.prec, sp), sp, true);
            return;
          default: badVerb(a, sp); return;
        }
      case K::String:
      case K::Error: {
        std::string text;
        std::string_view s;
        // An error's text is made on the spot and has to live in text, as s is only a view of it.
        if (a.kind() == K::Error) {
          text = a.err()->Text();
          s = text;
        } else {
          s = a.str();
        }
        switch (verb) {
          case 'w':
          case 'v':
            if (sp.sharp && a.kind() == K::String) {
              put(Quote(s), sp, false);
              return;
            }
            [[fallthrough]];
          case 's': put(truncate(s, sp.prec), sp, false); return;
          case 'q': put(Quote(truncate(s, sp.prec)), sp, false); return;
          case 'x':
          case 'X': {
            std::string h;
            const char* digits = verb == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
            for (unsigned char c : s) {
              h += digits[c >> 4];
              h += digits[c & 15];
            }
            put(h, sp, false);
            return;
          }
          default: badVerb(a, sp); return;
        }
      }
      case K::List: {
        out_ += '[';
        bool first = true;
        for (const auto& e : a.list()) {
          if (over()) return;
          if (!first) out_ += ' ';
          first = false;
          print(e, sp);
        }
        out_ += ']';
        return;
      }
      case K::Map: {
        // Sorts pointers, so no entry is copied and the argument keeps its own order. The stable
        // sort leaves keys that keyLess cannot tell apart in the order they came.
        std::vector<const std::pair<FmtArg, FmtArg>*> entries;
        for (const auto& e : a.map()) entries.push_back(&e);
        std::stable_sort(entries.begin(), entries.end(), [](auto* x, auto* y) {
          return keyLess(x->first, y->first);
        });
        out_ += "map[";
        bool first = true;
        for (auto* e : entries) {
          if (over()) return;
          if (!first) out_ += ' ';
          first = false;
          print(e->first, sp);
          out_ += ':';
          print(e->second, sp);
        }
        out_ += ']';
        return;
      }
    }
  }

  static bool keyLess(const FmtArg& x, const FmtArg& y) {
    using K = FmtArg::Kind;
    if (x.kind() != y.kind()) return x.kind() < y.kind();
    switch (x.kind()) {
      case K::Int: return x.integer() < y.integer();
      case K::Uint: return x.uinteger() < y.uinteger();
      case K::Float: return x.floating() < y.floating();
      case K::Bool: return !x.boolean() && y.boolean();
      case K::String: return x.str() < y.str();
      default: return false;
    }
  }

  static std::string_view truncate(std::string_view s, int64_t prec) {
    if (prec < 0) return s;
    size_t i = 0;
    int64_t n = 0;
    while (i < s.size() && n < prec) {
      uint32_t r;
      size_t len = decodeRune(s, i, &r);
      // Precision counts runes, an invalid byte counting as one, so the cut does not split a
      // character.
      i += len ? len : 1;
      ++n;
    }
    return s.substr(0, i);
  }

  void run(std::string_view format, std::span<const FmtArg> args) {
    size_t argi = 0;
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
      if (over()) return;
      size_t start = i;
      while (i < n && format[i] != '%') ++i;
      if (i - start > limit_ - std::min(limit_, out_.size())) {
        over_ = true;
        return;
      }
      out_.append(format.data() + start, i - start);
      if (i >= n) break;
      ++i;  // '%'
      Directive sp;
      // flags
      for (; i < n; ++i) {
        // Flags may come in any order and repeat. A leading 0 is taken here, so %05d means zero
        // padding with width 5.
        char c = format[i];
        if (c == '+') sp.plus = true;
        else if (c == '-') sp.minus = true;
        else if (c == '#') sp.sharp = true;
        else if (c == ' ') sp.space = true;
        else if (c == '0') sp.zero = true;
        else break;
      }
      // width
      if (i < n && format[i] == '*') {
        ++i;
        auto [w, ok] = intFromArg(args, argi);
        if (ok) {
          sp.width = w;
          // A negative width argument means left-justify. intFromArg has already limited its size,
          // so the negation cannot overflow.
          if (sp.width < 0) {
            sp.minus = true;
            sp.width = -sp.width;
          }
        } else {
          out_ += "%!(BADWIDTH)";
        }
      } else {
        auto [w, ok] = parseNum(format, i);
        if (ok) sp.width = w;
      }
      if (i + 1 < n && format[i] == '.') {
        ++i;
        if (format[i] == '*') {
          ++i;
          auto [p, ok] = intFromArg(args, argi);
          if (ok && p >= 0) {
            sp.prec = p;
          } else {
            out_ += "%!(BADPREC)";
          }
        } else {
          auto [p, ok] = parseNum(format, i);
          sp.prec = ok ? p : 0;
        }
      }
      // Left-justified text is filled on the right, where zeros would change the number.
      if (sp.minus) sp.zero = false;
      if (i >= n) {
        out_ += "%!(NOVERB)";
        break;
      }
      sp.verb = format[i++];
      if (sp.verb == '%') {
        out_ += '%';
        continue;
      }
      if (argi >= args.size()) {
        out_ += "%!";
        out_ += sp.verb;
        out_ += "(MISSING)";
        continue;
      }
      const FmtArg& a = args[argi++];
      if (sp.verb == 'w') {
        if (a.kind() == FmtArg::Kind::Error) {
          // The error is kept as well as printed, so that ErrorfArgs can make it reachable beneath
          // the new text. Without a list only its text remains.
          if (wrapped_) wrapped_->push_back(a.err());
          print(a, sp);
        } else if (wrapped_ == nullptr) {
          badVerb(a, sp);
        } else {
          badVerb(a, sp);
        }
        continue;
      }
      if (sp.plus && sp.verb == 'v') sp.plus = false;  // %+v prints as %v for our types
      print(a, sp);
    }
    if (argi < args.size()) {
      out_ += "%!(EXTRA ";
      for (size_t k = argi; k < args.size(); ++k) {
        if (over()) return;
        if (k > argi) out_ += ", ";
        out_ += args[k].typeName();
        out_ += '=';
        Directive v;
        print(args[k], v);
      }
      out_ += ')';
    }
  }

  std::string take() { return std::move(out_); }

 private:
  std::string out_;
  std::vector<error>* wrapped_;
  size_t limit_;
  bool over_ = false;
};

}  // namespace

FmtArg::FmtArg(const FmtArg&) = default;
FmtArg::FmtArg(FmtArg&&) noexcept = default;
FmtArg& FmtArg::operator=(const FmtArg&) = default;
FmtArg& FmtArg::operator=(FmtArg&&) noexcept = default;
FmtArg::~FmtArg() = default;

std::string FmtArg::typeName() const {
  if (custom_type_) return demangle(custom_type_);
  switch (kind_) {
    case Kind::Nil: return "<nil>";
    case Kind::List: return std::string("[]") + (elem_type_ ? elem_type_ : "interface {}");
    case Kind::Map:
      return std::string("map[") + (key_type_ ? key_type_ : "interface {}") + "]" +
             (elem_type_ ? elem_type_ : "interface {}");
    default: return type_ ? type_ : "interface {}";
  }
}

std::string SprintfArgs(std::string_view format, std::span<const FmtArg> args) {
  Printer p(nullptr);
  p.run(format, args);
  return p.take();
}

std::string SprintfCollect(std::string_view format, std::span<const FmtArg> args,
                           std::vector<error>* wrapped) {
  Printer p(wrapped);
  p.run(format, args);
  return p.take();
}

std::optional<std::string> SprintfBounded(std::string_view format, std::span<const FmtArg> args,
                                          size_t max_bytes) {
  Printer p(nullptr, max_bytes);
  p.run(format, args);
  // Asks over() once more, because a marker or closing bracket may have passed the limit after the
  // last check in run. A text of exactly max_bytes is still returned; a longer one is dropped
  // whole, not cut.
  if (p.over()) return std::nullopt;
  return p.take();
}

error ErrorfArgs(std::string_view format, std::span<const FmtArg> args) {
  std::vector<error> wrapped;
  std::string text = SprintfCollect(format, args, &wrapped);
  // Without %w the result is a plain error that has only its identity. Otherwise the collected
  // errors become its causes, in the order of their verbs, for Is and As to find.
  if (wrapped.empty()) return New(std::move(text));
  return Wrap(std::move(text), std::move(wrapped));
}

std::string FormatValue(const FmtArg& v) {
  Printer p(nullptr);
  Directive sp;
  p.print(v, sp);
  return p.take();
}

std::string FormatFloatV(double f, int bits) {
  Directive sp;
  return fmtFloat(f, bits, 'g', -1, sp);
}

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (size_t i = 0; i < s.size();) {
    uint32_t r;
    size_t len = decodeRune(s, i, &r);
    // An invalid byte is written as \x with its own value, which keeps it apart from a real
    // U+FFFD; that one is printable and is copied as it is.
    if (len == 0) {
      out += "\\x";
      out += kHex[static_cast<unsigned char>(s[i]) >> 4];
      out += kHex[static_cast<unsigned char>(s[i]) & 15];
      ++i;
      continue;
    }
    quoteRune(out, r, len, s.substr(i, len), '"');
    i += len;
  }
  out += '"';
  return out;
}

}  // namespace base
