// Pattern validators of option values. The catalogue's patterns are written for the classic
// backtracking dialect: "^" only at the start, "$" at the end or before one final line feed,
// ASCII "\d", "\w" and "\s" (tab, line feed, form feed, carriage return, blank: no vertical
// tab), "." anything but a line feed, characters rather than bytes. PCRE2 in UTF mode with
// line feed as newline gives all of that except "\s", which PCRE2 widens to the vertical tab,
// so "\s" and "\S" are spelled out before compiling. Captures play no part (the dialect has
// no back-references), so a group may be rewritten into an equivalent that is not one.
//
// A match that runs into the engine's step limit counts as a refusal: a value that makes a
// pattern backtrack for that long is not a value the platform would take either.
#include <mutex>

#include "base/fmt/fmt.h"
#include "base/regex/regex.h"
#include "pkg/providers/property/ruleformats/ruleformats.h"

namespace providers::property::ruleformats {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::SchemaValidateDiagFunc;
using sdk::values::Path;
using sdk::values::PathStep;

namespace {

// Steps one match may take. Ordinary values need a few hundred; the limit bounds a match of
// a pathological value to a few milliseconds.
constexpr uint32_t kMatchLimit = 200000;

// Members of "\s" as this dialect has them, for use inside a character class.
constexpr std::string_view kSpaceMembers = "\\t\\n\\f\\r ";
// Everything else, for "\S" inside a character class.
constexpr std::string_view kNonSpaceMembers =
    "\\x{0}-\\x{8}\\x{b}\\x{e}-\\x{1f}\\x{21}-\\x{10ffff}";

// The pattern in PCRE2's terms. Escapes other than "\s" and "\S" keep their meaning in both
// dialects and are copied as they stand.
std::string toPcre2(std::string_view p) {
  std::string out = "(*LF)";
  out.reserve(out.size() + p.size() + 16);
  bool in_class = false;
  bool class_start = false;  // a "]" here is a member, not the end of the class
  size_t i = 0;
  while (i < p.size()) {
    char c = p[i];
    if (c == '\\' && i + 1 < p.size()) {
      char n = p[i + 1];
      if (n == 'Q') {
        size_t end = p.find("\\E", i + 2);
        size_t stop = end == std::string_view::npos ? p.size() : end + 2;
        out.append(p.substr(i, stop - i));
        i = stop;
      } else {
        if (n == 's') {
          if (in_class) {
            out.append(kSpaceMembers);
          } else {
            out.append("[").append(kSpaceMembers).append("]");
          }
        } else if (n == 'S') {
          if (in_class) {
            out.append(kNonSpaceMembers);
          } else {
            out.append("[^").append(kSpaceMembers).append("]");
          }
        } else {
          out.append(p.substr(i, 2));
        }
        i += 2;
      }
      class_start = false;
      continue;
    }
    if (!in_class && (p.substr(i, 6) == "(.|\\s)" || p.substr(i, 6) == "(\\s|.)")) {
      // Any character at all, as one step rather than an alternation whose branches overlap
      // on blanks and tabs, which backtracks exponentially and nests one frame per character.
      out.append("(?s:.)");
      i += 6;
      continue;
    }
    if (in_class) {
      if (c == '[' && i + 1 < p.size() && p[i + 1] == ':') {
        size_t end = p.find(":]", i + 2);
        if (end != std::string_view::npos) {
          out.append(p.substr(i, end + 2 - i));
          i = end + 2;
          class_start = false;
          continue;
        }
      }
      if (c == ']' && !class_start) in_class = false;
      out.push_back(c);
      class_start = false;
      ++i;
      continue;
    }
    out.push_back(c);
    ++i;
    if (c == '[') {
      in_class = true;
      if (i < p.size() && p[i] == '^') {
        out.push_back('^');
        ++i;
      }
      class_start = true;
    }
  }
  return out;
}

class Matcher {
 public:
  virtual ~Matcher() = default;
  virtual base::regex::MatchResult Match(std::string_view text) const = 0;
  virtual base::error CompileError() const = 0;
};

// Compiled on first use: a catalogue makes hundreds of validators at start, most of which
// never see a value in a given run.
class PcreMatcher final : public Matcher {
 public:
  explicit PcreMatcher(std::string_view pattern) : pattern_(pattern) {}

  base::regex::MatchResult Match(std::string_view text) const override {
    compile();
    if (!re_) return {false, err_};
    return re_->Match(text);
  }
  base::error CompileError() const override {
    compile();
    return err_;
  }

 private:
  void compile() const {
    std::call_once(once_, [this] {
      auto [re, err] =
          base::regex::CompileBacktracking(toPcre2(pattern_), {.match_limit = kMatchLimit});
      re_ = std::move(re);
      err_ = err;
    });
  }

