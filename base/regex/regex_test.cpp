/*
 * Checks both regular-expression flavours, largely with tables of a pattern, a subject and the
 * expected result. The linear flavour is compiled through must and covered for matching, error
 * texts, finding, replacing and quoting; the backtracking flavour is covered for look-around, full
 * matches, compile errors and its match limit. The last test shares one compiled object of each
 * flavour between threads. No state passes from one test to another.
 */
#include "base/regex/regex.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace base::regex {
namespace {

using ::testing::ElementsAre;

// A compile failure is recorded as a non-fatal expectation and the pointer is still returned, so a
// caller that dereferences the result at once needs a pattern that compiles.
RegexpPtr must(std::string_view p) {
  auto [re, err] = Compile(p);
  EXPECT_EQ(err, nullptr) << p << ": " << Text(err);
  return re;
}

// The two expectations part where a match covers less than the text: "[0-9]+" is found inside
// "abc123" but does not span it. "$" stands for the very end of the text here, so a trailing
// newline fails both.
TEST(RegexTest, MatchAndFullMatch) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match, full;
  } cases[] = {
      {"^v[0-9]{4}-[0-9]{2}-[0-9]{2}$", "v2023-01-05", true, true},
      {"^v[0-9]{4}-[0-9]{2}-[0-9]{2}$", "v2023-01-05\n", false, false},
      {"[0-9]+", "abc123", true, false},
      {"(?i)latest", "LaTeSt", true, true},
      {"^[0-9a-f]{8}-[0-9a-f]{4}$", "DEADBEEF-0000", false, false},
      {"\\bcp\\b", "a cp code", true, false},
      {"^\\pL+$", "\xc3\xa9t\xc3\xa9", true, true},
      {"^.$", "\xff", true, true},  // a bad byte reads as one character, as in Go
      {"", "", true, true},
      {"a|ab", "ab", true, true},  // full match tries every alternative
  };
  for (const auto& c : cases) {
    auto re = must(c.pattern);
    ASSERT_NE(re, nullptr);
    EXPECT_EQ(re->Match(c.text), c.match) << c.pattern << " ~ " << c.text;
    EXPECT_EQ(re->FullMatch(c.text), c.full) << c.pattern << " == " << c.text;
  }
}

TEST(RegexTest, CompileErrorsUseGoTexts) {
  struct Case {
    const char* pattern;
    const char* err;
  } cases[] = {
      {"(abc", "error parsing regexp: missing closing ): `(abc`"},
      {"abc)", "error parsing regexp: unexpected ): `abc)`"},
      {"[a", "error parsing regexp: missing closing ]: `[a`"},
      {"a**", "error parsing regexp: invalid nested repetition operator: `**`"},
      {"*a", "error parsing regexp: missing argument to repetition operator: `*`"},
      {"\\q", "error parsing regexp: invalid escape sequence: `\\q`"},
      {"[z-a]", "error parsing regexp: invalid character class range: `z-a`"},
      {"a{1001}", "error parsing regexp: invalid repeat count: `{1001}`"},
      {"(?<=a)b", "error parsing regexp: invalid or unsupported Perl syntax: `(?<`"},
      {"x\\", "error parsing regexp: trailing backslash at end of expression: ``"},
  };
  for (const auto& c : cases) {
    auto [re, err] = Compile(c.pattern);
    // Fatal on purpose: the last expectation dereferences err.
    ASSERT_NE(err, nullptr) << c.pattern;
    EXPECT_EQ(re, nullptr);
    EXPECT_EQ(err->Text(), c.err) << c.pattern;
  }
}

// The empty text is the telling subject, since a fallback that compiled an empty pattern would
// match it.
TEST(RegexTest, MustCompileOfBadPatternMatchesNothing) {
  auto re = MustCompile("(");
  ASSERT_NE(re, nullptr);
  EXPECT_FALSE(re->Match(""));
  EXPECT_FALSE(re->Match("("));
}

