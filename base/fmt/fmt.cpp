#include "base/fmt/fmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cxxabi.h>

namespace base {
namespace {

struct Directive {
  bool plus = false, minus = false, sharp = false, space = false, zero = false;
  int width = -1;
  int prec = -1;
  char verb = 'v';
};

void appendRune(std::string& out, uint32_t r) {
  if (r < 0x80) {
    out += static_cast<char>(r);
  } else if (r < 0x800) {
    out += static_cast<char>(0xC0 | (r >> 6));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += static_cast<char>(0xE0 | (r >> 12));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (r >> 18));
    out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  }
}

// Decodes one UTF-8 rune at s[i]; returns its length, or 0 for an invalid byte.
size_t decodeRune(std::string_view s, size_t i, uint32_t* r) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    *r = c;
    return 1;
  }
  size_t n;
  uint32_t v;
  uint32_t min;
  if ((c & 0xE0) == 0xC0) {
    n = 2, v = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, v = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, v = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    v = (v << 6) | (cc & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *r = v;
  return n;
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
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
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
  int ndig = static_cast<int>(end - p);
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
  if (sp.prec > ndig) s.append(static_cast<size_t>(sp.prec - ndig), '0');
  s.append(p, end);
  return s;
}

std::string fmtInteger(int64_t i, const Directive& sp, int base, bool upper) {
  bool neg = i < 0;
  uint64_t u = neg ? (~static_cast<uint64_t>(i) + 1) : static_cast<uint64_t>(i);
  return fmtUnsigned(u, neg, sp, base, upper);
}

// Shortest round-trip digits and decimal exponent of a finite, non-negative double:
// value = 0.d1d2d3... * 10^dp.
void shortestDigits(double f, int bits, std::string* digits, int* dp) {
  char buf[64];
  std::to_chars_result res;
  if (bits == 32) {
    res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(f), std::chars_format::scientific);
  } else {
    res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  }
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

std::string fmtE(const std::string& digits, int dp, int prec, bool upper) {
  // prec digits after the point
  std::string s;
  s += digits[0];
  if (prec > 0) {
    s += '.';
    for (int i = 1; i <= prec; ++i) {
      s += static_cast<size_t>(i) < digits.size() ? digits[static_cast<size_t>(i)] : '0';
    }
  }
  int exp = digits == "0" ? 0 : dp - 1;
  s += upper ? 'E' : 'e';
  s += exp < 0 ? '-' : '+';
  int a = std::abs(exp);
  if (a < 10) s += '0';
  s += std::to_string(a);
  return s;
}

std::string fmtF(const std::string& digits, int dp, int prec) {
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
    for (int i = 0; i < prec; ++i) {
      int idx = dp + i;
      s += (idx >= 0 && static_cast<size_t>(idx) < digits.size()) ? digits[static_cast<size_t>(idx)]
                                                                   : '0';
    }
  }
  return s;
}

std::string fmtFloat(double f, int bits, char verb, int prec, const Directive& sp) {
  std::string sign;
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
  char buf[512];
  std::string body;
  switch (verb) {
    case 'f':
    case 'F': {
      auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, prec < 0 ? 6 : prec);
      body.assign(buf, r.ptr);
      break;
    }
    case 'e':
    case 'E': {
      auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, prec < 0 ? 6 : prec);
      body.assign(buf, r.ptr);
      if (verb == 'E') std::transform(body.begin(), body.end(), body.begin(), ::toupper);
      break;
    }
    default: {  // 'g', 'G', 'v'
      std::string digits;
      int dp;
      bool shortest = prec < 0;
      if (shortest) {
        shortestDigits(a, bits, &digits, &dp);
        prec = static_cast<int>(digits.size());
      } else {
        if (prec == 0) prec = 1;
        auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, prec - 1);
        std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
        size_t e = s.find('e');
        for (char c : s.substr(0, e)) {
          if (c != '.') digits += c;
        }
        dp = std::atoi(std::string(s.substr(e + 1)).c_str()) + 1;
        if (a == 0) dp = 1;
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
      }
      int eprec = prec;
      int nd = static_cast<int>(digits.size());
      if (eprec > nd && nd >= dp) eprec = nd;
      if (shortest) eprec = 6;
      int exp = dp - 1;
      if (a == 0) exp = 0;
      if (exp < -4 || exp >= eprec) {
        body = fmtE(digits, dp, std::max(std::min(prec, nd) - 1, 0), verb == 'G');
      } else {
        body = fmtF(digits, dp, std::max(std::min(prec, nd) - dp, 0));
      }
      break;
    }
  }
  return sign + body;
}

std::string demangle(const char* name) {
  int status = 0;
  char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : name;
  std::free(d);
  return out;
}

