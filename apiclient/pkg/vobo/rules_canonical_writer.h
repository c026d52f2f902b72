// The one-pass writer of rule-tree texts, shared by the sources that write a canonical text
// (rules_canonical.cpp) and that check for one (rules_canonical_check.cpp) and included by them
// only. Its names have internal linkage, so each source has its own copy compiled for the one
// output it uses: the writing path is compiled as if the check did not exist.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "apiclient/pkg/vobo/rules_canonical.h"
#include "base/json/blocks.h"
#include "base/json/json.h"
#include "base/utf8/utf8.h"

namespace vobo {
namespace {  // one copy per source, see above

// Deeper rule nesting or option values are left to the records (their depth limits and
// errors).
constexpr int kMaxRuleDepth = 64;
constexpr int kMaxValueDepth = 128;

// How the scanner sees a byte: blank between tokens, plain inside a string (stands for itself
// in the canonical encoding), or anything else.
enum ByteClass : uint8_t { kOther, kBlank, kPlainByte };
constexpr std::array<uint8_t, 256> kByteClass = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0x20; c < 0x7F; ++c) t[c] = kPlainByte;
  t['"'] = t['\\'] = t['<'] = t['>'] = t['&'] = kOther;
  t[' '] = t['\n'] = t['\r'] = t['\t'] = kBlank;
  return t;
}();

// A bail-out: the text is not in the plain form.
struct NotPlain {};

// The fields of a rule, in the order the records encode them.
enum RuleField : uint8_t {
  kAdvancedOverride,
  kBehaviors,
  kChildren,
  kComments,
  kCriteria,
  kCriteriaLocked,
  kCustomOverride,
  kName,
  kOptions,
  kUUID,
  kTemplateUuid,
  kTemplateLink,
  kVariables,
  kCriteriaMustSatisfy,
  kRuleFields,
};

constexpr std::array<std::string_view, kRuleFields> kRuleKeys = {
    "advancedOverride", "behaviors",
    "children",         "comments",
    "criteria",         "criteriaLocked",
    "customOverride",   "name",
    "options",          "uuid",
    "templateUuid",     "templateLink",
    "variables",        "criteriaMustSatisfy"};

bool foldEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// A member's key: its text, and as it stands in the text with its quotes (its encoding when
// plain).
struct Key {
  std::string_view text;
  std::string_view quoted;
  bool plain;
};

// An output that is a std::string (the writing path, and the slots of both paths).
template <class Out>
constexpr bool kIsString = std::is_same_v<Out, std::string>;

class Writer {
 public:
  // Each depth's slots are reused by the rules of that depth (and stay put: no growth).
  Writer(std::string_view text, RulesCheck check)
      : begin_(text.data()),
        p_(text.data()),
        end_(text.data() + text.size()),
        checked_(check == RulesCheck::AsSent),
        rule_slots_(kMaxRuleDepth + 1),
        object_scratch_(kMaxValueDepth + 2) {}

  // A bare rule (the "rules" member of an answer), written after the prefix.
  template <class Out>
  void RunRule(Out& out) {
    space();
    rule(out, 0);
    space();
    if (p_ != end_) throw NotPlain{};
  }

  // The lists of variables that came out of name order, where they lie in what was written.
  const UnorderedVariables& Unordered() const { return unordered_; }

  template <class Out>
  void Run(Out& out) {
    space();
    expect('{');
    std::string comments;
    bool have_comments = false, have_rules = false;
    // The rules are written straight into out, after the comments when they come first; comments
    // that come after the rules are put in front of them at the end.
    auto head = [&] {
      std::string h = "{";
      if (have_comments && comments != "\"\"") {
        h += "\"comments\":";
        h += comments;
        h += ',';
      }
      h += "\"rules\":";
      return h;
    };
    size_t head_size = 0;
    bool late_comments = false;
    members([&](const Key& key) {
      if (key.text == "comments" && !have_comments) {
        have_comments = true;
        late_comments = have_rules;
        textValue(comments);
      } else if (key.text == "rules" && !have_rules) {
        have_rules = true;
        out += head();
        head_size = out.size();
        rule(out, 0);
      } else {
        unknown(key, {"comments", "rules"});
      }
    });
    space();
    if (p_ != end_) throw NotPlain{};
    if (!have_rules) {
      refuse();  // the empty rule has no name
      out += head();
      emptyRule(out);
    } else if (late_comments) {
      const std::string h = head();
      out.replace(0, head_size, h);
      shiftUnordered(head_size, head_size, h.size());
    }
    out += '}';
  }

