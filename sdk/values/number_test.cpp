/*
 * Checks Number from its text outward: literals go through Parse and come back as canonical text,
 * plain text, machine integers or doubles, and doubles go in through both FromDouble forms. The
 * tables pair an input with the exact result or with the fixed error that base::Is must find. Most
 * expectations sit on a boundary, with one value just inside it and one just outside. The last
 * test closes the loop by sending edge-case and pseudo-random doubles to text and back.
 */
#include "sdk/values/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace sdk::values {
namespace {

// The form depends on the zeros to be written, not on the magnitude. 1e32 needs 32 trailing zeros
// and stays plain, while 1e33 needs 33 and switches to the exponent; 1.5e33 is 15 followed by 32
// zeros, so it is plain although it is larger than 1e33. On the small side 1e-33 is plain and
// 1e-34 is not. A zero drops both its sign and its exponent, so 0e99999999999 is accepted although
// that exponent would be out of range for other digits.
TEST(NumberTest, ParseGivesCanonicalText) {
  struct Case {
    const char* in;
    const char* want;
  };
  const Case cases[] = {
      {"0", "0"},
      {"-0", "0"},
      {"0.000", "0"},
      {"0e99999999999", "0"},
      {"1", "1"},
      {"1.0", "1"},
      {"1e0", "1"},
      {"+1", "1"},
      {"0001.000", "1"},
      {"10", "10"},
      {"1E1", "10"},
      {"-12.50", "-12.5"},
      {"0.1", "0.1"},
      {".5", "0.5"},
      {"5.", "5"},
      {"3.25E-2", "0.0325"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"18446744073709551616", "18446744073709551616"},
      {"123e30", "123000000000000000000000000000000"},
      {"1e32", "100000000000000000000000000000000"},
      {"1e33", "1e+33"},
      {"1.5e33", "1500000000000000000000000000000000"},
      {"1.5e34", "1.5e+34"},
      {"1e400", "1e+400"},
      {"-2.5e-60", "-2.5e-60"},
      {"1e-33", "0.000000000000000000000000000000001"},
      {"1e-34", "1e-34"},
      {"123456789012345678901234567890.123456789", "123456789012345678901234567890.123456789"},
  };
  for (const auto& c : cases) {
    auto [n, err] = Number::Parse(c.in);
    ASSERT_EQ(err, nullptr) << c.in << ": " << base::Text(err);
    EXPECT_EQ(n.Text(), c.want) << c.in;
    // Canonical text reads back as itself.
    auto [again, err2] = Number::Parse(n.Text());
    ASSERT_EQ(err2, nullptr) << c.in;
    EXPECT_EQ(again.Text(), n.Text()) << c.in;
  }
}

// Every digit of the exact decimal, as Terraform's state file holds numbers, up to the bound on
// zeros; past it the exponent form. Either way the text reads back as the same number.
TEST(NumberTest, PlainTextWritesEveryDigit) {
  std::string digits;
  // The digits cycle through 1 to 9 and hold no zero, so a rounded or lost digit shows up in the
  // comparison and the zeros in the results can come only from the exponent.
  for (int i = 0; i < 200; ++i) digits.push_back(static_cast<char>('1' + i % 9));
  const auto zeros = [](int64_t n) { return std::string(static_cast<size_t>(n), '0'); };
  const int64_t bound = Number::kMaxPlainZeros;
  struct Case {
    std::string in;
    std::string want;
  };
  // The scaled cases count the zeros left after the point has moved: 200 digits with 199 of them
  // behind the point, times 1e300, leave 300 - 199 = 101 zeros. At the bound, 1e4096 is written
  // out and 1e4097 is not. For fractions the zeros after the point count, so 1e-4097 has 4096 of
  // them and is still plain, and 1e-4098 is the first to keep its exponent.
  const Case cases[] = {
      {"0", "0"},
      {"-12.5", "-12.5"},
      {"1e33", "1" + zeros(33)},
      {"-1.5e34", "-15" + zeros(33)},
      {"1e400", "1" + zeros(400)},
      {"-2.5e-60", "-0." + zeros(59) + "25"},
      {"1e-34", "0." + zeros(33) + "1"},
      // No digit is rounded away, however many there are.
      {digits.substr(0, 1) + "." + digits.substr(1) + "e300", digits + zeros(101)},
      {"0." + digits + "e-40", "0." + zeros(40) + digits},
      {"1e" + std::to_string(bound), "1" + zeros(bound)},
      {"1e" + std::to_string(bound + 1), "1e+" + std::to_string(bound + 1)},
      {"-1e-" + std::to_string(bound + 1), "-0." + zeros(bound) + "1"},
      {"1e-" + std::to_string(bound + 2), "1e-" + std::to_string(bound + 2)},
  };
  for (const auto& c : cases) {
    auto [n, err] = Number::Parse(c.in);
    ASSERT_EQ(err, nullptr) << c.in << ": " << base::Text(err);
    std::string plain = n.PlainText();
    EXPECT_EQ(plain, c.want) << c.in;
    auto [back, back_err] = Number::Parse(plain);
    ASSERT_EQ(back_err, nullptr) << c.in;
    EXPECT_EQ(back, n) << c.in;
  }
}

TEST(NumberTest, ParseRejectsMalformedAndHugeExponents) {
  // Blanks are not trimmed, and hexadecimal, digit separators and the names of infinities and NaN
  // are not accepted. A lone point or sign has no digits, and an exponent needs at least one digit
  // after its sign.
  const char* syntax[] = {"",     "-",   "+",   ".",  "1e", "1e+",   "e5",  "abc",  "1.2.3",
                          "0x10", "inf", "NaN", " 1", "1 ", "1_000", "--1", "1e5.5"};
  for (const char* in : syntax) {
    auto [n, err] = Number::Parse(in);
    EXPECT_TRUE(base::Is(err, ErrNumberSyntax)) << '"' << in << "\": " << base::Text(err);
  }
  // These are well formed, so they must report the range error and not the syntax error. The last
  // exponent does not even fit in 64 bits, which checks that reading it does not wrap round to a
  // small value.
  for (const char* in :
       {"1e1000000001", "-1e1000000001", "1e-1000000005", "1e99999999999999999999"}) {
    auto [n, err] = Number::Parse(in);
    EXPECT_TRUE(base::Is(err, ErrNumberRange)) << in << ": " << base::Text(err);
  }
}

TEST(NumberTest, EqualityIsNumeric) {
  EXPECT_EQ(Number::Parse("1").value, Number::Parse("1.0").value);
  EXPECT_EQ(Number::Parse("1").value, Number::Parse("1e0").value);
  EXPECT_EQ(Number::Parse("100").value, Number::FromInt64(100));
  EXPECT_EQ(Number::FromDouble(0.5).value, Number::Parse("5e-1").value);
  // The two sides differ because the double nearest to 0.1 is slightly larger than one tenth, and
  // FromDouble keeps that difference. The shortest form on the next line drops it.
  EXPECT_NE(Number::Parse("0.1").value, Number::FromDouble(0.1).value);
  EXPECT_EQ(Number::Parse("0.1").value, Number::FromDoubleShortest(0.1).value);
}

TEST(NumberTest, Ordering) {
  const char* ascending[] = {"-1e400", "-100",  "-10.5", "-10", "-1",   "-0.5", "-1e-40",
                             "0",      "1e-40", "0.001", "0.1", "0.12", "1",    "1.0000001",
                             "2",      "10",    "99",    "100", "1e33", "1e400"};
  size_t n = std::size(ascending);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      auto a = Number::Parse(ascending[i]).value;
      auto b = Number::Parse(ascending[j]).value;
      // The list is strictly ascending, so comparing the indexes gives the expected answer for
      // each pair, in both directions and for a number against itself. Comparing texts would fail
      // here, for example on 99 and 100 or on -10 and -100.
      EXPECT_EQ(a <=> b, i <=> j) << ascending[i] << " vs " << ascending[j];
    }
  }
}

