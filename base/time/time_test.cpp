/*
 * Pins the duration and time code to exact texts and numbers, mostly with tables of rows run
 * through one loop per test. Calls that can fail give a value and an error together: success
 * tables assert a null error before reading the value, failure tables a non-null one before asking
 * for its text. Several parse results are checked by formatting them again, so a formatting change
 * can fail parse tests too. The last test swaps the process-wide clock and then restores it.
 */
#include "base/time/time.h"

#include <gtest/gtest.h>

#include <chrono>

namespace base::time {
namespace {

// From one second up the text is split into hours, minutes and seconds, and lower fields stay even
// when zero, as in 2h0m0s. INT64_MIN is the delicate row: its magnitude, 9223372036854775808, does
// not fit in int64_t, so the value cannot simply be negated before printing.
TEST(DurationTest, StringMatchesGo) {
  struct Case {
    int64_t ns;
    const char* text;
  } cases[] = {
      {0, "0s"},
      {1, "1ns"},
      {1100, "1.1\xc2\xb5s"},
      {2200000, "2.2ms"},
      {3300000000, "3.3s"},
      {90 * 1000000000LL, "1m30s"},
      {4 * 60 * 1000000000LL + 5001, "4m0.000005001s"},
      {5 * 3600 * 1000000000LL + 6 * 60 * 1000000000LL + 7001000000LL, "5h6m7.001s"},
      {8 * 60 * 1000000000LL + 1, "8m0.000000001s"},
      {2 * 3600 * 1000000000LL, "2h0m0s"},
      {-1500000000, "-1.5s"},
      {INT64_MAX, "2562047h47m16.854775807s"},
      {INT64_MIN, "-2562047h47m16.854775808s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Duration::FromNanoseconds(c.ns).String(), c.text) << c.ns;
  }
}

// Terms add up: 1h2m3.5s is 3600 + 120 + 3 seconds plus 500000000 ns. Both the micro sign (C2 B5)
// and the Greek mu (CE BC) are accepted. The long fraction before h has more digits than int64_t
// can hold as one integer, yet must still give 6 minutes.
TEST(DurationTest, ParseDurationValid) {
  struct Case {
    const char* text;
    int64_t ns;
  } cases[] = {
      {"0", 0},
      {"5s", 5 * 1000000000LL},
      {"-5s", -5 * 1000000000LL},
      {"+5s", 5 * 1000000000LL},
      {"90m", 90 * 60 * 1000000000LL},
      {"1.5h", 90 * 60 * 1000000000LL},
      {"1h2m3.5s", (3600 + 120 + 3) * 1000000000LL + 500000000},
      {".5s", 500000000},
      {"5.s", 5 * 1000000000LL},
      {"10ns", 10},
      {"11us", 11000},
      {"12\xc2\xb5s", 12000},
      {"13\xce\xbcs", 13000},
      {"14ms", 14000000},
      {"0.100000000000000000000h", 6 * 60 * 1000000000LL},
      {"9223372036854775807ns", INT64_MAX},
      {"-9223372036854775808ns", INT64_MIN},
      {"2562047h47m16.854775807s", INT64_MAX},
  };
  for (const auto& c : cases) {
    auto [d, err] = ParseDuration(c.text);
    ASSERT_EQ(err, nullptr) << c.text << ": " << Text(err);
    EXPECT_EQ(d.Nanoseconds(), c.ns) << c.text;
  }
}

// An unknown unit is named up to the next digit, so 1.5x2s reports x. Overflow can come from
// scaling (3000000h is past the limit of about 2562047h) or from the sum: 9223372036854775807ns
// and 1ns each fit, but not together.
TEST(DurationTest, ParseDurationErrors) {
  struct Case {
    const char* text;
    const char* err;
  } cases[] = {
      {"", "time: invalid duration \"\""},
      {"3", "time: missing unit in duration \"3\""},
      {"-", "time: invalid duration \"-\""},
      {"s", "time: invalid duration \"s\""},
      {".", "time: invalid duration \".\""},
      {".s", "time: invalid duration \".s\""},
      {"1d", "time: unknown unit \"d\" in duration \"1d\""},
      {"1.5x2s", "time: unknown unit \"x\" in duration \"1.5x2s\""},
      {"3000000h", "time: invalid duration \"3000000h\""},
      {"9223372036854775808ns", "time: invalid duration \"9223372036854775808ns\""},
      {"99999999999999999999999s", "time: invalid duration \"99999999999999999999999s\""},
      {"9223372036854775807ns1ns", "time: invalid duration \"9223372036854775807ns1ns\""},
      {"1\xffs", "time: unknown unit \"\\xffs\" in duration \"1\\xffs\""},
  };
  for (const auto& c : cases) {
    auto [d, err] = ParseDuration(c.text);
    ASSERT_NE(err, nullptr) << c.text;
    EXPECT_EQ(err->Text(), c.err) << c.text;
  }
}

TEST(DurationTest, ChronoConversionAndMath) {
  using namespace std::chrono_literals;
  Duration d = 1500ms;
  EXPECT_EQ(d.Milliseconds(), 1500);
  EXPECT_DOUBLE_EQ(d.Seconds(), 1.5);
  std::chrono::nanoseconds ns = Minute * 2;
  EXPECT_EQ(ns.count(), 120000000000LL);
  EXPECT_DOUBLE_EQ((Hour + Minute * 30).Hours(), 1.5);
  EXPECT_LT(Second, Minute);
}

TEST(TimeTest, ZeroTime) {
  Time zero;
  EXPECT_TRUE(zero.IsZero());
  EXPECT_EQ(FormatRFC3339(zero), "0001-01-01T00:00:00Z");
  EXPECT_EQ(zero.Year(), 1);
  EXPECT_EQ(zero.Weekday(), Weekday::Monday);
  // 1970-01-01 is 719162 days after 0001-01-01, and 719162 * 86400 = 62135596800.
  EXPECT_EQ(zero.Unix(), -62135596800LL);
  EXPECT_EQ(zero.String(), "0001-01-01 00:00:00 +0000 UTC");
  auto [parsed, err] = ParseRFC3339("0001-01-01T00:00:00Z");
  ASSERT_EQ(err, nullptr);
  EXPECT_TRUE(parsed.IsZero());
  // Stricter than IsZero, which looks at seconds and nanoseconds only: == also compares offset and
  // zone name, so parsing Z must leave both as a default Time has them.
  EXPECT_EQ(parsed, zero);
}

TEST(TimeTest, DateFieldsAndNormalisation) {
  Time t = Date(2024, 2, 29, 13, 4, 5, 123456789);
  EXPECT_EQ(t.Year(), 2024);
  EXPECT_EQ(t.Month(), Month::February);
  EXPECT_EQ(t.Day(), 29);
  EXPECT_EQ(t.Hour(), 13);
  EXPECT_EQ(t.Minute(), 4);
  EXPECT_EQ(t.Second(), 5);
  EXPECT_EQ(t.Nanosecond(), 123456789);
  EXPECT_EQ(t.Weekday(), Weekday::Thursday);
  EXPECT_EQ(t.YearDay(), 60);
  EXPECT_EQ(Date(2023, 2, 29), Date(2023, 3, 1)) << "Feb 29 of a common year rolls over";
  EXPECT_EQ(Date(2023, 13, 1), Date(2024, 1, 1));
  EXPECT_EQ(Date(2023, 0, 1), Date(2022, 12, 1));
  EXPECT_EQ(Date(2023, 1, 1, 0, 0, 0, -1), Date(2022, 12, 31, 23, 59, 59, 999999999));
  EXPECT_EQ(Date(1970, 1, 1).Unix(), 0);
  EXPECT_EQ(Unix(1700000000, 5).Format(RFC3339Nano), "2023-11-14T22:13:20.000000005Z");
  EXPECT_EQ(Unix(-1, 0).Format(RFC3339), "1969-12-31T23:59:59Z");
  // The nanosecond field stays in [0, 1e9), so -1 ms is held as second -1 plus 999000000 ns;
  // division truncating toward zero would leave a negative fraction.
  EXPECT_EQ(UnixMilli(-1).Format(RFC3339Nano), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(Unix(0, 1500000000).UnixNano(), 1500000000);
}

TEST(TimeTest, ArithmeticAndComparison) {
  Time a = Date(2023, 5, 30, 8, 15, 0);
  Time b = a.Add(Hour * 25 + Nanosecond);
  EXPECT_EQ(b.Format(RFC3339Nano), "2023-05-31T09:15:00.000000001Z");
  EXPECT_EQ(b.Sub(a), Hour * 25 + Nanosecond);
  EXPECT_TRUE(a.Before(b));
  EXPECT_TRUE(b.After(a));
  EXPECT_EQ(a.Add(-Nanosecond).Format(RFC3339Nano), "2023-05-30T08:14:59.999999999Z");
  // The month is added first, giving February 31, which then normalises past the 28 days of 2023
  // to March 3.
  EXPECT_EQ(Date(2023, 1, 31).AddDate(0, 1, 0), Date(2023, 3, 3));
  EXPECT_EQ(b.Truncate(Hour), Date(2023, 5, 31, 9, 0, 0));
  // The gap is about 2999 years, while int64_t nanoseconds reach about 292 years either way.
  EXPECT_EQ(Time().Sub(Date(3000, 1, 1)).Nanoseconds(), INT64_MIN) << "saturates";
  Time east = a.In(2 * 3600);
  EXPECT_TRUE(east.Equal(a));
  EXPECT_FALSE(east == a) << "== also compares the zone";
  EXPECT_EQ(east.Hour(), 10);
}

TEST(TimeTest, FormatLayouts) {
  // 12345600 ns is 0.0123456 s: six fixed digits cut it to .012345 without rounding, while nines
  // in the layout drop trailing zeros and give .0123456.
  Time t = Date(2009, 2, 4, 21, 0, 57, 12345600);
  Time pst = t.In(-8 * 3600, "PST");
  Time ist = t.In(5 * 3600 + 30 * 60);
  struct Case {
    Time t;
    // How a layout is split decides several rows. In 123456 the elements are 1 to 5 and the 6 is
    // literal: month 2, day 4, hour 9, minute 0, second 57, then 6, giving 2490576. Jan inside
    // Janet is plain text, and _2006 is an underscore and a year, not the padded day _2.
    std::string_view layout;
    const char* want;
  } cases[] = {
      {t, "2006-01-02T15:04:05Z07:00", "2009-02-04T21:00:57Z"},
      {t, "2006-01-02T15:04:05.000000Z07:00", "2009-02-04T21:00:57.012345Z"},
      {t, "2006-01-02T15:04:05.999999999Z07:00", "2009-02-04T21:00:57.0123456Z"},
      {t, "2006-01-02T15:04:05.999Z", "2009-02-04T21:00:57.012Z"},
      {Date(2009, 2, 4), "2006-01-02T15:04:05.999Z", "2009-02-04T00:00:00Z"},
      {t, "2006-01-02T15:04:05,000", "2009-02-04T21:00:57,012"},
      {t, "Mon Jan _2 15:04:05 2006", "Wed Feb  4 21:00:57 2009"},
      {t, "Monday, January 2, 2006", "Wednesday, February 4, 2009"},
      {t, "3:04PM 03:04pm", "9:00PM 09:00pm"},
      {Date(2009, 2, 4, 0, 5), "3:04:5 PM", "12:05:0 AM"},
      {t, "06 1 2 __2 002", "09 2 4  35 035"},
      {t, "Jan 2 MST -0700 Z0700", "Feb 4 UTC +0000 Z"},
      {pst, RFC1123, "Wed, 04 Feb 2009 13:00:57 PST"},
      {pst, RFC1123Z, "Wed, 04 Feb 2009 13:00:57 -0800"},
      {pst, RFC3339, "2009-02-04T13:00:57-08:00"},
      {ist, "MST -07 Z07 -07:00:00 -070000", "+0530 +05 +05 +05:30:00 +053000"},
      {t, "Janet 2006_2006", "Janet 2009_2009"},
      {t, "123456", "2490576"},
      {t, "no elements here?", "no elements here?"},
      {t, DateTime, "2009-02-04 21:00:57"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.t.Format(c.layout), c.want) << c.layout;
  EXPECT_EQ(pst.String(), "2009-02-04 13:00:57.0123456 -0800 PST");
}

// Parsing is looser than the layout in places: feb matches Jan, a fraction after the seconds needs
// no layout element, digits past the ninth are dropped, and two spaces in the layout match one in
// the text. The two-digit year 69 is 1969, and day 060 of leap year 2024 is February 29.
TEST(TimeTest, ParseLayouts) {
  struct Case {
    std::string_view layout;
    const char* text;
    const char* want;  // RFC3339Nano of the result
    int offset;
  } cases[] = {
      {"2006-01-02T15:04:05Z", "2023-05-30T08:15:00Z", "2023-05-30T08:15:00Z", 0},
      {"2006-01-02T15:04:05Z", "2023-05-30T08:15:00.25Z", "2023-05-30T08:15:00.25Z", 0},
      {"2006-01-02T15:04:05.999Z", "2023-05-30T08:15:00Z", "2023-05-30T08:15:00Z", 0},
      {"2006-01-02T15:04:05.999Z", "2023-05-30T08:15:00.1234567891Z",
       "2023-05-30T08:15:00.123456789Z", 0},
      {RFC3339, "2023-05-30T10:15:00+02:00", "2023-05-30T10:15:00+02:00", 7200},
      {RFC3339, "2023-05-30T08:15:00+00:00", "2023-05-30T08:15:00Z", 0},
      {RFC3339Nano, "2023-05-30T08:15:00.5-01:30", "2023-05-30T08:15:00.5-01:30", -5400},
      {"2006-01-02", "2024-02-29", "2024-02-29T00:00:00Z", 0},
      {"Jan _2 2006", "feb  4 2009", "2009-02-04T00:00:00Z", 0},
      {"January 2, 2006 3:04 PM", "February 4, 2009 12:30 AM", "2009-02-04T00:30:00Z", 0},
      {"02/01/06 3pm", "04/02/69 1pm", "1969-02-04T13:00:00Z", 0},
      {"2006 002", "2024 060", "2024-02-29T00:00:00Z", 0},
      {"2006-01-02 15:04:05 MST", "2009-02-04 21:00:57 UTC", "2009-02-04T21:00:57Z", 0},
      {"2006-01-02 15:04:05 -0700 MST", "2009-02-04 13:00:57 -0800 PST",
       "2009-02-04T13:00:57-08:00", -28800},
      {"2006-01-02 15:04:05.000", "2009-02-04 21:00:57.120", "2009-02-04T21:00:57.12Z", 0},
      {"2006-01-02  15:04", "2009-02-04 21:00", "2009-02-04T21:00:00Z", 0},
  };
  for (const auto& c : cases) {
    auto [t, err] = Parse(c.layout, c.text);
    ASSERT_EQ(err, nullptr) << c.layout << " / " << c.text << ": " << Text(err);
    EXPECT_EQ(t.Format(RFC3339Nano), c.want) << c.layout << " / " << c.text;
    EXPECT_EQ(t.ZoneOffset(), c.offset) << c.layout << " / " << c.text;
  }
  // The text has a zone name but no number, so no -0800 is inferred; the table row with -0800 PST
  // takes its offset from the digits.
  auto [named, err] = Parse(RFC1123, "Wed, 04 Feb 2009 13:00:57 PST");
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(named.ZoneName(), "PST") << "an unknown abbreviation keeps its name";
  EXPECT_EQ(named.Format(RFC1123), "Wed, 04 Feb 2009 13:00:57 PST");
}

// A mismatch quotes the unread rest and the layout element it failed on, while other failures
// carry just a reason. Range checks follow the calendar: 2023-02-29 and day 366 of 2023 fail
// because 2023 is a common year, and day 032 is February 1, which contradicts month 03.
TEST(TimeTest, ParseErrorsHaveGoTexts) {
  struct Case {
    std::string_view layout;
    const char* text;
    // In the raw strings a backslash is an ordinary character, so \xff there is the four-character
    // escape the message must contain.
    const char* err;
  } cases[] = {
      {"2006-01-02T15:04:05Z", "2023-05-30 08:15:00Z",
       R"(parsing time "2023-05-30 08:15:00Z" as "2006-01-02T15:04:05Z": cannot parse " 08:15:00Z" as "T")"},
      {"2006-01-02T15:04:05Z", "2023-05-30T08:15:00+01:00",
       R"(parsing time "2023-05-30T08:15:00+01:00" as "2006-01-02T15:04:05Z": cannot parse "+01:00" as "Z")"},
      {"2006-01-02", "23-05-30",
       R"(parsing time "23-05-30" as "2006-01-02": cannot parse "23-05-30" as "2006")"},
      {"2006-01-02", "2023-13-01", R"(parsing time "2023-13-01": month out of range)"},
      {"2006-01-02", "2023-02-29", R"(parsing time "2023-02-29": day out of range)"},
      {"2006-01-02", "2023-02-00", R"(parsing time "2023-02-00": day out of range)"},
      {"15:04", "24:00", R"(parsing time "24:00": hour out of range)"},
      {"15:04", "23:60", R"(parsing time "23:60": minute out of range)"},
      {"2006-01-02", "2023-01-01x", R"(parsing time "2023-01-01x": extra text: "x")"},
      {"2006-01-02", "", R"(parsing time "" as "2006-01-02": cannot parse "" as "2006")"},
      {"Jan 2", "Foo 2", R"(parsing time "Foo 2" as "Jan 2": cannot parse "Foo 2" as "Jan")"},
      {"2006 002", "2023 366", R"(parsing time "2023 366": day-of-year out of range)"},
      {"01 2006 002", "03 2023 032",
       R"(parsing time "03 2023 032": day-of-year does not match month)"},
      {"2006\"", "2006\xff", R"(parsing time "2006\xff" as "2006\"": cannot parse "\xff" as "\"")"},
      {RFC3339, "2023-05-30T08:15:00+25:00",
       R"(parsing time "2023-05-30T08:15:00+25:00": time zone offset hour out of range)"},
  };
  for (const auto& c : cases) {
    auto [t, err] = Parse(c.layout, c.text);
    ASSERT_NE(err, nullptr) << c.layout << " / " << c.text;
    EXPECT_EQ(err->Text(), c.err) << c.layout << " / " << c.text;
    EXPECT_NE(As<ParseError>(err), nullptr);
  }
}

TEST(TimeTest, RFC3339RoundTripAndStrictness) {
  // These fractions have no trailing zeros and zero offset is written Z, because the formatter
  // writes that form; a fraction of .50 would come back as .5.
  const char* good[] = {"2023-05-30T08:15:00Z", "2023-05-30T08:15:00.123456789Z",
                        "2023-05-30T08:15:00.5+05:30", "1999-12-31T23:59:59-12:00"};
  for (const char* text : good) {
    auto [t, err] = ParseRFC3339(text);
    ASSERT_EQ(err, nullptr) << text << ": " << Text(err);
    EXPECT_EQ(FormatRFC3339(t), text);
  }
  const char* bad[] = {"2023-05-30T8:15:00Z",
                       "2023-05-30T08:15:00,5Z",
                       "2023-05-30t08:15:00Z",
                       "2023-05-30T08:15:00",
                       "2023-05-30",
                       "not a time",
                       "2023-05-30T08:15:00+24:00"};
  for (const char* text : bad) EXPECT_NE(ParseRFC3339(text).err, nullptr) << text;
}

TEST(TimeTest, NowUsesInjectedClock) {
  Time fixed = Date(2020, 1, 2, 3, 4, 5);
  // The lambda holds its own copy of the time. The next check is an EXPECT because a failed ASSERT
  // would return from the test and leave the fixed clock in place for later ones.
  SetClockForTesting([fixed] { return fixed; });
  EXPECT_EQ(Now(), fixed);
  SetClockForTesting(nullptr);
  EXPECT_GT(Now().Year(), 2020);
}

}  // namespace
}  // namespace base::time
