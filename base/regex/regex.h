// Regular expressions in two flavours, each compiled once and safe to share between threads:
//  - Regexp: the linear-time flavour (RE2; the syntax of Go's regexp package);
//  - Backtracking: PCRE2 in UTF mode with look-around and back-references, JIT-compiled where
//    available, bounded by a match limit.
// Compile errors are error values; nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors/errors.h"

namespace re2 {
class RE2;
}

namespace base::regex {

class Regexp;
using RegexpPtr = std::shared_ptr<const Regexp>;

// Compiles a pattern in Go's syntax. Errors read "error parsing regexp: <reason>: `<frag>`"
// with Go's reasons ("missing closing )", "invalid escape sequence", ...). Match and FullMatch
// read invalid UTF-8 in the text as U+FFFD, as Go does; Find and the replacements work on the
// bytes as they are.
Result<RegexpPtr> Compile(std::string_view pattern);
// For patterns fixed in the code: a pattern that does not compile is a programming error,
// reported to stderr, and the result matches nothing.
RegexpPtr MustCompile(std::string_view pattern);

class Regexp {
 public:
  explicit Regexp(std::unique_ptr<re2::RE2> re, std::string pattern);
  ~Regexp();
  Regexp(const Regexp&) = delete;
  Regexp& operator=(const Regexp&) = delete;

  // Go's MatchString: a match anywhere in text.
  bool Match(std::string_view text) const;
  // The whole text matches.
  bool FullMatch(std::string_view text) const;
  // The leftmost match and its groups; found = false when there is none.
  struct Found {
    bool found = false;
    std::string match;
    std::vector<std::string> groups;  // submatches 1..n ("" for a group that did not take part)
  };
  Found Find(std::string_view text) const;
  // All non-overlapping matches, at most n (n < 0: all), as Go's FindAllString.
  std::vector<std::string> FindAll(std::string_view text, int n = -1) const;
  // Replaces every match; "$1", "${name}" and "$$" in repl expand as in Go's ReplaceAllString.
  std::string ReplaceAll(std::string_view text, std::string_view repl) const;
  // Replaces every match with repl taken literally.
  std::string ReplaceAllLiteral(std::string_view text, std::string_view repl) const;
  int NumSubexp() const;
  const std::string& String() const { return pattern_; }

 private:
  std::unique_ptr<re2::RE2> re_;
  std::string pattern_;
};

// The backtracking flavour.
class Backtracking;
using BacktrackingPtr = std::shared_ptr<const Backtracking>;

struct BacktrackingOptions {
  // Limit on backtracking steps of one match; 0 keeps PCRE2's default (10,000,000).
  uint32_t match_limit = 1000000;
  bool caseless = false;
};

// Compiles a PCRE2 pattern in UTF mode. Subjects with invalid UTF-8 are matched with each bad
// byte read as U+FFFD, as Go reads such text. Errors read
// "error parsing regexp: <PCRE2's message> at offset <n>: `<pattern>`".
Result<BacktrackingPtr> CompileBacktracking(std::string_view pattern,
                                            BacktrackingOptions options = {});

// Reported when a backtracking match gave up at its limit ("regexp: match limit exceeded").
extern const error ErrMatchLimit;

struct MatchResult {
  bool matched = false;
  // Set when the match could not be decided (ErrMatchLimit, or another PCRE2 failure such as
  // running out of memory); matched is false then.
  error err;
};

class Backtracking {
 public:
  struct Impl;
  explicit Backtracking(std::unique_ptr<Impl> impl);
  ~Backtracking();
  Backtracking(const Backtracking&) = delete;
  Backtracking& operator=(const Backtracking&) = delete;

  // A match anywhere in text.
  MatchResult Match(std::string_view text) const;
  // The whole text matches (the pattern anchored at both ends).
  MatchResult FullMatch(std::string_view text) const;
  const std::string& String() const;

 private:
  std::unique_ptr<Impl> impl_;
};

// Go's regexp.QuoteMeta.
std::string QuoteMeta(std::string_view text);

}  // namespace base::regex