TEST(RegexTest, FindAndFindAll) {
  auto re = must("([a-z]+)-([0-9]+)?");
  // "xx" has no hyphen after it, so the leftmost match starts at "abc-"; the optional second group
  // finds no digit there and stays out.
  auto f = re->Find("xx abc- def-12");
  ASSERT_TRUE(f.found);
  EXPECT_EQ(f.match, "abc-");
  EXPECT_THAT(f.groups, ElementsAre("abc", "")) << "a group that did not take part is empty";
  f = re->Find("def-12");
  EXPECT_THAT(f.groups, ElementsAre("def", "12"));
  EXPECT_FALSE(must("z")->Find("abc").found);

  EXPECT_THAT(must("[0-9]+")->FindAll("a1b22c333"), ElementsAre("1", "22", "333"));
  EXPECT_THAT(must("[0-9]+")->FindAll("a1b22c333", 2), ElementsAre("1", "22"));
  // Empty matches, as Go reports them: none right after a match.
  EXPECT_THAT(must("a*")->FindAll("baaab"), ElementsAre("", "aaa", ""));
  // Empty matches step by character, not by byte: before the two-byte letter, between it and "x",
  // and at the end, which makes three rather than four.
  EXPECT_THAT(must("")->FindAll("\xc3\xa9x"), ElementsAre("", "", ""));
}

// A name after "$" runs as far as word characters go, hence the braces in "${1}x"; "01" is a name
// with no group behind it and gives nothing; a "$" or "${" that starts no valid reference stays as
// text. For "a*" on "baaac", the empty match right after "aaa" is skipped, so one "-" stands
// between b and c.
TEST(RegexTest, ReplaceAllExpandsLikeGo) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* repl;
    const char* want;
  } cases[] = {
      {"(\\w+)@(\\w+)", "me@host you@there", "$2 at $1", "host at me there at you"},
      {"(\\w+)@(\\w+)", "me@host", "${1}x", "mex"},
      {"(\\w+)@(\\w+)", "me@host", "$1x", ""},  // $1x names group "1x": empty
      {"(?P<user>\\w+)@", "me@host", "<$user>", "<me>host"},
      {"@", "a@b", "$$", "a$b"},
      {"@", "a@b", "$", "a$b"},
      {"@", "a@b", "${", "a${b"},
      {"(x)", "x", "$01", ""},
      {"a*", "baaac", "-", "-b-c-"},
      {"_+", "origin__sni", "", "originsni"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(must(c.pattern)->ReplaceAll(c.text, c.repl), c.want) << c.pattern << " / " << c.repl;
  }
  EXPECT_EQ(must("(a)")->ReplaceAllLiteral("banana", "$1"), "b$1n$1n$1");
}

TEST(RegexTest, QuoteMeta) {
  EXPECT_EQ(QuoteMeta("1.5+x*[y]{z}|(^$)\\?"), "1\\.5\\+x\\*\\[y\\]\\{z\\}\\|\\(\\^\\$\\)\\\\\\?");
  EXPECT_TRUE(must("^" + QuoteMeta("a.b(c)") + "$")->FullMatch("a.b(c)"));
}

// The patterns use look-around, back-references and a Unicode class; the linear flavour refuses
// look-behind, as its error table shows.
TEST(BacktrackingTest, LookAroundAndBackReferences) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"^(?!.*\\.\\.)[a-z.]+$", "a.b.c", true},
      {"^(?!.*\\.\\.)[a-z.]+$", "a..b", false},
      {"(?<=\\$)\\d+", "cost $42", true},
      {"(?<=\\$)\\d+", "cost 42", false},
      {"^(\\w)\\w*\\1$", "abca", true},
      {"^(\\w)\\w*\\1$", "abcd", false},
      {"^\\p{L}+$", "\xc3\xa9t\xc3\xa9", true},
      {"^.$", "\xff", true},  // invalid UTF-8 reads as U+FFFD, never an error
  };
  for (const auto& c : cases) {
    auto [re, err] = CompileBacktracking(c.pattern);
    ASSERT_EQ(err, nullptr) << c.pattern << ": " << Text(err);
    auto r = re->Match(c.text);
    // Checked apart from matched, because an undecided match also has matched == false.
    EXPECT_EQ(r.err, nullptr) << c.pattern;
    EXPECT_EQ(r.matched, c.match) << c.pattern << " ~ " << c.text;
  }
}

