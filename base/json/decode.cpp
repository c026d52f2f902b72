// Decoding: JSON text (checked whole beforehand) into values, driven by the type tables.
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/json/blocks.h"
#include "base/json/internal.h"

namespace base::json::detail {
namespace {

// What a short escape's letter stands for (the text is checked: no other letter follows a
// backslash).
constexpr std::array<char, 256> kUnescaped = [] {
  std::array<char, 256> t{};
  t['"'] = '"';
  t['\\'] = '\\';
  t['/'] = '/';
  t['b'] = '\b';
  t['f'] = '\f';
  t['n'] = '\n';
  t['r'] = '\r';
  t['t'] = '\t';
  return t;
}();

// Typed values recurse; this bounds the stack they may take (untyped parts never recurse).
constexpr ptrdiff_t kStackBudget = 1 << 20;

bool asciiEqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

int hexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Where the outermost decoder of this thread began, while one runs.
thread_local const char* tOutermostBase = nullptr;

// The value a hook of this thread was handed, while it runs: checked with the input it is part
// of, so that a hook decoding it again (a twin record, a fallback) does not scan it again (a rule
// tree's answer is megabytes).
thread_local std::string_view tHookValue;

class Decoder {
 public:
  explicit Decoder(std::string_view data, const std::vector<StringSpan>* long_strings = nullptr)
      : s_(data.data()), n_(data.size()), long_strings_(long_strings) {}

  error Run(const TypeInfo& t, void* out) {
    // A decoder entered from a hook of another (a record that decodes its nested values itself)
    // shares the outermost one's budget, so that such recursion is bounded too.
    struct Outermost {
      bool set = tOutermostBase == nullptr;
      explicit Outermost(const char* here) {
        if (set) tOutermostBase = here;
      }
      ~Outermost() {
        if (set) tOutermostBase = nullptr;
      }
    } guard(reinterpret_cast<const char*>(__builtin_frame_address(0)));
    base_ = tOutermostBase;
    skipSpace();
    value(t, out, 0, nullptr);
    if (fatal_) return fatal_;
    return saved_;
  }

 private:
  void skipSpace() {
    while (i_ < n_) {
      char c = s_[i_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++i_;
    }
  }

  // The position of the first byte from at that ends a plain run inside a string: the closing
  // quote, a backslash, non-ASCII. The input is checked, so every string ends with a quote
  // before the end of the data.
  size_t plainEnd(size_t at) const { return blocks::Find<blocks::kHigh>(s_, at, n_); }

  // The closing quote of the string whose contents start at at.
  size_t closingQuote(size_t at) const {
    for (;;) {
      at = blocks::Find<blocks::kQuoteOrBackslash>(s_, at, n_);
      if (s_[at] == '"') return at;
      at += 2;
    }
  }

  void skipString() { i_ = closingQuote(i_ + 1) + 1; }

  // The closing quote of the string whose contents start at start, from the check's spans when
  // it is long; the search for it starts at from.
  size_t stringEnd(size_t start, size_t from) {
    if (long_strings_) {
      const std::vector<StringSpan>& spans = *long_strings_;
      while (next_span_ < spans.size() && spans[next_span_].start < start) ++next_span_;
      if (next_span_ < spans.size() && spans[next_span_].start == start) {
        return spans[next_span_].end;
      }
    }
    return closingQuote(from);
  }

  void skipValue() {
    char c = s_[i_];
    if (c == '"') {
      skipString();
    } else if (c == '{' || c == '[') {
      int depth = 0;
      for (;;) {
        c = s_[i_];
        if (c == '"') {
          skipString();
          continue;
        }
        ++i_;
        if (c == '{' || c == '[') {
          ++depth;
        } else if (c == '}' || c == ']') {
          if (--depth == 0) return;
        }
      }
    } else if (c == 't' || c == 'n') {
      i_ += 4;
    } else if (c == 'f') {
      i_ += 5;
    } else {
      while (i_ < n_ && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '-' ||
                         s_[i_] == '+' || s_[i_] == '.' || s_[i_] == 'e' || s_[i_] == 'E')) {
        ++i_;
      }
    }
  }