TEST(NumberTest, IntegerConversionsCheckRangeAndFraction) {
  struct Case {
    const char* in;
    base::error want64;  // nil: fits int64
    int64_t value;
  };
  // The int64 limits are paired with their neighbours one step outside. 1e-400 is a fraction
  // problem and not a range problem, however small it is.
  const Case cases[] = {
      {"0", nullptr, 0},
      {"9223372036854775807", nullptr, INT64_MAX},
      {"-9223372036854775808", nullptr, INT64_MIN},
      {"1e18", nullptr, 1000000000000000000},
      {"-42", nullptr, -42},
      {"9223372036854775808", ErrNumberRange, 0},
      {"-9223372036854775809", ErrNumberRange, 0},
      {"18446744073709551616", ErrNumberRange, 0},
      {"1e400", ErrNumberRange, 0},
      {"1.5", ErrNumberFraction, 0},
      {"-0.5", ErrNumberFraction, 0},
      {"1e-400", ErrNumberFraction, 0},
  };
  for (const auto& c : cases) {
    auto n = Number::Parse(c.in).value;
    auto [v, err] = n.ToInt64();
    // The value is compared only on success; for a failed conversion the test looks at nothing but
    // the error.
    if (c.want64 == nullptr) {
      EXPECT_EQ(err, nullptr) << c.in << ": " << base::Text(err);
      EXPECT_EQ(v, c.value) << c.in;
      EXPECT_TRUE(n.IsInteger()) << c.in;
    } else {
      EXPECT_TRUE(base::Is(err, c.want64)) << c.in << ": " << base::Text(err);
    }
  }
  EXPECT_EQ(Number::Parse("18446744073709551615").value.ToUint64().value, UINT64_MAX);
  EXPECT_TRUE(base::Is(Number::Parse("18446744073709551616").value.ToUint64().err, ErrNumberRange));
  EXPECT_TRUE(base::Is(Number::Parse("-1").value.ToUint64().err, ErrNumberRange));
  EXPECT_TRUE(base::Is(Number::Parse("0.5").value.ToUint64().err, ErrNumberFraction));
  EXPECT_EQ(Number::Parse("-2147483648").value.ToInt32().value, INT32_MIN);
  EXPECT_EQ(Number::Parse("2147483647").value.ToInt32().value, INT32_MAX);
  EXPECT_TRUE(base::Is(Number::Parse("2147483648").value.ToInt32().err, ErrNumberRange));
  // A point in the text does not make a fraction: this number is held as 1.5e+34 and is whole,
  // while 1e-34 has no point and is not.
  EXPECT_TRUE(Number::Parse("1.5e34").value.IsInteger());
  EXPECT_FALSE(Number::Parse("1e-34").value.IsInteger());
  // The failing text names the number.
  EXPECT_EQ(base::Text(Number::Parse("1.5").value.ToInt64().err), "1.5 is not an integer");
}