 private:
  // ---- scanning ----

  // What the records' check refuses: left to the records when the text is to be sent, so that
  // the request fails with their field errors.
  void refuse() const {
    if (checked_) throw NotPlain{};
  }

  static bool blank(char c) { return kByteClass[static_cast<unsigned char>(c)] == kBlank; }

  // Blanks are skipped a block at a time: an indented tree is two thirds indentation. A
  // canonical text has none, so the test for one is kept apart from the loop.
  void space() {
    if (p_ != end_ && blank(*p_)) skipBlanks();
  }
  void skipBlanks() {
    ++p_;
#if defined(__SSE2__)
    namespace blocks = base::json::blocks;
    for (; end_ - p_ >= static_cast<ptrdiff_t>(blocks::kSize); p_ += blocks::kSize) {
      const __m128i v = blocks::Load(p_);
      const __m128i blanks = _mm_or_si128(_mm_or_si128(blocks::Eq(v, ' '), blocks::Eq(v, '\n')),
                                          _mm_or_si128(blocks::Eq(v, '\r'), blocks::Eq(v, '\t')));
      if (const unsigned others = ~blocks::Bits(blanks) & 0xFFFFu) {
        p_ += __builtin_ctz(others);
        return;
      }
    }
#endif
    while (p_ != end_ && blank(*p_)) ++p_;
  }
  void expect(char c) {
    if (p_ == end_ || *p_ != c) throw NotPlain{};
    ++p_;
  }
  bool peek(char c) {
    space();
    return p_ != end_ && *p_ == c;
  }

  // The members of an object (its '{' read): calls member(key) at each value. A member that
  // answers false stops the walk there (then members answers false).
  template <class F>
  bool members(F member) {
    if (peek('}')) {
      ++p_;
      return true;
    }
    std::string decoded;
    for (;;) {
      space();
      bool plain = false;
      std::string_view raw = rawText(plain);
      Key key{raw, {raw.data() - 1, raw.size() + 2}, plain};
      if (!plain) {
        decoded.clear();
        unescape(raw, decoded);
        key.text = decoded;
      }
      space();
      expect(':');
      space();
      if constexpr (std::is_same_v<decltype(member(key)), bool>) {
        if (!member(key)) return false;
      } else {
        member(key);
      }
      space();
      if (p_ != end_ && *p_ == ',') {
        ++p_;
        continue;
      }
      expect('}');
      return true;
    }
  }

  // The elements of an array: calls element() at each.
  template <class F>
  void elements(F element) {
    space();
    expect('[');
    if (peek(']')) {
      ++p_;
      return;
    }
    for (;;) {
      space();
      element();
      space();
      if (p_ != end_ && *p_ == ',') {
        ++p_;
        continue;
      }
      expect(']');
      return;
    }
  }

  // A member no field takes: skipped, unless a field would take it ignoring letter case.
  void unknown(const Key& key, std::initializer_list<std::string_view> fields) {
    for (std::string_view f : fields) {
      if (foldEqual(key.text, f)) throw NotPlain{};
    }
    std::string ignored;
    anyValue(ignored, 0);
  }

  // The first byte from p that does not stand for itself in a string, end_ if none.
  const char* plainEnd(const char* p) const {
#if defined(__SSE2__)
    namespace blocks = base::json::blocks;
    const __m128i below = _mm_set1_epi8(0x1F), above = _mm_set1_epi8(0x7F);
    for (; end_ - p >= static_cast<ptrdiff_t>(blocks::kSize); p += blocks::kSize) {
      const __m128i v = blocks::Load(p);
      // Signed: the bytes from 0x80 are below 0x20.
      const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
      const __m128i special = _mm_or_si128(
          _mm_or_si128(_mm_or_si128(blocks::Eq(v, '"'), blocks::Eq(v, '\\')), blocks::Eq(v, '<')),
          _mm_or_si128(blocks::Eq(v, '>'), blocks::Eq(v, '&')));
      if (const unsigned stops = (~blocks::Bits(printable) & 0xFFFFu) | blocks::Bits(special)) {
        return p + __builtin_ctz(stops);
      }
    }
#endif
    while (p != end_ && kByteClass[static_cast<unsigned char>(*p)] == kPlainByte) ++p;
    return p;
  }