  std::string_view captureValue() {
    size_t start = i_;
    skipValue();
    return {s_ + start, i_ - start};
  }

  std::string_view numberToken() {
    size_t start = i_;
    while (i_ < n_ && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '-' ||
                       s_[i_] == '+' || s_[i_] == '.' || s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
    }
    return {s_ + start, i_ - start};
  }

  // Writes the escape at i_ (a backslash) at w and steps over it; it writes fewer bytes than
  // the escape's, at most 4.
  char* unescape(char* w) {
    const char e = s_[i_ + 1];
    i_ += 2;
    if (e != 'u') {
      *w = kUnescaped[static_cast<unsigned char>(e)];
      return w + 1;
    }
    char32_t r = hex4(i_);
    i_ += 4;
    if (r >= 0xD800 && r < 0xE000) {
      char32_t r2 = 0;
      if (r < 0xDC00 && i_ + 6 <= n_ && s_[i_] == '\\' && s_[i_ + 1] == 'u' &&
          (r2 = hex4(i_ + 2)) >= 0xDC00 && r2 < 0xE000) {
        i_ += 6;
        r = 0x10000 + ((r - 0xD800) << 10) + (r2 - 0xDC00);
      } else {
        r = 0xFFFD;
      }
    }
    std::string rune;
    utf8::Append(rune, r);
    std::memcpy(w, rune.data(), rune.size());
    return w + rune.size();
  }

  // Reads the string at i_ into out, replacing invalid UTF-8 and lone surrogates by U+FFFD.
  __attribute__((noinline)) void readString(std::string& out) {
    ++i_;
    const size_t start = i_;
    i_ = plainEnd(i_);
    if (s_[i_] == '"') {
      out.assign(s_ + start, i_ - start);
      ++i_;
      return;
    }
    // Written in place into the size of the quoted text (a text of megabytes is neither copied
    // at each doubling nor appended to a chunk at a time), which holds it unless a byte is
    // mended (one byte becomes three).
    const size_t end = stringEnd(start, i_);
    out.resize(end - start + kWriteSlack);
    char* const begin = out.data();
    std::memcpy(begin, s_ + start, i_ - start);
    char* w = begin + (i_ - start);
    const std::string_view all(s_, n_);
    size_t resume = i_;  // where the chunks may go on
    for (;;) {
#if defined(__SSE2__)
      if (i_ >= resume) w = copyChunks(w, end, resume);
#endif
      i_ = blocks::CopyRun<blocks::kHigh>(s_, i_, end, w);
      if (i_ >= end) break;
      if (s_[i_] == '\\') {
        w = unescape(w);
      } else {
        const utf8::Rune r = utf8::Decode(all, i_);
        if (r.rune == utf8::kRuneError && r.size == 1) {
          out.resize(static_cast<size_t>(w - begin));
          readMended(out);
          return;
        }
        std::memcpy(w, s_ + i_, r.size);
        w += r.size;
        i_ += r.size;
      }
    }
    out.resize(static_cast<size_t>(w - begin));
    i_ = end + 1;
  }

  // What the chunks may write past the text.
  static constexpr size_t kWriteSlack = 16;

#if defined(__SSE2__)
  // Writes a string's plain bytes and short escapes from i_ (not inside an escape) 64 at a time,
  // with no search per escape; returns w past them. Stops at i_ before a chunk with anything
  // else (non-ASCII, a \u escape), which the chunks resume past, or near the string's end.
  char* copyChunks(char* w, size_t end, size_t& resume) {
    // A chunk's copies read up to 16 bytes past it (its last escape's letter among them).
    while (i_ + blocks::kChunk + blocks::kSize < end) {
      const blocks::Chunk c = blocks::Masks(s_ + i_);
      const bool u_next = (c.backslash >> 63) != 0 && s_[i_ + blocks::kChunk] == 'u';
      if (c.high != 0 || ((c.backslash << 1) & ~c.letter) != 0 || u_next) {
        resume = i_ + blocks::kChunk;
        return w;
      }
      size_t r = i_;
      for (uint64_t escapes = c.backslash; escapes != 0;) {
        const auto at = static_cast<unsigned>(__builtin_ctzll(escapes));
        const size_t pos = i_ + at;
        w = blocks::CopyBlocks(s_, r, pos, w);
        *w++ = kUnescaped[static_cast<unsigned char>(s_[pos + 1])];
        r = pos + 2;
        escapes &= ~(uint64_t(3) << at);  // the backslash and a backslash it escapes
      }
      const size_t chunk_end = i_ + blocks::kChunk;
      if (r < chunk_end) {
        w = blocks::CopyBlocks(s_, r, chunk_end, w);
        r = chunk_end;
      }
      i_ = r;
    }
    resume = end;
    return w;
  }
#endif

