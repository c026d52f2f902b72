// The one-pass writer of rule-tree texts, shared by the sources that write a canonical text
// (rules_canonical.cpp) and that check for one (rules_canonical_check.cpp) and included by them
// only. Its names have internal linkage, so each source has its own copy compiled for the one
// output it uses: the writing path is compiled as if the check did not exist.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/pkg/vobo/rules_canonical.h"
#include "base/json/json.h"
#include "base/utf8/utf8.h"

namespace vobo {
namespace {  // one copy per source, see above

// Deeper rule nesting or option values are left to the records (their depth limits and
// errors).
constexpr int kMaxRuleDepth = 64;
constexpr int kMaxValueDepth = 128;
// Integer literals longer than this may not fit a double (the records then report them).
constexpr size_t kMaxIntegerDigits = 300;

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

class Writer {
 public:
  // Each depth's slots are reused by the rules of that depth (and stay put: no growth).
  Writer(std::string_view text, RulesCheck check)
      : p_(text.data()),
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
    members([&](std::string_view key) {
      if (key == "comments" && !have_comments) {
        have_comments = true;
        late_comments = have_rules;
        textValue(comments);
      } else if (key == "rules" && !have_rules) {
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
      out.replace(0, head_size, head());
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

  void space() {
    while (p_ != end_ && kByteClass[static_cast<unsigned char>(*p_)] == kBlank) ++p_;
  }
  void expect(char c) {
    if (p_ == end_ || *p_ != c) throw NotPlain{};
    ++p_;
  }
  bool peek(char c) {
    space();
    return p_ != end_ && *p_ == c;
  }

  // The members of an object (its '{' read): calls member(key) at each value.
  template <class F>
  void members(F member) {
    if (peek('}')) {
      ++p_;
      return;
    }
    std::string key;
    for (;;) {
      space();
      key.clear();
      readText(key);
      space();
      expect(':');
      space();
      member(std::string_view(key));
      space();
      if (p_ != end_ && *p_ == ',') {
        ++p_;
        continue;
      }
      expect('}');
      return;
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
  void unknown(std::string_view key, std::initializer_list<std::string_view> fields) {
    for (std::string_view f : fields) {
      if (foldEqual(key, f)) throw NotPlain{};
    }
    std::string ignored;
    anyValue(ignored, 0);
  }

  // The raw bytes of a string (its quotes read), and whether they stand for themselves in the
  // canonical encoding.
  std::string_view rawText(bool& plain) {
    expect('"');
    const char* start = p_;
    plain = true;
    while (p_ != end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (kByteClass[c] == kPlainByte) {
        ++p_;
        continue;
      }
      if (c == '"') {
        std::string_view raw(start, static_cast<size_t>(p_ - start));
        ++p_;
        return raw;
      }
      if (c < 0x20) throw NotPlain{};
      if (c == '\\') {
        plain = false;
        if (++p_ == end_) throw NotPlain{};
      } else if (c >= 0x7F || c == '<' || c == '>' || c == '&') {
        plain = false;
      }
      ++p_;
    }
    throw NotPlain{};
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

  static void writeText(std::string& out, std::string_view text) {
    base::utf8::AppendJSONString(out, text, {.html = true, .short_bf = true});
  }

  // A string value, encoded as the records encode it.
  void textValue(std::string& out) {
    if (p_ == end_ || *p_ != '"') throw NotPlain{};
    bool plain = false;
    std::string_view raw = rawText(plain);
    if (plain) {
      out += '"';
      out.append(raw);
      out += '"';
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

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  // A number, as a value of any type encodes it: an integer literal as it stands, any other
  // number as the double it reads as.
  void number(std::string& out) {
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
    if (integer) {
      if (tok.size() > kMaxIntegerDigits) throw NotPlain{};
      out.append(tok);
      return;
    }
    double d = 0;
    auto [ptr, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), d);
    if (ec != std::errc() || ptr != tok.data() + tok.size() || !std::isfinite(d)) {
      throw NotPlain{};
    }
    auto [text, err] = base::json::Marshal(d);
    if (err) throw NotPlain{};
    out += text;
  }

  // Any JSON value, as base::json::Value encodes it (object members by key, each key once).
  void anyValue(std::string& out, int depth) {
    if (depth > kMaxValueDepth || p_ == end_) throw NotPlain{};
    switch (*p_) {
      case '"':
        textValue(out);
        return;
      case 't':
      case 'f':
        out += boolValue() ? "true" : "false";
        return;
      case 'n':
        if (!nullValue()) throw NotPlain{};
        out += "null";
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

  // An object of any values (its '{' read), members in key order. Each depth keeps its keys and
  // encoded values in buffers of its own, reused object after object.
  void objectValue(std::string& out, int depth) {
    ObjectScratch& sc = object_scratch_[static_cast<size_t>(depth)];
    sc.keys.clear();
    sc.values.clear();
    sc.entries.clear();
    members([&](std::string_view key) {
      size_t key_begin = sc.keys.size();
      sc.keys.append(key);
      size_t value_begin = sc.values.size();
      anyValue(sc.values, depth + 1);
      sc.entries.push_back({key_begin, key.size(), value_begin, sc.values.size() - value_begin});
    });
    auto keyOf = [&](const ObjectEntry& e) {
      return std::string_view(sc.keys).substr(e.key_begin, e.key_size);
    };
    std::sort(sc.entries.begin(), sc.entries.end(),
              [&](const ObjectEntry& a, const ObjectEntry& b) { return keyOf(a) < keyOf(b); });
    for (size_t i = 1; i < sc.entries.size(); ++i) {
      if (keyOf(sc.entries[i]) == keyOf(sc.entries[i - 1])) throw NotPlain{};
    }
    out += '{';
    bool first = true;
    for (const auto& e : sc.entries) {
      if (!first) out += ',';
      first = false;
      writeKey(out, keyOf(e));
      out.append(sc.values, e.value_begin, e.value_size);
    }
    out += '}';
  }

  // A key as the records write it, with its colon.
  static void writeKey(std::string& out, std::string_view key) {
    bool plain = true;
    for (char ch : key) {
      auto c = static_cast<unsigned char>(ch);
      if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&') {
        plain = false;
        break;
      }
    }
    if (plain) {
      out += '"';
      out.append(key);
      out += "\":";
      return;
    }
    writeText(out, key);
    out += ':';
  }

  // ---- the records ----

  template <class Out>
  static void emptyRule(Out& out) {
    out += "{\"name\":\"\",\"options\":{}}";
  }

  // A behaviour or criterion: {"locked"?, "name", "options", "uuid"?, "templateUuid"?}.
  void behavior(std::string& out) {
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
    members([&](std::string_view key) {
      if (key == "locked") {
        once(0);
        locked = boolValue();
      } else if (key == "name") {
        once(1);
        name.clear();
        textValue(name);
      } else if (key == "options") {
        once(2);
        options.clear();
        if (!nullValue()) {
          expect('{');
          objectValue(options, 0);
        } else {
          options = "null";
        }
      } else if (key == "uuid") {
        once(3);
        textValue(uuid);
      } else if (key == "templateUuid") {
        once(4);
        textValue(template_uuid);
      } else {
        unknown(key, {"locked", "name", "options", "uuid", "templateUuid"});
      }
    });
    if (name.size() <= 2) refuse();
    out += '{';
    if (locked) out += "\"locked\":true,";
    out += "\"name\":";
    out += name;
    out += ",\"options\":";
    out += options;
    if (uuid.size() > 2) {
      out += ",\"uuid\":";
      out += uuid;
    }
    if (template_uuid.size() > 2) {
      out += ",\"templateUuid\":";
      out += template_uuid;
    }
    out += '}';
  }

  // A list of behaviours or criteria; empty when it has none.
  void behaviors(std::string& out) {
    size_t start = out.size();
    out += '[';
    bool first = true;
    elements([&] {
      if (!first) out += ',';
      first = false;
      behavior(out);
    });
    if (first) {
      out.resize(start);
      return;
    }
    out += ']';
  }

  // The variables of a rule, which must be in name order; empty when it has none.
  void variables(std::string& out) {
    size_t start = out.size();
    out += '[';
    bool first = true;
    std::string previous, name;
    elements([&] {
      if (!first) out += ',';
      expect('{');
      bool seen[5] = {};
      bool hidden = false, sensitive = false;
      std::string description = "null", value = "null", name_text = "\"\"";
      name.clear();
      auto once = [&](int i) {
        if (seen[i]) throw NotPlain{};
        seen[i] = true;
      };
      members([&](std::string_view key) {
        if (key == "description") {
          once(0);
          nullableText(description);
        } else if (key == "value") {
          once(1);
          nullableText(value);
        } else if (key == "hidden") {
          once(2);
          hidden = boolValue();
        } else if (key == "name") {
          once(3);
          const char* at = p_;
          textOf(name);
          p_ = at;
          name_text.clear();
          textValue(name_text);
        } else if (key == "sensitive") {
          once(4);
          sensitive = boolValue();
        } else {
          unknown(key, {"description", "value", "hidden", "name", "sensitive"});
        }
      });
      if (name.empty()) refuse();
      if (!first && name < previous) throw NotPlain{};
      previous = name;
      first = false;
      out += "{\"description\":";
      out += description;
      out += ",\"value\":";
      out += value;
      out += hidden ? ",\"hidden\":true" : ",\"hidden\":false";
      out += ",\"name\":";
      out += name_text;
      out += sensitive ? ",\"sensitive\":true}" : ",\"sensitive\":false}";
    });
    if (first) {
      out.resize(start);
      return;
    }
    out += ']';
  }

  void customOverride(std::string& out) {
    expect('{');
    bool seen[2] = {};
    std::string name = "\"\"", id = "\"\"";
    members([&](std::string_view key) {
      if (key == "name") {
        if (seen[0]) throw NotPlain{};
        seen[0] = true;
        name.clear();
        textValue(name);
      } else if (key == "overrideId") {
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
    members([&](std::string_view key) {
      if (key == "is_secure") {
        if (seen) throw NotPlain{};
        seen = true;
        secure = boolValue();
      } else {
        unknown(key, {"is_secure"});
      }
    });
    out += secure ? "{\"is_secure\":true}" : "{}";
  }

  // One rule and its children, its fields encoded into slots of its depth first (a text's
  // members may come in any order), then written in the records' order.
  //
  // The children, most of the text, are written straight into out rather than copied up level
  // by level: at "children" the rule's opening and the fields before them in that order
  // (advancedOverride, behaviors) are written; one of those that comes after the children is
  // put in front of them at the end.
  template <class Out>
  void rule(Out& out, int depth) {
    if (depth > kMaxRuleDepth) throw NotPlain{};
    expect('{');
    auto& slots = ruleSlots(depth);
    std::array<bool, kRuleFields> seen{};
    bool criteria_locked = false;
    for (auto& s : slots) s.clear();
    const size_t start = out.size();
    size_t head_end = 0;  // where the children's key begins in out
    bool streamed = false, late = false;
    auto head = [&] {
      std::string h = "{";
      for (RuleField f : {kAdvancedOverride, kBehaviors}) {
        if (slots[f].empty()) continue;
        h += '"';
        h += kRuleKeys[f];
        h += "\":";
        h += slots[f];
        h += ',';
      }
      return h;
    };
    members([&](std::string_view key) {
      size_t field = kRuleFields;
      for (size_t i = 0; i < kRuleFields; ++i) {
        if (kRuleKeys[i] == key) {
          field = i;
          break;
        }
      }
      if (field == kRuleFields) {
        for (std::string_view f : kRuleKeys) {
          if (foldEqual(key, f)) throw NotPlain{};
        }
        std::string ignored;
        anyValue(ignored, 0);
        return;
      }
      if (seen[field]) throw NotPlain{};
      seen[field] = true;
      std::string& s = slots[field];
      if (streamed && (field == kAdvancedOverride || field == kBehaviors)) late = true;
      switch (field) {
        case kBehaviors:
        case kCriteria:
          behaviors(s);
          break;
        case kChildren: {
          out += head();
          head_end = out.size();
          out += "\"children\":[";
          bool first = true;
          elements([&] {
            if (!first) out += ',';
            first = false;
            rule(out, depth + 1);
          });
          if (first) {
            out.resize(start);  // none: the rule is written from its slots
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
          variables(s);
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
    if (late) out.replace(start, head_end - start, head());
    if (!streamed) out += '{';
    bool first = !streamed;
    auto put = [&](RuleField f, std::string_view value) {
      if (!first) out += ',';
      first = false;
      out += '"';
      out += kRuleKeys[f];
      out += "\":";
      out += value;
    };
    for (size_t i = streamed ? kChildren + 1 : 0; i < kRuleFields; ++i) {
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
        default:
          if (!s.empty()) put(f, s);
      }
    }
    out += '}';
  }

  std::array<std::string, kRuleFields>& ruleSlots(int depth) {
    return rule_slots_[static_cast<size_t>(depth)];
  }
  std::string& slot(size_t i) { return behavior_slots_[i]; }

  const char* p_;
  const char* end_;
  const bool checked_;
  std::string scratch_;
  std::vector<std::array<std::string, kRuleFields>> rule_slots_;
  std::array<std::string, 4> behavior_slots_;
  struct ObjectEntry {
    size_t key_begin, key_size, value_begin, value_size;
  };
  struct ObjectScratch {
    std::string keys, values;
    std::vector<ObjectEntry> entries;
  };
  std::vector<ObjectScratch> object_scratch_;
};

}  // namespace
}  // namespace vobo
