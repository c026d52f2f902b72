/*
 * Checks the logging library from single values up to whole processes: how a Value renders, how
 * derived loggers carry fields to a handler, and how thresholds drop entries. Capturing handlers
 * and write callbacks keep output in memory, so tests compare entries or complete lines. A fixture
 * pins the clock wherever a timestamp is compared exactly. Code that ends the process or reads the
 * environment runs in death-test children, whose exit code and stderr are matched.
 */
#include "base/log/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <thread>

namespace base::log {
namespace {

using ::testing::ElementsAre;

// The nanosecond part has nine distinct digits, so a test can tell full precision from the six
// digits that the JSON line carries. The clock override is not tied to the fixture object, so it
// has to be undone after each test.
class FixedClock : public ::testing::Test {
 protected:
  void SetUp() override {
    base::time::SetClockForTesting(
        [] { return base::time::Date(2023, 5, 30, 8, 15, 0, 123456789); });
  }
  void TearDown() override { base::time::SetClockForTesting(nullptr); }
};

struct Point {
  int x, y;
  std::string String() const { return base::Sprintf("(%d,%d)", x, y); }
};

// Numbers and booleans stay bare in JSON while other values become quoted text; an empty Value, a
// null error or a null C string becomes null. The largest uint64_t must not pass through a signed
// or floating type. The 0xff byte turns into U+FFFD only in JSON, and Text keeps it.
TEST(LogValueTest, KeepsJSONTypes) {
  struct Case {
    Value v;
    const char* json;
    const char* text;
  } cases[] = {
      {Value(), "null", "<nil>"},
      {Value(true), "true", "true"},
      {Value(-42), "-42", "-42"},
      {Value(uint64_t(18446744073709551615ull)), "18446744073709551615", "18446744073709551615"},
      {Value(1.5), "1.5", "1.5"},
      {Value(100.0), "100", "100"},
      {Value("a\"b<c>\n"), "\"a\\\"b\\u003cc\\u003e\\n\"", "a\"b<c>\n"},
      {Value(std::string("bad\xff utf8")), "\"bad\\ufffd utf8\"", "bad\xff utf8"},
      {Value(base::New("boom")), "\"boom\"", "boom"},
      {Value(error()), "null", "<nil>"},
      {Value(static_cast<const char*>(nullptr)), "null", "<nil>"},
      {Value(base::time::Minute * 90), "\"1h30m0s\"", "1h30m0s"},
      {Value(std::vector<int>{1, 2}), "\"[1 2]\"", "[1 2]"},
      {Value(Point{1, 2}), "\"(1,2)\"", "(1,2)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.JSON(), c.json) << c.text;
    EXPECT_EQ(c.v.Text(), c.text) << c.json;
  }
}

TEST_F(FixedClock, CaptureRecordsEntriesWithFields) {
  auto [capture, logger] = NewCapture(Level::Debug);
  Logger base = logger.WithField("OperationID", "op-1").WithFields({{"VOBO", "create"}, {"n", 3}});
  // Trace lies below the Debug threshold, so the five calls leave four entries.
  base.Trace("dropped below threshold");
  base.WithError(base::New("kaput")).Errorf("calling '%s': %s", "getThing", "boom");
  base.WithField("n", 4).Debug("replaced");
  base.WithDuration(base::time::Millisecond * 1500).Info("timed");
  base.Fatal("fatal is only recorded by the capture");

  auto entries = capture->Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_THAT(capture->Messages(), ElementsAre("calling 'getThing': boom", "replaced", "timed",
                                               "fatal is only recorded by the capture"));
  EXPECT_EQ(entries[0].level, Level::Error);
  EXPECT_EQ(entries[0].Find("error")->Text(), "kaput");
  EXPECT_EQ(entries[0].Find("OperationID")->Text(), "op-1");
  EXPECT_EQ(entries[0].Find("VOBO")->Text(), "create");
  EXPECT_EQ(entries[1].Find("n")->JSON(), "4") << "a field of the same key is replaced";
  // WithDuration stores plain milliseconds, unlike a duration Value, which prints as text such as
  // 1h30m0s.
  EXPECT_EQ(entries[2].Find("duration")->JSON(), "1500");
  EXPECT_EQ(entries[3].level, Level::Fatal);
  EXPECT_EQ(entries[3].time, base::time::Date(2023, 5, 30, 8, 15, 0, 123456789));
  // The parent logger is unchanged by derivation.
  EXPECT_EQ(base.FieldList().size(), 3u);
  EXPECT_EQ(base.FieldList()[0].key, "OperationID") << "fields are kept sorted";
}

TEST(LogTest, DiscardDropsEverything) {
  Logger l = Discard();
  EXPECT_FALSE(l.Enabled(Level::Error));
  l.WithField("k", 1).Errorf("%d", 1);  // no effect, no failure
  Logger dflt;
  EXPECT_FALSE(dflt.Enabled(Level::Info));
}

TEST_F(FixedClock, JSONHandlerWritesHostLines) {
  std::vector<std::string> lines;
  JSONOptions o;
  o.threshold = Level::Debug;
  o.write = [&](std::string_view line) { lines.emplace_back(line); };
  Logger l(NewJSONHandler(o));
  // The caller's @level must not displace the handler's own: the expected line holds that key
  // once, with info.
  l.WithFields({{"OperationID", "abc"}, {"count", 2}, {"ok", true}, {"@level", "spoof"}})
      .Info("hello <world>");
  l.Trace("not written");
  l.Warn("w");
  ASSERT_EQ(lines.size(), 2u);
  // Handler keys come first, then the fields. The fraction .123456789 is cut to .123456, not
  // rounded up to .123457.
  EXPECT_EQ(lines[0],
            "{\"@level\":\"info\",\"@message\":\"hello \\u003cworld\\u003e\","
            "\"@module\":\"provider\",\"@timestamp\":\"2023-05-30T08:15:00.123456Z\","
            "\"OperationID\":\"abc\",\"count\":2,\"ok\":true}\n");
  auto parsed = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(parsed["@level"], "warn");
  EXPECT_EQ(parsed["@message"], "w");
}

TEST_F(FixedClock, JSONHandlerTimestampLayout) {
  std::string line;
  JSONOptions o;
  o.timestamp_layout = "Jan _2 15:04:05";
  o.write = [&](std::string_view l) { line = l; };
  Logger(NewJSONHandler(o)).Error("x");
  EXPECT_EQ(nlohmann::json::parse(line)["@timestamp"], "May 30 08:15:00");
}

TEST(LogTest, JSONHandlerLinesStayWholeUnderConcurrency) {
  std::mutex mu;
  std::vector<std::string> lines;
  JSONOptions o;
  o.write = [&](std::string_view line) {
    // Threads share the vector, so the callback locks around the append; the joins below let the
    // checks read it without the lock.
    std::lock_guard lock(mu);
    lines.emplace_back(line);
  };
  Logger l(NewJSONHandler(o));
  std::vector<std::thread> threads;
  for (int t = 0; t < 64; t++) {
    threads.emplace_back([l, t] {
      for (int i = 0; i < 20; i++) l.WithField("t", t).Infof("entry %d", i);
    });
  }
  for (auto& t : threads) t.join();
  ASSERT_EQ(lines.size(), 64u * 20u);
  for (const auto& line : lines) {
    ASSERT_EQ(line.back(), '\n');
    EXPECT_TRUE(nlohmann::json::accept(line)) << line;
  }
}

TEST(LogTest, LevelFromTFLog) {
  struct Case {
    const char* env;
    Level want;
  } cases[] = {
      {nullptr, Level::Info},  {"", Level::Info},         {"TRACE", Level::Trace},
      {"trace", Level::Trace}, {"DEBUG", Level::Debug},   {"Info", Level::Info},
      {"WARN", Level::Warn},   {"ERROR", Level::Error},   {"OFF", Level::Off},
      {"JSON", Level::Trace},  {"verbose", Level::Trace},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LevelFromTFLog(c.env), c.want) << (c.env ? c.env : "(unset)");
  }
  // TRACE admits debug entries, as the host's "TRACE counts as debug" asks.
  JSONOptions o;
  o.threshold = LevelFromTFLog("TRACE");
  EXPECT_TRUE(NewJSONHandler(o)->Enabled(Level::Debug));
}

// An empty input stays empty and 15 characters are hidden completely, while 21 characters keep
// their first four. The mask is four stars whatever the length, so it does not show how long the
// input was.
TEST(LogTest, Mask) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"", ""},
      {"abc", "****"},
      {"fifteen-chars!!", "****"},
      {"akab-1234567890abcdef", "akab****"},
  };
  for (const auto& c : cases) EXPECT_EQ(Mask(c.in), c.want) << c.in;
}