  // The raw bytes of a string (its quotes read), and whether they stand for themselves in the
  // canonical encoding.
  std::string_view rawText(bool& plain) {
    expect('"');
    const char* start = p_;
    p_ = plainEnd(p_);
    if (p_ != end_ && *p_ == '"') {
      plain = true;
      std::string_view raw(start, static_cast<size_t>(p_ - start));
      ++p_;
      return raw;
    }
    plain = false;
    for (;;) {
      const size_t at = base::json::blocks::Find<base::json::blocks::kControl>(
          p_, 0, static_cast<size_t>(end_ - p_));
      p_ += at;
      if (p_ == end_) throw NotPlain{};
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        std::string_view raw(start, static_cast<size_t>(p_ - start));
        ++p_;
        return raw;
      }
      if (c < 0x20) throw NotPlain{};
      // A backslash and the byte it escapes.
      if (++p_ == end_) throw NotPlain{};
      ++p_;
    }
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  static char32_t hex4(std::string_view raw, size_t i) {
    if (i + 4 > raw.size()) throw NotPlain{};
    char32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      int d = hexDigit(raw[i + k]);
      if (d < 0) throw NotPlain{};
      v = v << 4 | static_cast<char32_t>(d);
    }
    return v;
  }

  // The text a string's raw bytes stand for; broken UTF-8 and lone surrogates are not plain.
  static void unescape(std::string_view raw, std::string& out) {
    for (size_t i = 0; i < raw.size();) {
      char c = raw[i];
      if (c != '\\') {
        size_t next = raw.find('\\', i);
        if (next == std::string_view::npos) next = raw.size();
        out.append(raw.substr(i, next - i));
        i = next;
        continue;
      }
      char e = raw[i + 1];
      i += 2;
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char32_t r = hex4(raw, i);
          i += 4;
          if (r >= 0xD800 && r < 0xDC00) {
            if (i + 6 > raw.size() || raw[i] != '\\' || raw[i + 1] != 'u') throw NotPlain{};
            char32_t lo = hex4(raw, i + 2);
            if (lo < 0xDC00 || lo >= 0xE000) throw NotPlain{};
            i += 6;
            r = 0x10000 + ((r - 0xD800) << 10) + (lo - 0xDC00);
          } else if (r >= 0xDC00 && r < 0xE000) {
            throw NotPlain{};
          }
          base::utf8::Append(out, r);
          break;
        }
        default:
          throw NotPlain{};
      }
    }
    if (!base::utf8::Valid(out)) throw NotPlain{};
  }

  // A string's text, decoded.
  void readText(std::string& out) {
    bool plain = false;
    std::string_view raw = rawText(plain);
    if (plain) {
      out.append(raw);
    } else {
      unescape(raw, out);
    }
  }

  // A text as the records encode it.
  template <class Out>
  void writeText(Out& out, std::string_view text) {
    constexpr base::utf8::JSONEscape kEscape{.html = true, .short_bf = true};
    if constexpr (kIsString<Out>) {
      base::utf8::AppendJSONString(out, text, kEscape);
    } else {
      encoded_.clear();
      base::utf8::AppendJSONString(encoded_, text, kEscape);
      out += std::string_view(encoded_);
    }
  }

  // A string value, encoded as the records encode it.
  template <class Out>
  void textValue(Out& out) {
    if (p_ == end_ || *p_ != '"') throw NotPlain{};
    bool plain = false;
    std::string_view raw = rawText(plain);
    if (plain) {
      out += std::string_view(raw.data() - 1, raw.size() + 2);
      return;
    }
    scratch_.clear();
    unescape(raw, scratch_);
    writeText(out, scratch_);
  }

  // A string value as its decoded text.
  void textOf(std::string& out) {
    if (p_ == end_ || *p_ != '"') throw NotPlain{};
    readText(out);
  }

  bool boolValue() {
    if (end_ - p_ >= 4 && std::memcmp(p_, "true", 4) == 0) {
      p_ += 4;
      return true;
    }
    if (end_ - p_ >= 5 && std::memcmp(p_, "false", 5) == 0) {
      p_ += 5;
      return false;
    }
    throw NotPlain{};
  }

  // A text member that may be null, written as it stands into out (replacing it).
  void nullableText(std::string& out) {
    out.clear();
    if (nullValue()) {
      out = "null";
    } else {
      textValue(out);
    }
  }

  bool nullValue() {
    if (end_ - p_ >= 4 && std::memcmp(p_, "null", 4) == 0) {
      p_ += 4;
      return true;
    }
    return false;
  }

  static bool digit(char c) {
    return c >= '0' && c <= '9';
  }

  // A number in its canonical form (rules_canonical.h). Most are integer literals that are.
  template <class Out>
  void number(Out& out) {
    const char* start = p_;
    bool integer = true;
    if (p_ != end_ && *p_ == '-') ++p_;
    if (p_ == end_) throw NotPlain{};
    if (*p_ == '0') {
      ++p_;
    } else if (digit(*p_)) {
      while (p_ != end_ && digit(*p_)) ++p_;
    } else {
      throw NotPlain{};
    }
    if (p_ != end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (p_ == end_ || !digit(*p_)) throw NotPlain{};
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !digit(*p_)) throw NotPlain{};
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    std::string_view tok(start, static_cast<size_t>(p_ - start));
    if (integer && tok.size() <= kShortIntegerDigits && tok != "-0") {
      out += tok;
      return;
    }
    auto canonical = CanonicalNumber(tok, number_);
    if (!canonical) throw NotPlain{};
    out += *canonical;
  }

  // Any JSON value, as base::json::Value encodes it (object members by key, each key once).
  template <class Out>
  void anyValue(Out& out, int depth) {
    if (depth > kMaxValueDepth || p_ == end_) throw NotPlain{};
    switch (*p_) {
      case '"':
        textValue(out);
        return;
      case 't':
      case 'f':
        out += boolValue() ? std::string_view("true") : std::string_view("false");
        return;
      case 'n':
        if (!nullValue()) throw NotPlain{};
        out += std::string_view("null");
        return;
      case '[': {
        out += '[';
        bool first = true;
        elements([&] {
          if (!first) out += ',';
          first = false;
          anyValue(out, depth + 1);
        });
        out += ']';
        return;
      }
      case '{':
        ++p_;
        objectValue(out, depth);
        return;
      default:
        number(out);
    }
  }

  // Bytes written to out (a check's output reads them from the text it matched).
  template <class Out>
  static std::string_view written(const Out& out, size_t begin, size_t size) {
    return {out.data() + begin, size};
  }

  // A member of an object: its key (in the text when plain, else in the keys buffer) and its
  // encoded value.
  struct ObjectEntry {
    size_t key_begin, key_size, value_begin, value_size;
    bool key_in_text;
  };
  struct ObjectScratch {
    std::string keys, values;
    std::vector<ObjectEntry> entries;
  };

  ObjectEntry entryOf(ObjectScratch& sc, const Key& key) const {
    if (key.plain) {
      return {static_cast<size_t>(key.text.data() - begin_), key.text.size(), 0, 0, true};
    }
    const size_t at = sc.keys.size();
    sc.keys.append(key.text);
    return {at, key.text.size(), 0, 0, false};
  }
  std::string_view keyOf(const ObjectScratch& sc, const ObjectEntry& e) const {
    return e.key_in_text ? std::string_view(begin_ + e.key_begin, e.key_size)
                         : std::string_view(sc.keys).substr(e.key_begin, e.key_size);
  }

  // A key as the records write it, with its colon.
  template <class Out>
  void writeKey(Out& out, const Key& key) {
    if (key.plain) {
      out += key.quoted;
    } else {
      writeText(out, key.text);
    }
    out += ':';
  }

  // An object of any values (its '{' read), members in key order. While the keys come in order
  // (as in a canonical text, and in what most writers of JSON write) the members are written
  // straight into out; at the first key out of order they are moved into the depth's own
  // buffers, reused object after object, with the rest, and written sorted at the end.
  template <class Out>
  void objectValue(Out& out, int depth) {
    ObjectScratch& sc = object_scratch_[static_cast<size_t>(depth)];
    sc.keys.clear();
    sc.values.clear();
    sc.entries.clear();
    const size_t start = out.size();
    out += '{';
    bool in_order = true;
    std::string_view last;  // the key before, while in order
    members([&](const Key& key) {
      if (in_order) {
        if (sc.entries.empty() || key.text > last) {
          ObjectEntry e = entryOf(sc, key);
          last = keyOf(sc, e);
          if (!sc.entries.empty()) out += ',';
          writeKey(out, key);
          e.value_begin = out.size();
          anyValue(out, depth + 1);
          e.value_size = out.size() - e.value_begin;
          sc.entries.push_back(e);
          return;
        }
        for (ObjectEntry& e : sc.entries) {
          const size_t at = sc.values.size();
          sc.values += written(out, e.value_begin, e.value_size);
          e.value_begin = at;
        }
        out.resize(start);
        in_order = false;
      }
      ObjectEntry e = entryOf(sc, key);
      e.value_begin = sc.values.size();
      anyValue(sc.values, depth + 1);
      e.value_size = sc.values.size() - e.value_begin;
      sc.entries.push_back(e);
    });
    if (in_order) {
      out += '}';
      return;
    }
    std::sort(
        sc.entries.begin(), sc.entries.end(),
        [&](const ObjectEntry& a, const ObjectEntry& b) { return keyOf(sc, a) < keyOf(sc, b); });
    for (size_t i = 1; i < sc.entries.size(); ++i) {
      if (keyOf(sc, sc.entries[i]) == keyOf(sc, sc.entries[i - 1])) throw NotPlain{};
    }
    out += '{';
    bool first = true;
    for (const auto& e : sc.entries) {
      if (!first) out += ',';
      first = false;
      if (e.key_in_text) {
        out += std::string_view(begin_ + e.key_begin - 1, e.key_size + 2);
      } else {
        writeText(out, keyOf(sc, e));
      }
      out += ':';
      out += written(sc.values, e.value_begin, e.value_size);
    }
    out += '}';
  }

  // ---- the records ----

  template <class Out>
  static void emptyRule(Out& out) {
    out += std::string_view("{\"name\":\"\",\"options\":{}}");
  }

  // A behaviour or criterion: {"locked"?, "name", "options", "uuid"?, "templateUuid"?}, written
  // straight into out while its members come in that order (templateUuid may come anywhere:
  // it is written last); otherwise written again from slots.
  template <class Out>
  void behavior(Out& out) {
    const char* const at = p_;
    const size_t start = out.size();
    if (orderedBehavior(out)) return;
    p_ = at;
    out.resize(start);
    behaviorFromSlots(out);
  }

  // How far an ordered behaviour is written.
  enum BehaviorStage : uint8_t { kOpened, kLocked, kNamed, kWithOptions, kWithUuid };

  template <class Out>
  bool orderedBehavior(Out& out) {
    expect('{');
    out += '{';
    bool seen[5] = {};
    bool unnamed = true;
    BehaviorStage stage = kOpened;
    std::string& template_uuid = slot(3);
    template_uuid.clear();
    auto once = [&](int i) {
      if (seen[i]) throw NotPlain{};
      seen[i] = true;
    };
    // The members that go before a stage and did not come are written as the records default
    // them.
    auto reach = [&](BehaviorStage s) {
      if (stage < kNamed && s > kNamed) {
        out += std::string_view("\"name\":\"\"");
        stage = kNamed;
      }
      if (stage < kWithOptions && s > kWithOptions) {
        out += std::string_view(",\"options\":null");
        stage = kWithOptions;
      }
    };
    const bool ordered = members([&](const Key& key) {
      if (key.text == "name") {
        once(1);
        if (stage >= kNamed) return false;
        out += std::string_view("\"name\":");
        const size_t b = out.size();
        textValue(out);
        unnamed = out.size() - b <= 2;
        stage = kNamed;
      } else if (key.text == "options") {
        once(2);
        if (stage >= kWithOptions) return false;
        reach(kWithOptions);
        out += std::string_view(",\"options\":");
        if (nullValue()) {
          out += std::string_view("null");
        } else {
          expect('{');
          objectValue(out, 0);
        }
        stage = kWithOptions;
      } else if (key.text == "locked") {
        once(0);
        if (stage >= kLocked) return false;
        if (boolValue()) out += std::string_view("\"locked\":true,");
        stage = kLocked;
      } else if (key.text == "uuid") {
        once(3);
        reach(kWithUuid);
        const size_t m = out.size();
        out += std::string_view(",\"uuid\":");
        const size_t b = out.size();
        textValue(out);
        if (out.size() - b <= 2) out.resize(m);
        stage = kWithUuid;
      } else if (key.text == "templateUuid") {
        once(4);
        textValue(template_uuid);
      } else {
        unknown(key, {"locked", "name", "options", "uuid", "templateUuid"});
      }
      return true;
    });
    if (!ordered) return false;
    reach(kWithUuid);
    if (template_uuid.size() > 2) {
      out += std::string_view(",\"templateUuid\":");
      out += std::string_view(template_uuid);
    }
    out += '}';
    if (unnamed) refuse();
    return true;
  }

  template <class Out>
  void behaviorFromSlots(Out& out) {
    expect('{');
    bool seen[5] = {};
    bool locked = false;
    std::string& name = slot(0);
    std::string& options = slot(1);
    std::string& uuid = slot(2);
    std::string& template_uuid = slot(3);
    name = "\"\"";
    options = "null";
    uuid.clear();
    template_uuid.clear();
    auto once = [&](int i) {
      if (seen[i]) throw NotPlain{};
      seen[i] = true;
    };
    members([&](const Key& key) {
      if (key.text == "locked") {
        once(0);
        locked = boolValue();
      } else if (key.text == "name") {
        once(1);
        name.clear();
        textValue(name);
      } else if (key.text == "options") {
        once(2);
        options.clear();
        if (!nullValue()) {
          expect('{');
          objectValue(options, 0);
        } else {
          options = "null";
        }
      } else if (key.text == "uuid") {
        once(3);
        textValue(uuid);
      } else if (key.text == "templateUuid") {
        once(4);
        textValue(template_uuid);
      } else {
        unknown(key, {"locked", "name", "options", "uuid", "templateUuid"});
      }
    });
    if (name.size() <= 2) refuse();
    out += '{';
    if (locked) out += std::string_view("\"locked\":true,");
    out += std::string_view("\"name\":");
    out += std::string_view(name);
    out += std::string_view(",\"options\":");
    out += std::string_view(options);
    if (uuid.size() > 2) {
      out += std::string_view(",\"uuid\":");
      out += std::string_view(uuid);
    }
    if (template_uuid.size() > 2) {
      out += std::string_view(",\"templateUuid\":");
      out += std::string_view(template_uuid);
    }
    out += '}';
  }

  // A list of behaviours or criteria, its '[' written; false (and nothing more written) when it
  // has none.
  template <class Out>
  bool behaviors(Out& out) {
    out += '[';
    bool first = true;
    elements([&] {
      if (!first) out += ',';
      first = false;
      behavior(out);
    });
    if (first) return false;
    out += ']';
    return true;
  }

  // The variables of a rule as they come; empty when it has none. A list out of name order is
  // also kept in name order (stable, as the records sort), for the rule's depth.
  void variables(std::string& out, int depth) {
    size_t start = out.size();
    out += '[';
    bool first = true, ordered = true;
    std::string previous, name;
    variable_spans_.clear();
    elements([&] {
      if (!first) out += ',';
      const size_t begin = out.size();
      expect('{');
      bool seen[5] = {};
      bool hidden = false, sensitive = false;
      std::string description = "null", value = "null", name_text = "\"\"";
      name.clear();
      auto once = [&](int i) {
        if (seen[i]) throw NotPlain{};
        seen[i] = true;
      };
      members([&](const Key& key) {
        if (key.text == "description") {
          once(0);
          nullableText(description);
        } else if (key.text == "value") {
          once(1);
          nullableText(value);
        } else if (key.text == "hidden") {
          once(2);
          hidden = boolValue();
        } else if (key.text == "name") {
          once(3);
          const char* at = p_;
          textOf(name);
          p_ = at;
          name_text.clear();
          textValue(name_text);
        } else if (key.text == "sensitive") {
          once(4);
          sensitive = boolValue();
        } else {
          unknown(key, {"description", "value", "hidden", "name", "sensitive"});
        }
      });
      if (name.empty()) refuse();
      if (!first && name < previous) ordered = false;
      first = false;
      out += "{\"description\":";
      out += description;
      out += ",\"value\":";
      out += value;
      out += hidden ? ",\"hidden\":true" : ",\"hidden\":false";
      out += ",\"name\":";
      out += name_text;
      out += sensitive ? ",\"sensitive\":true}" : ",\"sensitive\":false}";
      variable_spans_.push_back({name, begin, out.size() - begin});
      previous.swap(name);
    });
    std::string& sorted = sorted_variables_[static_cast<size_t>(depth)];
    sorted.clear();
    if (first) {
      out.resize(start);
      return;
    }
    out += ']';
    if (ordered) return;
    std::stable_sort(variable_spans_.begin(), variable_spans_.end(),
                     [](const VariableSpan& a, const VariableSpan& b) { return a.name < b.name; });
    sorted += '[';
    for (const auto& v : variable_spans_) {
      if (sorted.size() > 1) sorted += ',';
      sorted.append(out, v.begin, v.size);
    }
    sorted += ']';
  }

  // Lists of variables written after `from` moved with it, where the `was` bytes before it were
  // written again as `now` bytes.
  void shiftUnordered(size_t from, size_t was, size_t now) {
    for (auto& u : unordered_) {
      if (u.at >= from) u.at = u.at - was + now;
    }
  }

  void customOverride(std::string& out) {
    expect('{');
    bool seen[2] = {};
    std::string name = "\"\"", id = "\"\"";
    members([&](const Key& key) {
      if (key.text == "name") {
        if (seen[0]) throw NotPlain{};
        seen[0] = true;
        name.clear();
        textValue(name);
      } else if (key.text == "overrideId") {
        if (seen[1]) throw NotPlain{};
        seen[1] = true;
        id.clear();
        textValue(id);
      } else {
        unknown(key, {"name", "overrideId"});
      }
    });
    if (name.size() <= 2 || id.size() <= 2) refuse();
    out += "{\"name\":";
    out += name;
    out += ",\"overrideId\":";
    out += id;
    out += '}';
  }

  void ruleOptions(std::string& out) {
    expect('{');
    bool seen = false, secure = false;
    members([&](const Key& key) {
      if (key.text == "is_secure") {
        if (seen) throw NotPlain{};
        seen = true;
        secure = boolValue();
      } else {
        unknown(key, {"is_secure"});
      }
    });
    out += secure ? "{\"is_secure\":true}" : "{}";
  }

  // One rule and its children. The fields that go before the children (advancedOverride,
  // behaviors) and the children, most of the text, are written straight into out while they
  // come in that order; the other fields are encoded into slots of the rule's depth (a text's
  // members may come in any order) and written at the end in the records' order. A field that
  // goes before the children but comes after them (or after the other one) is kept in its slot
  // too, and the fields before the children are written again in front of them at the end.
  template <class Out>
  void rule(Out& out, int depth) {
    if (depth > kMaxRuleDepth) throw NotPlain{};
    expect('{');
    auto& slots = ruleSlots(depth);
    std::array<bool, kRuleFields> seen{};
    bool criteria_locked = false;
    for (auto& s : slots) s.clear();
    const size_t start = out.size();
    out += '{';
    struct Span {
      size_t begin = 0, size = 0;
    };
    std::array<Span, kChildren> direct{};  // the values written straight into out
    size_t head_end = 0;                   // where the fields before the children end
    int last_direct = -1;
    bool streamed = false, late = false;
    members([&](const Key& key) {
      size_t field = kRuleFields;
      for (size_t i = 0; i < kRuleFields; ++i) {
        if (kRuleKeys[i] == key.text) {
          field = i;
          break;
        }
      }
      if (field == kRuleFields) {
        for (std::string_view f : kRuleKeys) {
          if (foldEqual(key.text, f)) throw NotPlain{};
        }
        std::string ignored;
        anyValue(ignored, 0);
        return;
      }
      if (seen[field]) throw NotPlain{};
      seen[field] = true;
      std::string& s = slots[field];
      if (field < kChildren) {
        if (streamed || static_cast<int>(field) < last_direct) {
          late = true;
          if (field == kBehaviors) {
            if (!behaviors(s)) s.clear();
          } else {
            textValue(s);
            if (s == "\"\"") s.clear();
          }
          return;
        }
        const size_t m = out.size();
        out += '"';
        out += kRuleKeys[field];
        out += std::string_view("\":");
        const size_t b = out.size();
        bool wrote = true;
        if (field == kBehaviors) {
          wrote = behaviors(out);
        } else {
          textValue(out);
          wrote = out.size() - b > 2;
        }
        if (!wrote) {
          out.resize(m);
          return;
        }
        direct[field] = {b, out.size() - b};
        out += ',';
        last_direct = static_cast<int>(field);
        return;
      }
      switch (field) {
        case kCriteria:
          if (!behaviors(s)) s.clear();
          break;
        case kChildren: {
          head_end = out.size();
          out += std::string_view("\"children\":[");
          bool first = true;
          elements([&] {
            if (!first) out += ',';
            first = false;
            rule(out, depth + 1);
          });
          if (first) {
            out.resize(head_end);  // none
          } else {
            out += ']';
            streamed = true;
          }
          break;
        }
        case kCriteriaLocked:
          criteria_locked = boolValue();
          break;
        case kCustomOverride:
          if (nullValue()) throw NotPlain{};
          customOverride(s);
          break;
        case kOptions:
          ruleOptions(s);
          break;
        case kVariables:
          variables(s, depth);
          break;
        default:
          textValue(s);
          if (s == "\"\"") s.clear();
      }
    });
    if (checked_) {
      const std::string& must = slots[kCriteriaMustSatisfy];
      if (slots[kName].empty() || (!must.empty() && must != "\"all\"" && must != "\"any\"")) {
        refuse();
      }
    }
    if (!streamed) head_end = out.size();
    if (late) {
      std::string h = "{";
      for (RuleField f : {kAdvancedOverride, kBehaviors}) {
        std::string_view value = slots[f];
        if (value.empty()) value = written(out, direct[f].begin, direct[f].size);
        if (value.empty()) continue;
        h += '"';
        h += kRuleKeys[f];
        h += "\":";
        h += value;
        h += ',';
      }
      out.replace(start, head_end - start, h);
      shiftUnordered(head_end, head_end - start, h.size());
    }
    bool first = !streamed;
    auto put = [&](RuleField f, std::string_view value) {
      if (!first) out += ',';
      first = false;
      out += '"';
      out += kRuleKeys[f];
      out += std::string_view("\":");
      out += value;
    };
    for (size_t i = kChildren + 1; i < kRuleFields; ++i) {
      auto f = static_cast<RuleField>(i);
      const std::string& s = slots[i];
      switch (f) {
        case kName:
          put(f, s.empty() ? std::string_view("\"\"") : std::string_view(s));
          break;
        case kOptions:
          put(f, s.empty() ? std::string_view("{}") : std::string_view(s));
          break;
        case kCriteriaLocked:
          if (criteria_locked) put(f, "true");
          break;
        case kVariables:
          if (s.empty()) break;
          put(f, s);
          if (const std::string& sorted = sorted_variables_[static_cast<size_t>(depth)];
              !sorted.empty()) {
            unordered_.push_back({out.size() - s.size(), s.size(), sorted});
          }
          break;
        default:
          if (!s.empty()) put(f, s);
      }
    }
    out += '}';
  }

  std::array<std::string, kRuleFields>& ruleSlots(int depth) {
    return rule_slots_[static_cast<size_t>(depth)];
  }
  std::string& slot(size_t i) {
    return behavior_slots_[i];
  }

  const char* const begin_;
  const char* p_;
  const char* end_;
  const bool checked_;
  std::string scratch_, encoded_, number_;
  // The variables of the rule being read: each one's name and where its encoding lies in the
  // rule's slot; the slot in name order by depth, when the list is out of it.
  struct VariableSpan {
    std::string name;
    size_t begin, size;
  };
  std::vector<VariableSpan> variable_spans_;
  std::vector<std::string> sorted_variables_ = std::vector<std::string>(kMaxRuleDepth + 1);
  UnorderedVariables unordered_;
  std::vector<std::array<std::string, kRuleFields>> rule_slots_;
  std::array<std::string, 4> behavior_slots_;
  std::vector<ObjectScratch> object_scratch_;
};

}  // namespace
}  // namespace vobo