  // The rest of a string with bytes to mend, from i_, appended to out.
  __attribute__((noinline)) void readMended(std::string& out) {
    const std::string_view all(s_, n_);
    for (;;) {
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return;
      }
      if (c == '\\') {
        char text[4];
        out.append(text, static_cast<size_t>(unescape(text) - text));
        continue;
      }
      if (c < 0x80) {
        const size_t run = plainEnd(i_);
        out.append(s_ + i_, run - i_);
        i_ = run;
        continue;
      }
      auto [r, size] = utf8::Decode(all, i_);
      if (r == utf8::kRuneError && size == 1) {
        out += "\xEF\xBF\xBD";
      } else {
        out.append(s_ + i_, size);
      }
      i_ += size;
    }
  }

  char32_t hex4(size_t at) const {
    return char32_t(hexVal(s_[at]) << 12 | hexVal(s_[at + 1]) << 8 | hexVal(s_[at + 2]) << 4 |
                    hexVal(s_[at + 3]));
  }

  // A key: a view into the input when it has no escapes, else decoded into scratch.
  std::string_view readKey(std::string& scratch) {
    size_t start = i_ + 1;
    const size_t k = plainEnd(start);
    if (s_[k] == '"') {
      i_ = k + 1;
      return {s_ + start, k - start};
    }
    readString(scratch);
    return scratch;
  }

  static const char* kindOf(char c) {
    switch (c) {
      case '"':
        return "string";
      case '{':
        return "object";
      case '[':
        return "array";
      case 't':
      case 'f':
        return "bool";
      default:
        return "number";
    }
  }

  void saveError(error e) {
    if (!saved_) saved_ = std::move(e);
  }

  __attribute__((noinline)) void typeError(std::string value_kind, const TypeInfo& t,
                                           size_t offset) {
    if (saved_) return;
    std::string field;
    for (size_t k = 0; k < stack_.size(); ++k) {
      if (k) field += '.';
      field += stack_[k];
    }
    saved_ = std::make_shared<UnmarshalTypeError>(std::move(value_kind), typeName(t),
                                                  record_ ? record_->name() : "", std::move(field),
                                                  int64_t(offset));
  }

  void value(const TypeInfo& t, void* out, uint32_t flags, const FieldCodec* codec) {
    if (fatal_) return;
    if (base_ - reinterpret_cast<const char*>(__builtin_frame_address(0)) > kStackBudget) {
      fatal_ = std::make_shared<SyntaxError>("exceeded max depth", int64_t(i_));
      return;
    }
    if ((codec && codec->decode) || t.unmarshal) {
      hook(t, out, codec);
      return;
    }
    const char c = s_[i_];
    if (c == 'n') {
      i_ += 4;
      switch (t.kind) {
        case Kind::Pointer:
          t.reset(out);
          break;
        case Kind::List:
        case Kind::Map:
          t.clear(out);
          break;
        case Kind::Any:
          *static_cast<Value*>(out) = Value();
          break;
        case Kind::Raw:
          static_cast<RawMessage*>(out)->bytes() = "null";
          break;
        default:
          break;
      }
      return;
    }
    if ((flags & kQuoted) && t.kind != Kind::Pointer) {
      quoted(t, out);
      return;
    }
    switch (t.kind) {
      case Kind::Bool:
        if (c == 't' || c == 'f') {
          *static_cast<bool*>(out) = c == 't';
          i_ += c == 't' ? 4 : 5;
        } else {
          mismatch(t);
        }
        return;
      case Kind::Int:
      case Kind::Uint:
      case Kind::Float:
        if (c == '-' || (c >= '0' && c <= '9')) {
          number(t, out);
        } else {
          mismatch(t);
        }
        return;
      case Kind::String:
        if (c == '"') {
          readString(*t.text(out));
        } else {
          mismatch(t);
        }
        return;
      case Kind::Raw:
        static_cast<RawMessage*>(out)->bytes() = std::string(captureValue());
        return;
      case Kind::Any:
        any(*static_cast<Value*>(out));
        return;
      case Kind::Time:
        if (c == '"') {
          time(t, out);
        } else {
          mismatch(t);
        }
        return;
      case Kind::Record:
        if (c == '{') {
          record(t.record(), out);
        } else {
          mismatch(t);
        }
        return;
      case Kind::List:
        if (c == '[') {
          list(t, out);
        } else {
          mismatch(t);
        }
        return;
      case Kind::Map:
        if (c == '{') {
          map(t, out);
        } else {
          mismatch(t);
        }
        return;
      case Kind::Pointer:
        value(*t.elem, t.emplace(out), flags, nullptr);
        return;
      case Kind::Custom:
        mismatch(t);
        return;
    }
  }

