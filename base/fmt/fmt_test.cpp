/*
 * Pins the exact text that base::Sprintf, SprintfBounded and Errorf produce, and checks that the
 * compile-time format check and the formatter judge formats alike. The table tests compute their
 * results while the case array is initialised, so a table's calls have all run before its first
 * comparison. Formats that the check would refuse go in through RuntimeFormat, which lets the
 * error texts themselves be compared. ExpectAgreement joins the two halves: it takes a verdict
 * from ProblemIn, prints the same format and arguments through SprintfArgs, and holds the verdict
 * against the printed text.
 */
#include "base/fmt/fmt.h"

#include <gtest/gtest.h>

#include "base/fmt/bounded.h"

#include <cmath>
#include <limits>

namespace {

// Has a String method but no base class and no registration, so printing it as "named!" shows that
// the method alone is enough. %d on it is still refused.
struct Named {
  std::string String() const { return "named!"; }
};

TEST(Sprintf, GoVerbsAndForms) {
  const base::error err = base::New("boom");
  const base::error nil;
  struct Case {
    std::string got, want;
  } cases[] = {
      {base::Sprintf("%s and %d", "a", 42), "a and 42"},
      {base::Sprintf("%v|%v|%v", true, 7, "x"), "true|7|x"},
      {base::Sprintf("%t", false), "false"},
      {base::Sprintf("%q", "a\"b\\c\n\t\x01"), "\"a\\\"b\\\\c\\n\\t\\x01\""},
      {base::Sprintf("%q", "h\xc3\xa9llo \xff"), "\"h\xc3\xa9llo \\xff\""},
      {base::Sprintf("%q", "\xe2\x80\xa8"), "\"\\u2028\""},
      {base::Sprintf("%v", std::vector<std::string>{"a", "b"}), "[a b]"},
      {base::Sprintf("%q", std::vector<std::string>{"a", "b"}), "[\"a\" \"b\"]"},
      {base::Sprintf("%v", std::vector<int>{}), "[]"},
      {base::Sprintf("%d", std::vector<int64_t>{1, -2}), "[1 -2]"},
      {base::Sprintf("%v", std::map<std::string, int>{{"b", 2}, {"a", 1}}), "map[a:1 b:2]"},
      {base::Sprintf("%v", std::unordered_map<int, bool>{{3, true}, {1, false}}),
       "map[1:false 3:true]"},
      {base::Sprintf("%v / %s", err, err), "boom / boom"},
      {base::Sprintf("%v", nil), "<nil>"},
      {base::Sprintf("%T %T %T %T", 1, "s", 1.5, std::vector<std::string>{}),
       "int string float64 []string"},
      {base::Sprintf("%x %X %x", 255, 255, "hi"), "ff FF 6869"},
      {base::Sprintf("%5d|%-5d|%05d|%+d", 42, 42, -42, 3), "   42|42   |-0042|+3"},
      {base::Sprintf("%8s|%-4s|", "ab", "ab"), "      ab|ab  |"},
      {base::Sprintf("%.2f %f %.0f", 3.14159, 1.5, 2.5), "3.14 1.500000 2"},
      {base::Sprintf("%e", 123456.789), "1.234568e+05"},
      {base::Sprintf("%v %v %v %v", 100.0, 1e6, 123456.0, 0.0001), "100 1e+06 123456 0.0001"},
      {base::Sprintf("%v %v", 0.00001, 1234567.0), "1e-05 1.234567e+06"},
      {base::Sprintf("%v %v %v", std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), std::nan("")),
       "+Inf -Inf NaN"},
      {base::Sprintf("%g", 0.1f), "0.1"},
      {base::Sprintf("%.3s", "abcdef"), "abc"},
      {base::Sprintf("100%%"), "100%"},
      {base::Sprintf(base::RuntimeFormat("%d"), "x"), "%!d(string=x)"},
      {base::Sprintf(base::RuntimeFormat("%s"), 5), "%!s(int=5)"},
      {base::Sprintf(base::RuntimeFormat("%d %d"), 1), "1 %!d(MISSING)"},
      {base::Sprintf(base::RuntimeFormat("%d"), 1, "x"), "1%!(EXTRA string=x)"},
      {base::Sprintf("%v", Named{}), "named!"},
      {base::Sprintf("%v", std::optional<int>{}), "<nil>"},
      {base::Sprintf("%v", std::optional<int>{5}), "5"},
      {base::Sprintf("%c", 0x263A), "\xe2\x98\xba"},
      {base::Sprintf("%*d", 4, 7), "   7"},
      {base::Sprintf(base::RuntimeFormat("trailing %")), "trailing %!(NOVERB)"},
      {base::Sprintf("%v", uint64_t{18446744073709551615ull}), "18446744073709551615"},
      {base::Sprintf("%d", int64_t{-9223372036854775807LL - 1}), "-9223372036854775808"},
  };
  // EXPECT_EQ does not stop the loop, so one wrong row leaves the others still checked.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// A width or precision taken from an argument has a tighter limit than one written in the format:
// 2000000 through a star is refused, while a literal 10000000 is used. A refused star prints its
// marker and the value still follows, unpadded. A negative star width means left alignment and
// overrides the zero flag, so -3 with 7 gives "7" and two spaces; a negative precision is refused.
TEST(Sprintf, WidthsAndPrecisionsAreCappedAsGoCapsThem) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {base::Sprintf("%*d", 2000000, 7), "%!(BADWIDTH)7"},
      {base::Sprintf("%*d", -2000000, 7), "%!(BADWIDTH)7"},
      {base::Sprintf(base::RuntimeFormat("%*d"), "x", 7), "%!(BADWIDTH)7"},
      {base::Sprintf("%*d", uint64_t{3}, 7), "  7"},
      {base::Sprintf("%*d|", -3, 7), "7  |"},
      {base::Sprintf("%0*d", -3, 7), "7  "},
      {base::Sprintf("%.*d", 2000000, 7), "%!(BADPREC)7"},
      {base::Sprintf("%.*s", -1, "abc"), "%!(BADPREC)abc"},
      {base::Sprintf("%.*s", 2, "abc"), "ab"},
      {base::Sprintf(base::RuntimeFormat("%100000000d"), 7), "%!(NOVERB)%!(EXTRA int=7)"},
      {base::Sprintf(base::RuntimeFormat("%5."), 7), "%!.(int=7)"},
      {base::Sprintf("%.d", 0), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  // The largest literal width Go accepts is used as it stands.
  EXPECT_EQ(base::Sprintf("%10000000d", 7).size(), 10000000u);
  // Precisions past any fixed buffer print every digit.
  EXPECT_EQ(base::Sprintf("%.600f", 1.0), "1." + std::string(600, '0'));
  // The exponent comes after all 700 zeros, so a text cut short at some buffer size would lose it;
  // the whole is 2 + 700 + 4 = 706 bytes.
  EXPECT_EQ(base::Sprintf("%.700e", 1.0), "1." + std::string(700, '0') + "e+00");
  // %g drops trailing zeros, and 0.5 is exact in binary, so the huge precision adds no digits.
  EXPECT_EQ(base::Sprintf("%.700g", 0.5), "0.5");
}

TEST(SprintfBounded, StopsPastTheCeiling) {
  const std::string big(1000, 'a');
  // Both slots hold the same 1000 bytes, so "%s%s" needs exactly 2000: a ceiling of 2000 is met
  // and 1999 is not. The ceiling is inclusive.
  const base::FmtArg args[] = {big, big};
  struct Case {
    std::string format;
    size_t max;
    // The expected length of the text, or nullopt where the call must return nothing. The
    // "%.10s%.10s" row expects 20, so what counts is the printed bytes and not the 1000 bytes of
    // each argument.
    std::optional<size_t> size;
  } cases[] = {
      {"%s%s", 2000, 2000},      {"%s%s", 1999, std::nullopt},
      {"%s", 100, std::nullopt},  // the extra argument counts too
      {"%.10s%.10s", 20, 20},    {"%999999d", 100, std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = base::SprintfBounded(c.format, args, c.max);
    // This must be an ASSERT: the lines below dereference c.size whenever got holds a text, which
    // is valid only once the two are known to agree.
    ASSERT_EQ(got.has_value(), c.size.has_value()) << c.format << " " << c.max;
    if (got) {
      EXPECT_EQ(got->size(), *c.size) << c.format;
    }
  }
  // A single list argument can pass the ceiling too: brackets, 100000 elements and 99999 spaces
  // make 200001 bytes against 1000.
  const std::vector<std::string> many(100000, "x");
  const base::FmtArg list[] = {many};
  EXPECT_FALSE(base::SprintfBounded("%v", list, 1000));
}

TEST(Errorf, WrapsEveryW) {
  auto a = base::New("first");
  auto b = base::New("second");
  auto e = base::Errorf("%w: %w: %s", a, b, "detail");
  EXPECT_EQ(e->Text(), "first: second: detail");
  // Both wrapped errors must be found, so keeping just the first or the last %w argument would
  // fail here.
  EXPECT_TRUE(base::Is(e, a));
  EXPECT_TRUE(base::Is(e, b));
  // %v prints the same text as %w but makes no link, so Is must not find the argument.
  auto plain = base::Errorf("no wrap %v", a);
  EXPECT_EQ(plain->Text(), "no wrap first");
  EXPECT_FALSE(base::Is(plain, a));
  // %w needs an error; a string gets the bad-verb text. RuntimeFormat is required because the
  // check refuses this pair even for Errorf.
  EXPECT_EQ(base::Errorf(base::RuntimeFormat("%w"), std::string("x"))->Text(), "%!w(string=x)");
}

// The compile-time check and the formatter agree: a call the check accepts prints none of Go's
// "%!" texts, and a call it refuses prints one (or is a %w outside Errorf, or an index).
template <bool Wrapping, class... Args>
void ExpectAgreement(std::string_view format, base::fmt_detail::Problem want, const Args&... args) {
  using Format = base::BasicFormat<Wrapping, Args...>;
  // Calling ProblemIn as an ordinary function returns the verdict as a value, so a refused format
  // can be tested without stopping the build.
  const base::fmt_detail::Problem got = Format::ProblemIn(format);
  EXPECT_EQ(static_cast<int>(got), static_cast<int>(want)) << format;
  std::string text;
  // C++ has no arrays of length zero, so an empty pack needs its own branch.
  if constexpr (sizeof...(Args) == 0) {
    text = base::SprintfArgs(format, {});
  } else {
    const base::FmtArg a[] = {base::FmtArg(args)...};
    text = base::SprintfArgs(format, a);
  }
  // An argument whose own text holds "%!" would be taken for a complaint, so the calls below must
  // avoid such values.
  const bool go_complains = text.find("%!") != std::string::npos;
  if (got == base::fmt_detail::Problem::None) {
    EXPECT_FALSE(go_complains) << format << " printed " << text;
  } else if (got != base::fmt_detail::Problem::WrapOutsideErrorf &&
             got != base::fmt_detail::Problem::MoreArgumentsThanVerbs) {
    // ArgumentIndexes is not exempted, so "%[1]s" must print a "%!" text as well.
    // WrapOutsideErrorf matches none of the branches, and for it the verdict alone is compared.
    EXPECT_TRUE(go_complains) << format << " printed " << text;
  } else if (got == base::fmt_detail::Problem::MoreArgumentsThanVerbs) {
    EXPECT_NE(text.find("%!(EXTRA"), std::string::npos) << format << " printed " << text;
  }
}

enum class Color { Red };
// The explicit uint64_t base covers enums whose underlying type is not the default int.
enum class Wide : uint64_t { Big };

// The template flag selects the rules: true for Errorf, false for Sprintf. Argument types are
// deduced by reference, so a literal such as "a" arrives as a char array, a different case from
// str and view.
TEST(FormatCheck, AgreesWithTheFormatter) {
  using P = base::fmt_detail::Problem;
  const base::error err = base::New("boom");
  // The same error under its spelled-out pointer type, to show that %q and %w accept it in that
  // form too.
  const std::shared_ptr<const base::ErrorValue> raw = err;
  const std::vector<std::string> names{"a"};
  const std::vector<int> nums{1};
  const std::vector<uint8_t> bytes{1};
  const std::map<std::string, int> m{{"a", 1}};
  const std::optional<std::string> opt = "x";
  const std::string str = "s";
  const std::string_view view = "v";
  char ch = 'c';

  // Accepted: every verb Go takes for the type, with flags, widths and precisions.
  ExpectAgreement<false>("plain text, 100%%", P::None);
  ExpectAgreement<false>("%s %q %v %x %X %T %-8s %.2s %#v %8.3q", P::None, "a", str, view, "a", str,
                         view, "abc", "a", str, "abcd");
  ExpectAgreement<false>("%d %v %x %X %o %b %c %q %+d % d %05d %T", P::None, 1, 2L, 3u, uint64_t{4},
                         5, short{6}, 0x41, 'q', -1, 2, 3, 4);
  ExpectAgreement<false>("%v %g %G %e %E %f %F %.2f %8.3e %T", P::None, 1.5, 2.5f, 3.0, 4.0, 5.0,
                         6.0, 7.0, 8.0, 9.0, 1.0);
  ExpectAgreement<false>("%t %v %T", P::None, true, false, true);
  ExpectAgreement<false>("%s %v %q %x %T", P::None, err, err, raw, err, err);
  ExpectAgreement<true>("%w: %w and %s", P::None, err, raw, err);
  ExpectAgreement<false>("%s %q %v %d %x %v %s %v %d", P::None, names, names, nums, nums, bytes, m,
                         opt, Color::Red, Wide::Big);
  ExpectAgreement<false>("%s %v %q %T", P::None, Named{}, Named{}, Named{}, Named{});
  // Each star takes its integer before the value it applies to: 4 then 7, 3 then "ab", 2 then 1.5,
  // and 5 and 2 before "abc". The last pair shows that an unsigned width is accepted.
  ExpectAgreement<false>("%*d|%-*s|%.*f|%*.*s|%*d", P::None, 4, 7, 3, "ab", 2, 1.5, 5, 2, "abc", 3u,
                         1);
  ExpectAgreement<false>("%v %T", P::None, nullptr, nullptr);

  // Refused: the slips a transcription makes.
  ExpectAgreement<false>("%d", P::VerbDoesNotFitTheArgumentType, "x");
  ExpectAgreement<false>("%d", P::VerbDoesNotFitTheArgumentType, str);
  ExpectAgreement<false>("%d", P::VerbDoesNotFitTheArgumentType, err);
  ExpectAgreement<false>("%s", P::VerbDoesNotFitTheArgumentType, 5);
  // A char counts as a number: %q accepts 'q' above, but %s refuses ch.
  ExpectAgreement<false>("%s", P::VerbDoesNotFitTheArgumentType, ch);
  ExpectAgreement<false>("%q", P::VerbDoesNotFitTheArgumentType, 1.5);
  ExpectAgreement<false>("%t", P::VerbDoesNotFitTheArgumentType, 1);
  ExpectAgreement<false>("%d", P::VerbDoesNotFitTheArgumentType, true);
  ExpectAgreement<false>("%f", P::VerbDoesNotFitTheArgumentType, 3);
  ExpectAgreement<false>("%d", P::VerbDoesNotFitTheArgumentType, 3.5);
  ExpectAgreement<false>("%s", P::VerbDoesNotFitTheArgumentType, nums);
  ExpectAgreement<false>("%d", P::VerbDoesNotFitTheArgumentType, names);
  ExpectAgreement<false>("%s", P::VerbDoesNotFitTheArgumentType, m);
  // A vector of uint8_t is a list of numbers here, so %s does not print it as text.
  ExpectAgreement<false>("%s", P::VerbDoesNotFitTheArgumentType, bytes);
  ExpectAgreement<false>("%d", P::VerbDoesNotFitTheArgumentType, Named{});
  ExpectAgreement<false>("%s", P::VerbDoesNotFitTheArgumentType, Color::Red);
  ExpectAgreement<false>("%s", P::VerbDoesNotFitTheArgumentType, nullptr);
  ExpectAgreement<false>("%s: %s", P::MoreVerbsThanArguments, "a");
  // The star uses up the 4 as its width, which leaves nothing for the d.
  ExpectAgreement<false>("%*d", P::MoreVerbsThanArguments, 4);
  ExpectAgreement<false>("%s", P::MoreArgumentsThanVerbs, "a", "b");
  ExpectAgreement<false>("no verbs", P::MoreArgumentsThanVerbs, 1);
  ExpectAgreement<false>("50%", P::FormatEndsInsideAVerb);
  ExpectAgreement<false>("%-", P::FormatEndsInsideAVerb);
  // When nothing follows the dot, the dot itself is taken as the verb. Without arguments it lacks
  // one; in the next call it has the 7 and is an unknown verb, in line with the text "%!.(int=7)".
  ExpectAgreement<false>("%.", P::MoreVerbsThanArguments);
  ExpectAgreement<false>("%5.", P::UnknownVerb, 7);
  ExpectAgreement<false>("%y", P::UnknownVerb, 1);
  ExpectAgreement<false>("%)", P::UnknownVerb, 1);
  ExpectAgreement<false>("%U", P::UnknownVerb, 1);
  // The type decides, not the value: 4.0 is whole but still a double.
  ExpectAgreement<false>("%*d", P::StarNeedsAnInteger, 4.0, 7);
  // A literal width this large ends the parse early, so the verdict is the one for an unfinished
  // verb, matching the formatter's NOVERB text.
  ExpectAgreement<false>("%100000000d", P::FormatEndsInsideAVerb, 7);
  ExpectAgreement<false>("%.*s", P::StarNeedsAnInteger, "4", "x");
  ExpectAgreement<false>("%[1]s", P::ArgumentIndexes, "x");
  ExpectAgreement<false>("%w", P::WrapOutsideErrorf, err);
  // Even under Errorf's rules a %w on something other than an error gets this verdict; the name
  // covers both cases.
  ExpectAgreement<true>("%w", P::WrapOutsideErrorf, "x");
  ExpectAgreement<true>("%w", P::WrapOutsideErrorf, 1);
}

// A literal goes through the check; a text built at run time goes through RuntimeFormat and
// prints exactly as before.
TEST(FormatCheck, RuntimeFormatsKeepGosTexts) {
  const std::string built = std::string("%d") + " and %s";
  EXPECT_EQ(base::Sprintf(base::RuntimeFormat(built), 1, "x"), "1 and x");
  // Arguments are matched by position: "x" goes to %d although %s would fit it, and %s is left
  // without one.
  EXPECT_EQ(base::Sprintf(base::RuntimeFormat(built), "x"), "%!d(string=x) and %!s(MISSING)");
  EXPECT_EQ(base::Errorf(base::RuntimeFormat("%s"))->Text(), "%!s(MISSING)");
  // A constexpr view needs no RuntimeFormat, since its characters are known when the check runs.
  constexpr std::string_view kConstant = "%s=%d";
  EXPECT_EQ(base::Sprintf(kConstant, "n", 1), "n=1");
}

}  // namespace