TEST(LogDeathTest, FatalEndsProcessWithCode1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  JSONOptions o;
  Logger l(NewJSONHandler(o));
  EXPECT_EXIT(l.WithField("k", "v").Fatal("the end"), ::testing::ExitedWithCode(1),
              "\"@message\":\"the end\"");
  EXPECT_EXIT(Discard().Fatal("quiet end"), ::testing::ExitedWithCode(1), "");
  // The pattern needs the hook's output on a line after the log line, so the hook must run after
  // the entry is written. It is installed in the child only.
  EXPECT_EXIT(
      {
        SetFatalHook([] { std::fputs("hook ran\n", stderr); });
        l.Fatalf("formatted %d", 7);
      },
      ::testing::ExitedWithCode(1), "formatted 7.*\n.*hook ran");
}

TEST(LogDeathTest, HostReadsEnvironment) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The variables change only in the child. Exit code 3 shows that it got past both calls, and the
  // anchored pattern fails if the warning is printed too.
  EXPECT_EXIT(
      {
        setenv("TF_LOG", "ERROR", 1);
        setenv("KORVEL_TS_FORMAT", "2006", 1);
        Host().Warn("hidden warning");
        Host().Error("shown");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(3),
      "^\\{\"@level\":\"error\",\"@message\":\"shown\",\"@module\":\"provider\","
      "\"@timestamp\":\"20[0-9][0-9]\"\\}\n$");
  EXPECT_EXIT(
      {
        unsetenv("TF_LOG");
        unsetenv("KORVEL_TS_FORMAT");
        Host().Debug("hidden debug");
        Host().Info("shown info");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(3),
      "^\\{\"@level\":\"info\",\"@message\":\"shown info\",\"@module\":\"provider\","
      "\"@timestamp\":\"[0-9-]+T[0-9:]+\\.[0-9]{6}Z\"\\}\n$");
}

}  // namespace
}  // namespace base::log