TEST(NumberTest, DoubleConversions) {
  auto d = [](const char* s) { return Number::Parse(s).value.ToDouble(); };
  EXPECT_EQ(d("0.1").value, 0.1);
  EXPECT_EQ(d("-2.5").value, -2.5);
  EXPECT_EQ(d("18446744073709551616").value, 18446744073709551616.0);
  EXPECT_EQ(d("1e-400").value, 0.0);
  EXPECT_EQ(d("4.9406564584124654e-324").value, std::numeric_limits<double>::denorm_min());
  EXPECT_TRUE(base::Is(d("1e400").err, ErrNumberRange));
  EXPECT_TRUE(base::Is(d("-1e400").err, ErrNumberRange));

  auto exact = [](const char* s) { return Number::Parse(s).value.ToDoubleExact(); };
  EXPECT_EQ(exact("0.5").value, 0.5);
  // This is 2^53, above which doubles are 2 apart, so 9007199254740993 and 9999999999999999 below
  // have no double of their own. 2^64 is exact again, but 2^64 + 1 is not.
  EXPECT_EQ(exact("9007199254740992").value, 9007199254740992.0);
  EXPECT_EQ(exact("18446744073709551616").value, 18446744073709551616.0);
  EXPECT_TRUE(base::Is(exact("0.1").err, ErrNumberInexact));
  EXPECT_TRUE(base::Is(exact("9007199254740993").err, ErrNumberInexact));
  EXPECT_TRUE(base::Is(exact("9999999999999999").err, ErrNumberInexact));
  EXPECT_TRUE(base::Is(exact("18446744073709551617").err, ErrNumberInexact));
  EXPECT_TRUE(base::Is(exact("1e400").err, ErrNumberRange));
}