class Printer {
 public:
  explicit Printer(std::vector<error>* wrapped) : wrapped_(wrapped) {}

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

  void print(const FmtArg& a, const Directive& sp) {
    using K = FmtArg::Kind;
    char verb = sp.verb;
    if (verb == 'T') {
      pad(out_, a.typeName(), sp, false);
      return;
    }
    switch (a.kind()) {
      case K::Nil:
        if (verb == 'v') {
          pad(out_, "<nil>", sp, false);
        } else {
          badVerb(a, sp);
        }
        return;
      case K::Bool:
        if (verb == 'v' || verb == 't') {
          pad(out_, a.boolean() ? "true" : "false", sp, false);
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
          case 'd': pad(out_, num(10, false), sp, true); return;
          case 'x': pad(out_, num(16, false), sp, true); return;
          case 'X': pad(out_, num(16, true), sp, true); return;
          case 'o': pad(out_, num(8, false), sp, true); return;
          case 'b': pad(out_, num(2, false), sp, true); return;
          case 'c':
          case 'q': {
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
            pad(out_, s, sp, false);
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
            pad(out_, fmtFloat(a.floating(), a.bits(), verb, sp.prec, sp), sp, true);
            return;
          default: badVerb(a, sp); return;
        }
      case K::String:
      case K::Error: {
        std::string text;
        std::string_view s;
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
              pad(out_, Quote(s), sp, false);
              return;
            }
            [[fallthrough]];
          case 's': pad(out_, truncate(s, sp.prec), sp, false); return;
          case 'q': pad(out_, Quote(truncate(s, sp.prec)), sp, false); return;
          case 'x':
          case 'X': {
            std::string h;
            const char* digits = verb == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
            for (unsigned char c : s) {
              h += digits[c >> 4];
              h += digits[c & 15];
            }
            pad(out_, h, sp, false);
            return;
          }
          default: badVerb(a, sp); return;
        }
      }
      case K::List: {
        out_ += '[';
        bool first = true;
        for (const auto& e : a.list()) {
          if (!first) out_ += ' ';
          first = false;
          print(e, sp);
        }
        out_ += ']';
        return;
      }
      case K::Map: {
        std::vector<const std::pair<FmtArg, FmtArg>*> entries;
        for (const auto& e : a.map()) entries.push_back(&e);
        std::stable_sort(entries.begin(), entries.end(), [](auto* x, auto* y) {
          return keyLess(x->first, y->first);
        });
        out_ += "map[";
        bool first = true;
        for (auto* e : entries) {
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

  static std::string truncate(std::string_view s, int prec) {
    if (prec < 0) return std::string(s);
    size_t i = 0;
    int n = 0;
    while (i < s.size() && n < prec) {
      uint32_t r;
      size_t len = decodeRune(s, i, &r);
      i += len ? len : 1;
      ++n;
    }
    return std::string(s.substr(0, i));
  }

  void run(std::string_view format, std::span<const FmtArg> args) {
    size_t argi = 0;
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
      size_t start = i;
      while (i < n && format[i] != '%') ++i;
      out_.append(format.data() + start, i - start);
      if (i >= n) break;
      ++i;  // '%'
      Directive sp;
      // flags
      for (; i < n; ++i) {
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
        if (argi < args.size() && args[argi].kind() == FmtArg::Kind::Int) {
          sp.width = static_cast<int>(args[argi].integer());
          if (sp.width < 0) {
            sp.minus = true;
            sp.width = -sp.width;
          }
        } else {
          out_ += "%!(BADWIDTH)";
        }
        ++argi;
      } else {
        int w = 0;
        bool any = false;
        while (i < n && format[i] >= '0' && format[i] <= '9') {
          w = std::min(w * 10 + (format[i] - '0'), 1000000);
          ++i;
          any = true;
        }
        if (any) sp.width = w;
      }
      if (i < n && format[i] == '.') {
        ++i;
        if (i < n && format[i] == '*') {
          ++i;
          if (argi < args.size() && args[argi].kind() == FmtArg::Kind::Int) {
            sp.prec = static_cast<int>(args[argi].integer());
            if (sp.prec < 0) sp.prec = -1;
          } else {
            out_ += "%!(BADPREC)";
          }
          ++argi;
        } else {
          int p = 0;
          while (i < n && format[i] >= '0' && format[i] <= '9') {
            p = std::min(p * 10 + (format[i] - '0'), 1000000);
            ++i;
          }
          sp.prec = p;
        }
      }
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
};

}  // namespace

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

error ErrorfArgs(std::string_view format, std::span<const FmtArg> args) {
  std::vector<error> wrapped;
  std::string text = SprintfCollect(format, args, &wrapped);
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
