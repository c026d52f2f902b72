/*
 * Offers two regular-expression flavours. The linear one wraps RE2, translates its errors into
 * Go's wording and rebuilds Go's rules for repeated matches and replacement templates. The
 * backtracking one wraps PCRE2 and bounds its work with a match limit, reporting ErrMatchLimit
 * instead of running on. Match and FullMatch in both flavours first pass the text through
 * validUTF8, while Find, FindAll and the replace methods search the caller's bytes as they are.
 * PCRE2's match context and JIT stack are kept per thread rather than per pattern.
 */
#include "base/regex/regex.h"

// Must come before pcre2.h, which maps its generic names to the 8-bit functions by this value.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <re2/re2.h>

#include <cstdio>
#include <mutex>
#include <type_traits>

namespace base::regex {

const error ErrMatchLimit = New("regexp: match limit exceeded");

namespace {

// Length of the well-formed UTF-8 sequence at s[i], 0 when it is not one.
size_t utf8Len(std::string_view s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  // 0xc0 and 0xc1 could only start overlong forms, so they fall to 0 like stray continuation
  // bytes.
  size_t len = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
  if (len == 0 || c > 0xf4 || i + len > s.size()) return 0;
  // The shift leaves the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for 2, 3 or 4 bytes. E2
  // 82 AC gives 2, then 0x82, then 0x20AC.
  uint32_t cp = c & (0x7f >> len);
  for (size_t k = 1; k < len; k++) {
    auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3f);
  }
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong encodings, values past the Unicode range and surrogates. E0 80 80 decodes to
  // 0, below the minimum 0x800 for three bytes.
  if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return len;
}

// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD; `text`
// itself (no copy) when it is valid.
std::string_view validUTF8(std::string_view text, std::string& storage) {
  // Skips the valid prefix first; only a bad byte causes a copy. The result then points into
  // storage, which must outlive it.
  size_t i = 0;
  while (i < text.size()) {
    size_t n = utf8Len(text, i);
    if (n == 0) break;
    i += n;
  }
  if (i == text.size()) return text;
  storage.assign(text.substr(0, i));
  while (i < text.size()) {
    size_t n = utf8Len(text, i);
    if (n == 0) {
      storage += "\xef\xbf\xbd";
      // Advances one byte, so each bad byte gets its own U+FFFD: ff fe becomes two of them.
      i++;
    } else {
      storage.append(text.substr(i, n));
      i += n;
    }
  }
  return storage;
}

// Width of the character at s[i] for advancing past an empty match (1 for a bad byte).
size_t runeWidth(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  size_t n = utf8Len(s, i);
  return n == 0 ? 1 : n;
}

// Gives RE2's error codes the phrases that Go's regexp/syntax package uses, so Compile can build
// messages in Go's form.
const char* goReason(RE2::ErrorCode code) {
  switch (code) {
    case RE2::ErrorBadEscape:
      return "invalid escape sequence";
    case RE2::ErrorBadCharClass:
      return "invalid character class";
    case RE2::ErrorBadCharRange:
      return "invalid character class range";
    case RE2::ErrorMissingBracket:
      return "missing closing ]";
    case RE2::ErrorMissingParen:
      return "missing closing )";
    case RE2::ErrorUnexpectedParen:
      return "unexpected )";
    case RE2::ErrorTrailingBackslash:
      return "trailing backslash at end of expression";
    case RE2::ErrorRepeatArgument:
      return "missing argument to repetition operator";
    case RE2::ErrorRepeatSize:
      return "invalid repeat count";
    case RE2::ErrorRepeatOp:
      return "invalid nested repetition operator";
    case RE2::ErrorBadPerlOp:
      return "invalid or unsupported Perl syntax";
    case RE2::ErrorBadUTF8:
      return "invalid UTF-8";
    case RE2::ErrorBadNamedCapture:
      return "invalid named capture";
    case RE2::ErrorPatternTooLarge:
      return "expression too large";
    default:
      return "regexp/syntax: internal error";
  }
}

RE2::Options re2Options() {
  RE2::Options o;
  o.set_log_errors(false);
  o.set_encoding(RE2::Options::EncodingUTF8);
  return o;
}

// RE2's own string view type, named through RE2::Match's first parameter.
template <class F>
struct FirstParam;
// Picks the parameter type out of the member function's signature, so the code compiles whether
// the installed RE2 uses its StringPiece or absl::string_view.
template <class R, class C, class A, class... Rest>
struct FirstParam<R (C::*)(A, Rest...) const> {
  using type = std::remove_cvref_t<A>;
};
using Sub = FirstParam<decltype(&RE2::Match)>::type;

Sub sub(std::string_view s) {
  return Sub(s.data(), s.size());
}
std::string_view view(const Sub& p) {
  return std::string_view(p.data(), p.size());
}

}  // namespace