  // Rarely taken paths live in functions of their own, so that the frames of the recursion
  // stay small.
  __attribute__((noinline)) void hook(const TypeInfo& t, void* out, const FieldCodec* codec) {
    std::string_view raw = captureValue();
    const std::string_view outer = std::exchange(tHookValue, raw);
    error e = codec && codec->decode ? codec->decode(raw, out) : t.unmarshal(out, raw);
    tHookValue = outer;
    if (e) fatal_ = std::move(e);
  }

  __attribute__((noinline)) void time(const TypeInfo& t, void* out) {
    size_t at = i_;
    std::string text;
    readString(text);
    auto [tm, err] = ::base::time::ParseRFC3339(text);
    if (err) {
      typeError("string", t, at);
    } else {
      *static_cast<::base::time::Time*>(out) = tm;
    }
  }

  __attribute__((noinline)) void number(const TypeInfo& t, void* out) {
    size_t at = i_;
    std::string_view tok = numberToken();
    if (!storeNumber(t, out, tok)) typeError("number " + std::string(tok), t, at);
  }

  __attribute__((noinline)) void mismatch(const TypeInfo& t) {
    size_t at = i_;
    const char* kind = kindOf(s_[i_]);
    skipValue();
    typeError(kind, t, at);
  }

  // Go's ",string": the value is a JSON text holding the literal.
  __attribute__((noinline)) void quoted(const TypeInfo& t, void* out) {
    bool scalar = t.kind == Kind::Bool || t.kind == Kind::Int || t.kind == Kind::Uint ||
                  t.kind == Kind::Float || t.kind == Kind::String;
    if (!scalar) {
      value(t, out, 0, nullptr);
      return;
    }
    if (s_[i_] != '"') {
      skipValue();
      saveError(
          New("json: invalid use of ,string struct tag, trying to unmarshal unquoted "
              "value into " +
              typeName(t)));
      return;
    }
    std::string_view raw = captureValue();
    std::string inner;
    {
      Decoder sub(raw);
      sub.readString(inner);
    }
    bool ok = false;
    if (inner == "null") {
      ok = true;
    } else if (t.kind == Kind::Bool) {
      if (inner == "true" || inner == "false") {
        *static_cast<bool*>(out) = inner == "true";
        ok = true;
      }
    } else if (t.kind == Kind::String) {
      if (checkValid(inner) == nullptr && !inner.empty() && inner.front() == '"') {
        Decoder sub(inner);
        sub.readString(*t.text(out));
        ok = true;
      }
    } else {
      ok = checkValid(inner) == nullptr && !inner.empty() &&
           (inner.front() == '-' || (inner.front() >= '0' && inner.front() <= '9')) &&
           storeNumber(t, out, inner);
    }
    if (!ok) {
      saveError(New("json: invalid use of ,string struct tag, trying to unmarshal " +
                    std::string(raw) + " into " + typeName(t)));
    }
  }