TEST(BacktrackingTest, FullMatchAndCaseless) {
  auto [re, err] = CompileBacktracking("a|ab");
  ASSERT_EQ(err, nullptr);
  // The first alternative "a" stops short of the end, so the matcher has to go back and take "ab".
  EXPECT_TRUE(re->FullMatch("ab").matched);
  EXPECT_FALSE(re->FullMatch("abc").matched);
  EXPECT_TRUE(re->Match("xab").matched);
  EXPECT_FALSE(re->FullMatch("xab").matched);
  auto [ci, err2] = CompileBacktracking("^abc$", {.caseless = true});
  ASSERT_EQ(err2, nullptr);
  EXPECT_TRUE(ci->Match("ABC").matched);
  EXPECT_TRUE(ci->FullMatch("aBc").matched);
}

TEST(BacktrackingTest, CompileErrorsAreValues) {
  const char* bad[] = {"(abc", "(?<=a+)b", "[z-a]", "\\", "a{2,1}", "(?P<n>a)(?P<n>b)"};
  for (const char* p : bad) {
    auto [re, err] = CompileBacktracking(p);
    ASSERT_NE(err, nullptr) << p;
    EXPECT_EQ(re, nullptr);
    EXPECT_THAT(err->Text(), ::testing::StartsWith("error parsing regexp: ")) << p;
    EXPECT_THAT(err->Text(), ::testing::HasSubstr(std::string("`") + p + "`")) << p;
  }
  // Bad UTF-8 is refused in a pattern, while in a subject it is read as U+FFFD.
  EXPECT_NE(CompileBacktracking("\xff").err, nullptr) << "a pattern with invalid UTF-8";
}

// Forty letters can be split into runs for (a+)+ in 2^39 ways, and the final "!" makes each of
// them fail, so 10,000 steps run out long before an answer.
TEST(BacktrackingTest, CatastrophicPatternHitsTheLimit) {
  auto [re, err] = CompileBacktracking("^(a+)+$", {.match_limit = 10000});
  ASSERT_EQ(err, nullptr);
  auto r = re->Match(std::string(40, 'a') + "!");
  EXPECT_FALSE(r.matched);
  EXPECT_TRUE(Is(r.err, ErrMatchLimit)) << Text(r.err);
  // The limit is counted per match: the same object still decides an easy subject after one that
  // ran out.
  EXPECT_EQ(re->Match("aaaa").err, nullptr) << "an easy subject stays within the limit";
  EXPECT_TRUE(re->Match("aaaa").matched);
}

TEST(BacktrackingTest, SharedAcrossThreads) {
  // "abc12345" satisfies both look-aheads, "abcdefgh" fails the one for a digit, and the linear
  // pattern accepts both.
  auto [re, err] = CompileBacktracking("^(?=.*\\d)(?=.*[a-z])\\w{8,}$");
  ASSERT_EQ(err, nullptr);
  auto linear = must("^[a-z0-9]{8,}$");
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; t++) {
    // t is copied because the loop goes on changing it; re is a structured binding, so it is
    // captured through a named reference.
    threads.emplace_back([&, t, &re = re] {
      for (int i = 0; i < 500; i++) {
        bool good = (i + t) % 2 == 0;
        std::string s = good ? "abc12345" : "abcdefgh";
        if (re->Match(s).matched != good) wrong++;
        if (re->FullMatch(s).matched != good) wrong++;
        if (!linear->FullMatch(s)) wrong++;
      }
    });
  }
  // Joining comes before the counter is read and before the locals that the threads refer to go
  // away.
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace base::regex