// ---- linear flavour ----

Result<RegexpPtr> Compile(std::string_view pattern) {
  try {
    auto re = std::make_unique<RE2>(sub(pattern), re2Options());
    if (!re->ok()) {
      std::string arg = re->error_arg();
      // Go names no fragment for a trailing backslash.
      if (arg.empty() && re->error_code() != RE2::ErrorTrailingBackslash) {
        arg = std::string(pattern);
      }
      return {nullptr, New(std::string("error parsing regexp: ") + goReason(re->error_code()) +
                           ": `" + arg + "`")};
    }
    return {std::make_shared<Regexp>(std::move(re), std::string(pattern)), nullptr};
  } catch (const std::exception& e) {
    return {nullptr, New(std::string("error parsing regexp: ") + e.what())};
  }
}

// Does not stop the process on a bad pattern: it prints the error and returns an expression that
// never matches, so a mistake shows up on stderr and as missing matches.
RegexpPtr MustCompile(std::string_view pattern) {
  auto [re, err] = Compile(pattern);
  if (!err) return re;
  std::fprintf(stderr, "regexp: Compile(%.*s): %s\n", static_cast<int>(pattern.size()),
               pattern.data(), err->Text().c_str());
  // A class that no character belongs to: matches nothing.
  return Compile("[^\\x00-\\x{10FFFF}]").value;
}

Regexp::Regexp(std::unique_ptr<re2::RE2> re, std::string pattern)
    : re_(std::move(re)), pattern_(std::move(pattern)) {}
Regexp::~Regexp() = default;

int Regexp::NumSubexp() const {
  return re_->NumberOfCapturingGroups();
}

bool Regexp::Match(std::string_view text) const {
  std::string storage;
  return RE2::PartialMatch(sub(validUTF8(text, storage)), *re_);
}

bool Regexp::FullMatch(std::string_view text) const {
  std::string storage;
  return RE2::FullMatch(sub(validUTF8(text, storage)), *re_);
}

Regexp::Found Regexp::Find(std::string_view text) const {
  int n = 1 + re_->NumberOfCapturingGroups();
  // Slot 0 is the whole match and slot i is group i. A group that took no part gives an empty
  // string, just like one that matched nothing.
  std::vector<Sub> m(static_cast<size_t>(n));
  Found f;
  if (!re_->Match(sub(text), 0, text.size(), RE2::UNANCHORED, m.data(), n)) return f;
  f.found = true;
  f.match = std::string(view(m[0]));
  for (int i = 1; i < n; i++) f.groups.emplace_back(view(m[static_cast<size_t>(i)]));
  return f;
}

// A negative n means no limit, and 0 gives no results. For a* on baaac the scan yields an empty
// match at 0, then aaa from 1 to 4, skips the empty match at 4, and ends with an empty one at 5.
std::vector<std::string> Regexp::FindAll(std::string_view text, int n) const {
  std::vector<std::string> out;
  size_t pos = 0;
  ptrdiff_t prevEnd = -1;
  Sub m;
  while ((n < 0 || static_cast<int>(out.size()) < n) && pos <= text.size()) {
    // Passing the whole text with a start position lets ^ and \b judge by the real surroundings,
    // which a shortened view would hide.
    if (!re_->Match(sub(text), pos, text.size(), RE2::UNANCHORED, &m, 1)) break;
    size_t start = static_cast<size_t>(m.data() - text.data());
    size_t end = start + m.size();
    bool accept = true;
    if (end == pos) {
      // An empty match right after the previous match does not count.
      if (static_cast<ptrdiff_t>(start) == prevEnd) accept = false;
      // At the end of the text the step is 1, which takes pos past the size and ends the loop.
      pos += pos < text.size() ? runeWidth(text, pos) : 1;
    } else {
      pos = end;
    }
    prevEnd = static_cast<ptrdiff_t>(end);
    if (accept) out.emplace_back(view(m));
  }
  return out;
}