TEST(NumberTest, FromDoubleIsExact) {
  EXPECT_EQ(Number::FromDouble(0.1).value.Text(),
            "0.1000000000000000055511151231257827021181583404541015625");
  // Canonical text has no negative zero, so the sign of -0.0 is lost here.
  EXPECT_EQ(Number::FromDouble(-0.0).value.Text(), "0");
  EXPECT_EQ(Number::FromDouble(1e22).value.Text(), "10000000000000000000000");
  EXPECT_EQ(Number::FromDouble(std::ldexp(1.0, 200)).value.Text(),
            "1606938044258990275541962092341162602522202993782792835301376");
  EXPECT_EQ(Number::FromDouble(std::ldexp(1.0, 1000)).value.Text().size(),
            302u);  // 2^1000, in full
  EXPECT_EQ(
      Number::FromDouble(std::numeric_limits<double>::denorm_min()).value.Text().substr(0, 10),
      "4.94065645");
  EXPECT_TRUE(base::Is(Number::FromDouble(NAN).err, ErrNumberRange));
  EXPECT_TRUE(base::Is(Number::FromDouble(INFINITY).err, ErrNumberRange));
  EXPECT_TRUE(base::Is(Number::FromDoubleShortest(-INFINITY).err, ErrNumberRange));
  EXPECT_EQ(Number::FromDoubleShortest(1e300).value.Text(), "1e+300");

  // Any finite double goes to its exact text and back unchanged.
  std::mt19937_64 rng(7);
  double edge_cases[] = {std::numeric_limits<double>::denorm_min(),
                         std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::min(),
                         -1.0,
                         3.0,
                         1.0 / 3};
  // The first six rounds take the listed edge cases and the rest take random values. The fixed
  // seed repeats the same sequence on each run.
  for (int i = 0; i < 3000; ++i) {
    double v;
    if (i < static_cast<int>(std::size(edge_cases))) {
      v = edge_cases[i];
    } else {
      // Filling the double with raw bits spreads the values over the whole exponent range and both
      // signs, subnormals included. Patterns that are infinite or NaN are skipped, because
      // FromDouble refuses them.
      uint64_t bits = rng();
      std::memcpy(&v, &bits, sizeof v);
      if (!std::isfinite(v)) continue;
    }
    auto [n, err] = Number::FromDouble(v);
    ASSERT_EQ(err, nullptr) << v;
    auto [back, err2] = n.ToDoubleExact();
    ASSERT_EQ(err2, nullptr) << n.Text();
    EXPECT_EQ(back, v) << n.Text();
    auto [shortest, err3] = Number::FromDoubleShortest(v);
    ASSERT_EQ(err3, nullptr);
    EXPECT_EQ(shortest.ToDouble().value, v) << shortest.Text();
  }
}

}  // namespace
}  // namespace sdk::values