  static bool storeNumber(const TypeInfo& t, void* out, std::string_view tok) {
    const char* b = tok.data();
    const char* e = b + tok.size();
    if (t.kind == Kind::Float) {
      double d = 0;
      if (t.size == 4) {
        float f = 0;
        auto r = std::from_chars(b, e, f);
        if (r.ec == std::errc::result_out_of_range) {
          std::string copy(tok);
          errno = 0;
          f = std::strtof(copy.c_str(), nullptr);
          if (std::isinf(f)) return false;
        } else if (r.ec != std::errc() || r.ptr != e) {
          return false;
        }
        *static_cast<float*>(out) = f;
        return true;
      }
      auto r = std::from_chars(b, e, d);
      if (r.ec == std::errc::result_out_of_range) {
        std::string copy(tok);
        d = std::strtod(copy.c_str(), nullptr);
        if (std::isinf(d)) return false;
      } else if (r.ec != std::errc() || r.ptr != e) {
        return false;
      }
      *static_cast<double*>(out) = d;
      return true;
    }
    for (const char* p = b; p != e; ++p) {
      if (*p == '.' || *p == 'e' || *p == 'E') return false;
    }
    if (t.kind == Kind::Int) {
      int64_t v = 0;
      auto r = std::from_chars(b, e, v);
      if (r.ec != std::errc() || r.ptr != e) return false;
      switch (t.size) {
        case 1:
          if (v < INT8_MIN || v > INT8_MAX) return false;
          *static_cast<int8_t*>(out) = int8_t(v);
          return true;
        case 2:
          if (v < INT16_MIN || v > INT16_MAX) return false;
          *static_cast<int16_t*>(out) = int16_t(v);
          return true;
        case 4:
          if (v < INT32_MIN || v > INT32_MAX) return false;
          *static_cast<int32_t*>(out) = int32_t(v);
          return true;
        default:
          *static_cast<int64_t*>(out) = v;
          return true;
      }
    }
    if (*b == '-') return false;
    uint64_t v = 0;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e) return false;
    switch (t.size) {
      case 1:
        if (v > UINT8_MAX) return false;
        *static_cast<uint8_t*>(out) = uint8_t(v);
        return true;
      case 2:
        if (v > UINT16_MAX) return false;
        *static_cast<uint16_t*>(out) = uint16_t(v);
        return true;
      case 4:
        if (v > UINT32_MAX) return false;
        *static_cast<uint32_t*>(out) = uint32_t(v);
        return true;
      default:
        *static_cast<uint64_t*>(out) = v;
        return true;
    }
  }

  static const PlanField* findField(const RecordPlan& plan, std::string_view key, size_t& hint) {
    const auto& fs = plan.fields;
    const size_t n = fs.size();
    for (size_t k = 0; k < n; ++k) {
      size_t j = hint + k < n ? hint + k : hint + k - n;
      if (fs[j].key == key) {
        hint = j + 1 < n ? j + 1 : 0;
        return &fs[j];
      }
    }
    for (const PlanField& f : fs) {
      if (asciiEqualFold(f.key, key)) return &f;
    }
    return nullptr;
  }

  __attribute__((noinline)) void record(const RecordInfo& info, void* out) {
    const RecordPlan& plan = info.plan();
    ++i_;
    skipSpace();
    if (s_[i_] == '}') {
      ++i_;
      return;
    }
    size_t hint = 0;
    for (;;) {
      skipSpace();
      // The key is used up before the member's value is decoded, so one scratch serves all.
      std::string_view key = readKey(scratch_);
      skipSpace();
      ++i_;  // ':'
      skipSpace();
      const PlanField* f = findField(plan, key, hint);
      if (!f) {
        skipValue();
      } else {
        void* p = out;
        for (const FieldInfo* step : f->path) {
          p = step->access(p);
          if (step->type->kind == Kind::Pointer) p = step->type->emplace(p);
        }
        const FieldInfo& fi = *f->info;
        const RecordInfo* outer = record_;
        record_ = &info;
        stack_.push_back(f->key);
        value(*fi.type, fi.access(p), fi.flags, fi.codec);
        stack_.pop_back();
        record_ = outer;
      }
      if (fatal_) return;
      skipSpace();
      if (s_[i_++] == ',') continue;
      return;
    }
  }