namespace {

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Go's Regexp.Expand of a template for one match.
void expand(std::string& out, std::string_view tmpl, const std::vector<Sub>& m,
            const std::map<std::string, int>& names) {
  // An unknown name or a number out of range contributes nothing. Since the longest run is taken,
  // $1x asks for a group called 1x, while ${1}x gives group 1 followed by x.
  while (!tmpl.empty()) {
    size_t d = tmpl.find('$');
    if (d == std::string_view::npos) break;
    out.append(tmpl.substr(0, d));
    tmpl.remove_prefix(d);
    if (tmpl.size() > 1 && tmpl[1] == '$') {
      out.push_back('$');
      tmpl.remove_prefix(2);
      continue;
    }
    // $name or ${name}; a name is the longest run of letters, digits and '_'.
    bool brace = tmpl.size() > 1 && tmpl[1] == '{';
    size_t i = brace ? 2 : 1;
    size_t start = i;
    while (i < tmpl.size() && isNameChar(tmpl[i])) i++;
    bool ok = i > start && (!brace || (i < tmpl.size() && tmpl[i] == '}'));
    if (!ok) {
      // Malformed: the '$' is plain text.
      out.push_back('$');
      // Only the '$' is consumed, so for ${a without its closing brace the rest is copied as text.
      tmpl.remove_prefix(1);
      continue;
    }
    std::string_view name = tmpl.substr(start, i - start);
    tmpl.remove_prefix(brace ? i + 1 : i);
    int num = -1;
    bool digits = true;
    for (char c : name) digits = digits && c >= '0' && c <= '9';
    if (digits && !(name[0] == '0' && name.size() > 1)) {  // no leading zeros
      num = 0;
      for (char c : name) {
        // Stops before int could overflow: below 100000000, one more digit gives at most
        // 999999999. A longer number is then looked up as a name.
        if (num >= 100000000) {
          num = -1;
          break;
        }
        num = num * 10 + (c - '0');
      }
    }
    if (num >= 0) {
      if (static_cast<size_t>(num) < m.size()) out.append(view(m[static_cast<size_t>(num)]));
      continue;
    }
    auto it = names.find(std::string(name));
    if (it != names.end() && static_cast<size_t>(it->second) < m.size()) {
      out.append(view(m[static_cast<size_t>(it->second)]));
    }
  }
  out.append(tmpl);
}

}  // namespace

namespace {

// Copies src while calling repl for each accepted match; lastEnd marks how much has been consumed
// and searchPos where the next search starts. ncap counts the whole match as slot 0. Replacing a*
// in baaac with - gives -b-c-, since the empty match right after aaa is skipped.
template <class Repl>
std::string replaceAll(const RE2& re, std::string_view src, int ncap, Repl&& repl) {
  std::string out;
  size_t lastEnd = 0, searchPos = 0;
  std::vector<Sub> m(static_cast<size_t>(ncap));
  while (searchPos <= src.size()) {
    if (!re.Match(sub(src), searchPos, src.size(), RE2::UNANCHORED, m.data(), ncap)) break;
    size_t a0 = static_cast<size_t>(m[0].data() - src.data());
    size_t a1 = a0 + m[0].size();
    out.append(src.substr(lastEnd, a0 - lastEnd));
    // No replacement for an empty match right after a match (no double replacement).
    if (a1 > lastEnd || a0 == 0) repl(out, m);
    lastEnd = a1;
    size_t width = runeWidth(src, searchPos);
    // Moves on by at least one character after an empty match. On abc with x* the match at 0 sends
    // the search to 1; at the end of the text the width is 0, so the second branch steps past the
    // size and ends the loop.
    if (searchPos + width > a1) {
      searchPos += width;
    } else if (searchPos + 1 > a1) {
      searchPos++;
    } else {
      searchPos = a1;
    }
  }
  out.append(src.substr(lastEnd));
  return out;
}

}  // namespace

std::string Regexp::ReplaceAll(std::string_view text, std::string_view repl) const {
  const auto& names = re_->NamedCapturingGroups();
  return replaceAll(
      *re_, text, 1 + re_->NumberOfCapturingGroups(),
      [&](std::string& out, const std::vector<Sub>& m) { expand(out, repl, m, names); });
}

std::string Regexp::ReplaceAllLiteral(std::string_view text, std::string_view repl) const {
  // One slot is enough, as the replacement is copied as it stands, with '$' as plain text.
  return replaceAll(*re_, text, 1,
                    [&](std::string& out, const std::vector<Sub>&) { out.append(repl); });
}