  std::string pattern_;
  mutable std::once_flag once_;
  mutable base::regex::BacktrackingPtr re_;
  mutable base::error err_;
};

// The grouped replacement text: 1 to 10 runs, each a single end item or an end item, up to
// 250 middle items and an end item, where an end item is an ASCII letter or digit or "$1".."$9"
// and a middle item is one of those or ".", "_", "-". Its bounded repeats nest too deeply for
// either engine to compile, so it is decided here, in time linear in the text.
constexpr std::string_view kGroupedReplacementPattern =
    "^(([a-zA-Z0-9]|\\$[1-9])(([a-zA-Z0-9\\._\\-]|\\$[1-9]){0,250}([a-zA-Z0-9]|\\$[1-9]))?){1,10}$";

class GroupedReplacementMatcher final : public Matcher {
 public:
  base::regex::MatchResult Match(std::string_view text) const override {
    return {matches(text), nullptr};
  }
  base::error CompileError() const override { return nullptr; }

 private:
  static constexpr int kMaxRuns = 10;
  static constexpr size_t kMaxRunItems = 252;  // end item, 250 middle items, end item

  static bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  }

  static bool matches(std::string_view text) {
    // "$" also matches before one final line feed.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    // Items, each marked whether it may end a run (every valid item may stand in the middle).
    std::vector<bool> end_item;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (isAlnum(c)) {
        end_item.push_back(true);
      } else if (c == '$' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
        end_item.push_back(true);
        ++i;
      } else if (c == '.' || c == '_' || c == '-') {
        end_item.push_back(false);
      } else {
        return false;
      }
      if (end_item.size() > kMaxRuns * kMaxRunItems) return false;
    }
    size_t n = end_item.size();
    if (n == 0) return false;
    // fewest[i]: fewest runs that cover the first i items exactly.
    constexpr int kNone = kMaxRuns + 1;
    std::vector<int> fewest(n + 1, kNone);
    fewest[0] = 0;
    for (size_t i = 1; i <= n; ++i) {
      if (!end_item[i - 1]) continue;
      size_t lowest = i > kMaxRunItems ? i - kMaxRunItems : 0;
      for (size_t j = lowest; j < i; ++j) {
        if (end_item[j] && fewest[j] + 1 < fewest[i]) fewest[i] = fewest[j] + 1;
      }
    }
    return fewest[n] <= kMaxRuns;
  }
};

std::shared_ptr<const Matcher> matcherFor(std::string_view pattern) {
  static std::mutex mu;
  static auto* interned = new std::map<std::string, std::shared_ptr<const Matcher>, std::less<>>();
  std::lock_guard<std::mutex> lock(mu);
  auto it = interned->find(pattern);
  if (it != interned->end()) return it->second;
  std::shared_ptr<const Matcher> m;
  if (pattern == kGroupedReplacementPattern) {
    m = std::make_shared<GroupedReplacementMatcher>();
  } else {
    m = std::make_shared<PcreMatcher>(pattern);
  }
  interned->emplace(std::string(pattern), m);
  return m;
}

// The attribute name that ends the path, or null.
const std::string* lastAttribute(const Path& path) {
  if (path.empty()) return nullptr;
  const PathStep& last = path.steps().back();
  return last.kind() == PathStep::Kind::Attribute ? &last.name() : nullptr;
}

SchemaValidateDiagFunc newPatternValidator(std::string_view pattern, bool sensitive) {
  return [m = matcherFor(pattern), pattern = std::string(pattern), sensitive](
             const Any& v, const Path& path) -> Diagnostics {
    std::string text = patternText(v);
    if (text.empty()) return {};
    if (m->Match(text).matched) return {};
    const std::string* name = lastAttribute(path);
    std::string summary;
    if (sensitive) {
      summary = name ? base::Sprintf("value %s does not match the pattern %q", *name, pattern)
                     : base::Sprintf("value does not match the pattern %q", pattern);
    } else {
      summary =
          name ? base::Sprintf("value %s: %q does not match the pattern %q", *name, text, pattern)
               : base::Sprintf("value %q does not match the pattern %q", text, pattern);
    }
    return Diagnostics{sdk::diag::NewError(std::move(summary), "", path)};
  };
}

}  // namespace

std::string patternText(const Any& value) {
  switch (value.kind()) {
    case Any::Kind::Nil:
      return "";
    case Any::Kind::String:
      return value.StringValue();
    case Any::Kind::Int:
      return std::to_string(value.IntValue());
    case Any::Kind::Float:
      return base::Sprintf("%v", value.FloatValue());
    case Any::Kind::Bool:
      return value.BoolValue() ? "true" : "false";
    default:
      return value.String();
  }
}

base::error checkPattern(std::string_view pattern) {
  return matcherFor(pattern)->CompileError();
}

SchemaValidateDiagFunc validateRegex(std::string_view pattern) {
  return newPatternValidator(pattern, false);
}

SchemaValidateDiagFunc validateSensitiveRegex(std::string_view pattern) {
  return newPatternValidator(pattern, true);
}

SchemaValidateDiagFunc validateAny(std::vector<SchemaValidateDiagFunc> validators) {
  return [validators = std::move(validators)](const Any& v, const Path& path) -> Diagnostics {
    Diagnostics collected;
    for (const auto& validate : validators) {
      if (!validate) return {};
      Diagnostics d = validate(v, path);
      if (!d.HasError()) return {};
      collected.Append(d);
    }
    return collected;
  };
}

}  // namespace providers::property::ruleformats