  void list(const TypeInfo& t, void* out) {
    t.clear(out);
    ++i_;
    skipSpace();
    if (s_[i_] == ']') {
      ++i_;
      return;
    }
    for (;;) {
      skipSpace();
      value(*t.elem, t.append(out), 0, nullptr);
      if (fatal_) return;
      skipSpace();
      if (s_[i_++] == ',') continue;
      return;
    }
  }

  void map(const TypeInfo& t, void* out) {
    ++i_;
    skipSpace();
    if (s_[i_] == '}') {
      ++i_;
      return;
    }
    for (;;) {
      skipSpace();
      std::string_view key = readKey(scratch_);
      skipSpace();
      ++i_;
      skipSpace();
      value(*t.elem, t.slot(out, key), 0, nullptr);
      if (fatal_) return;
      skipSpace();
      if (s_[i_++] == ',') continue;
      return;
    }
  }

  // Untyped values, without recursion.
  __attribute__((noinline)) void any(Value& root) {
    std::vector<Value*> stack;
    Value* cur = &root;
    std::string key;
    for (;;) {
      skipSpace();
      char c = s_[i_];
      bool opened = false;
      switch (c) {
        case '{':
          ++i_;
          *cur = Value(Value::Object{});
          skipSpace();
          if (s_[i_] == '}') {
            ++i_;
          } else {
            stack.push_back(cur);
            readString(key);
            skipSpace();
            ++i_;
            Value& slot = cur->MutableObject()[key];
            slot = Value();
            cur = &slot;
            opened = true;
          }
          break;
        case '[':
          ++i_;
          *cur = Value(Value::Array{});
          skipSpace();
          if (s_[i_] == ']') {
            ++i_;
          } else {
            stack.push_back(cur);
            cur = &cur->MutableArray().emplace_back();
            opened = true;
          }
          break;
        case '"': {
          std::string s;
          readString(s);
          *cur = Value(std::move(s));
          break;
        }
        case 't':
          i_ += 4;
          *cur = Value(true);
          break;
        case 'f':
          i_ += 5;
          *cur = Value(false);
          break;
        case 'n':
          i_ += 4;
          *cur = Value();
          break;
        default: {
          size_t at = i_;
          std::string_view tok = numberToken();
          double d = 0;
          if (storeNumber(kFloat64, &d, tok)) {
            *cur = tok.find_first_of(".eE") == std::string_view::npos ? Value::Integer(d, tok)
                                                                      : Value(d);
          } else {
            *cur = Value();
            typeError("number " + std::string(tok), kFloat64, at);
          }
        }
      }
      if (opened) continue;
      // The value is complete: close containers until one continues.
      for (;;) {
        if (stack.empty()) return;
        Value* top = stack.back();
        skipSpace();
        if (s_[i_] == ',') {
          ++i_;
          skipSpace();
          if (top->IsObject()) {
            readString(key);
            skipSpace();
            ++i_;
            Value& slot = top->MutableObject()[key];
            slot = Value();
            cur = &slot;
          } else {
            cur = &top->MutableArray().emplace_back();
          }
          break;
        }
        ++i_;  // '}' or ']'
        stack.pop_back();
      }
    }
  }

  const char* s_;
  size_t n_;
  size_t i_ = 0;
  const char* base_ = nullptr;
  error saved_;
  error fatal_;
  std::vector<std::string_view> stack_;
  const RecordInfo* record_ = nullptr;
  std::string scratch_;
  const std::vector<StringSpan>* long_strings_;
  size_t next_span_ = 0;
};

}  // namespace

error unmarshal(std::string_view data, const TypeInfo& t, void* out) {
  ++tPasses.decodes;
  const bool checked =
      data.data() == tHookValue.data() && data.size() == tHookValue.size() && !data.empty();
  std::vector<StringSpan> long_strings;
  if (!checked) {
    if (auto err = checkValid(data, &long_strings)) return err;
  }
  return Decoder(data, &long_strings).Run(t, out);
}

}  // namespace base::json::detail