std::string QuoteMeta(std::string_view text) {
  static constexpr std::string_view kMeta = "\\.+*?()|[]{}^$";
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    if (kMeta.find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// ---- backtracking flavour ----

namespace {

std::string pcre2Message(int code) {
  PCRE2_UCHAR buf[256];
  int n = pcre2_get_error_message(code, buf, sizeof buf);
  if (n < 0) return "error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

struct CodeDeleter {
  void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;

// The per-thread match context and JIT stack (a bigger stack than PCRE2's 32 KiB default, so
// that deep but legitimate backtracking does not fail).
struct ThreadMatchState {
  pcre2_match_context* ctx = nullptr;
  pcre2_jit_stack* stack = nullptr;
  ThreadMatchState() {
    ctx = pcre2_match_context_create(nullptr);
    stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
    // Either creation may fail. Without the stack the context still carries the match limit;
    // without the context matching falls back to PCRE2's defaults.
    if (ctx && stack) pcre2_jit_stack_assign(ctx, nullptr, stack);
  }
  ~ThreadMatchState() {
    if (ctx) pcre2_match_context_free(ctx);
    if (stack) pcre2_jit_stack_free(stack);
  }
};

Result<CodePtr> compilePcre2(std::string_view pattern, uint32_t options) {
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                 options | PCRE2_UTF, &code, &offset, nullptr);
  if (!re) {
    return {nullptr, New("error parsing regexp: " + pcre2Message(code) + " at offset " +
                         std::to_string(offset) + ": `" + std::string(pattern) + "`")};
  }
  // JIT is an optimisation only: a pattern it cannot take is interpreted.
  (void)pcre2_jit_compile(re, PCRE2_JIT_COMPLETE);
  return {CodePtr(re), nullptr};
}

}  // namespace

struct Backtracking::Impl {
  std::string pattern;
  BacktrackingOptions options;
  CodePtr search;
  // Compiled on first use of FullMatch, anchored at both ends.
  mutable std::once_flag full_once;
  // Written once under full_once, then only read; mutable because FullMatch is const.
  mutable CodePtr full;
  mutable error full_err;

  MatchResult run(const pcre2_code* code, std::string_view text) const {
    std::string storage;
    std::string_view subject = validUTF8(text, storage);
    // One state per thread, shared by all patterns used there, so the limit has to be set before
    // each match.
    thread_local ThreadMatchState state;
    if (state.ctx) {
      pcre2_set_match_limit(state.ctx, options.match_limit ? options.match_limit : 10000000);
    }
    // One offset pair is enough, as only the outcome matters. With more groups than pairs PCRE2
    // returns 0, hence rc >= 0 counts as a match.
    pcre2_match_data* md = pcre2_match_data_create(1, nullptr);
    if (!md) return {false, New("regexp: out of memory")};
    // The subject is valid UTF-8 now, so PCRE2 need not check it again.
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                         PCRE2_NO_UTF_CHECK, md, state.ctx);
    pcre2_match_data_free(md);
    if (rc >= 0) return {true, nullptr};
    if (rc == PCRE2_ERROR_NOMATCH) return {false, nullptr};
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
        rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT) {
      return {false, ErrMatchLimit};
    }
    return {false, New("regexp: match failed: " + pcre2Message(rc))};
  }
};

Result<BacktrackingPtr> CompileBacktracking(std::string_view pattern, BacktrackingOptions options) {
  uint32_t flags = options.caseless ? PCRE2_CASELESS : 0;
  auto [code, err] = compilePcre2(pattern, flags);
  if (err) return {nullptr, err};
  auto impl = std::make_unique<Backtracking::Impl>();
  impl->pattern = std::string(pattern);
  impl->options = options;
  impl->search = std::move(code);
  return {std::make_shared<Backtracking>(std::move(impl)), nullptr};
}

Backtracking::Backtracking(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Backtracking::~Backtracking() = default;

const std::string& Backtracking::String() const {
  return impl_->pattern;
}

MatchResult Backtracking::Match(std::string_view text) const {
  return impl_->run(impl_->search.get(), text);
}

MatchResult Backtracking::FullMatch(std::string_view text) const {
  std::call_once(impl_->full_once, [this] {
    // Anchoring in the compiled code makes the engine backtrack for a full match: a|ab fits ab,
    // whereas an ordinary search would stop at a.
    uint32_t flags = PCRE2_ANCHORED | PCRE2_ENDANCHORED;
    if (impl_->options.caseless) flags |= PCRE2_CASELESS;
    auto [code, err] = compilePcre2(impl_->pattern, flags);
    impl_->full = std::move(code);
    impl_->full_err = err;
  });
  // A failed compile is kept, so later calls return the same error without trying again.
  if (!impl_->full) return {false, impl_->full_err};
  return impl_->run(impl_->full.get(), text);
}

}  // namespace base::regex
