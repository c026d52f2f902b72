// Durations and points in time in the manner of Go's time package: Go's duration texts
// ("1m30s"), Go reference layouts ("2006-01-02T15:04:05Z07:00") for formatting and parsing,
// RFC 3339, and the zero time 0001-01-01T00:00:00Z.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "base/errors/errors.h"

namespace base::time {

// A span of time in nanoseconds (Go's time.Duration). Converts to and from std::chrono.
class Duration {
 public:
  constexpr Duration() = default;
  template <class Rep, class Period>
  constexpr Duration(std::chrono::duration<Rep, Period> d)  // NOLINT(google-explicit-constructor)
      : ns_(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) {}
  static constexpr Duration FromNanoseconds(int64_t ns) {
    Duration d;
    d.ns_ = ns;
    return d;
  }

  constexpr operator std::chrono::nanoseconds() const {  // NOLINT(google-explicit-constructor)
    return std::chrono::nanoseconds(ns_);
  }

  constexpr int64_t Nanoseconds() const { return ns_; }
  constexpr int64_t Microseconds() const { return ns_ / 1000; }
  constexpr int64_t Milliseconds() const { return ns_ / 1000000; }
  double Seconds() const;
  double Minutes() const;
  double Hours() const;
  // Go's form: "0s", "1.5s", "1m30s", "2h0m0s", "500ms", "1µs", "-3ns".
  std::string String() const;

  constexpr auto operator<=>(const Duration&) const = default;
  constexpr Duration operator+(Duration o) const { return FromNanoseconds(ns_ + o.ns_); }
  constexpr Duration operator-(Duration o) const { return FromNanoseconds(ns_ - o.ns_); }
  constexpr Duration operator-() const { return FromNanoseconds(-ns_); }
  constexpr Duration operator*(int64_t k) const { return FromNanoseconds(ns_ * k); }
  constexpr Duration operator/(int64_t k) const { return FromNanoseconds(ns_ / k); }
  Duration& operator+=(Duration o) {
    ns_ += o.ns_;
    return *this;
  }

 private:
  int64_t ns_ = 0;
};

inline constexpr Duration Nanosecond = Duration::FromNanoseconds(1);
inline constexpr Duration Microsecond = Duration::FromNanoseconds(1000);
inline constexpr Duration Millisecond = Duration::FromNanoseconds(1000000);
inline constexpr Duration Second = Duration::FromNanoseconds(1000000000);
inline constexpr Duration Minute = Duration::FromNanoseconds(60LL * 1000000000);
inline constexpr Duration Hour = Duration::FromNanoseconds(3600LL * 1000000000);

// Go's time.ParseDuration: "300ms", "-1.5h", "2h45m", units ns us µs ms s m h. Errors as Go's:
// `time: invalid duration "x"`, `time: missing unit in duration "1"`,
// `time: unknown unit "d" in duration "1d"`; overflow is `time: invalid duration "..."`.
Result<Duration> ParseDuration(std::string_view text);

enum class Month {
  January = 1,
  February,
  March,
  April,
  May,
  June,
  July,
  August,
  September,
  October,
  November,
  December
};
enum class Weekday { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A point in time with nanosecond precision and the zone offset (and abbreviation, if any) it
// was created or parsed with. The default value is the zero time, 0001-01-01T00:00:00Z.
class Time {
 public:
  constexpr Time() = default;

  // Seconds and nanoseconds since the Unix epoch.
  int64_t Unix() const;
  int64_t UnixNano() const;  // saturates outside about 1678..2262, as Go's is undefined there
  int64_t UnixMilli() const;
  bool IsZero() const { return sec_ == 0 && nsec_ == 0; }

  // Calendar fields in the time's own zone.
  int Year() const;
  ::base::time::Month Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Nanosecond() const { return nsec_; }
  ::base::time::Weekday Weekday() const;
  int YearDay() const;
  // The zone's offset east of UTC in seconds, and its abbreviation ("" for a bare offset).
  int ZoneOffset() const { return offset_; }
  std::string ZoneName() const;

  // The same instant in UTC / at a fixed offset.
  Time UTC() const;
  Time In(int offset_seconds, std::string_view name = "") const;

  Time Add(Duration d) const;
  Duration Sub(const Time& earlier) const;  // saturates at the Duration range
  Time AddDate(int years, int months, int days) const;
  Time Truncate(Duration d) const;

  bool Before(const Time& o) const;
  bool After(const Time& o) const;
  // Same instant (zones may differ).
  bool Equal(const Time& o) const;
  // Instant and zone identical (Go's ==).
  bool operator==(const Time& o) const = default;

  // Formats with a Go reference layout.
  std::string Format(std::string_view layout) const;
  // Go's String(): "2006-01-02 15:04:05.999999999 -0700 MST".
  std::string String() const;

  // Internal representation: seconds since 0001-01-01T00:00:00Z.
  static Time FromInternal(int64_t sec, int32_t nsec, int32_t offset, std::string_view zone);
  int64_t InternalSeconds() const { return sec_; }

 private:
  int64_t sec_ = 0;     // seconds since 0001-01-01T00:00:00 UTC
  int32_t nsec_ = 0;    // [0, 1e9)
  int32_t offset_ = 0;  // seconds east of UTC
  char zone_[8] = {};   // abbreviation, NUL-padded; empty means UTC when offset_ == 0
};

// Reference layouts of Go's time package.
inline constexpr std::string_view RFC3339 = "2006-01-02T15:04:05Z07:00";
inline constexpr std::string_view RFC3339Nano = "2006-01-02T15:04:05.999999999Z07:00";
inline constexpr std::string_view RFC1123 = "Mon, 02 Jan 2006 15:04:05 MST";
inline constexpr std::string_view RFC1123Z = "Mon, 02 Jan 2006 15:04:05 -0700";
inline constexpr std::string_view DateTime = "2006-01-02 15:04:05";
inline constexpr std::string_view DateOnly = "2006-01-02";
inline constexpr std::string_view Kitchen = "3:04PM";

// A time from calendar fields in UTC (fields out of range are normalised, as Go's Date does).
Time Date(int year, int month, int day, int hour = 0, int min = 0, int sec = 0, int nsec = 0);
// A time from seconds and nanoseconds since the Unix epoch, in UTC.
Time Unix(int64_t sec, int64_t nsec = 0);
Time UnixMilli(int64_t msec);

// The current time in UTC. Tests may replace the clock; nullptr restores the system clock.
Time Now();
void SetClockForTesting(std::function<Time()> clock);

// A failed Parse, with Go's texts:
//   parsing time "x" as "2006-01-02": cannot parse "x" as "2006"
//   parsing time "2023-13-01": month out of range
class ParseError : public ErrorValue {
 public:
  ParseError(std::string layout, std::string value, std::string layout_elem, std::string value_elem,
             std::string message)
      : layout(std::move(layout)),
        value(std::move(value)),
        layout_elem(std::move(layout_elem)),
        value_elem(std::move(value_elem)),
        message(std::move(message)) {}
  std::string Text() const override;

  std::string layout, value, layout_elem, value_elem, message;
};

// Parses text with a Go reference layout, as Go's time.Parse does (a fractional second after
// the seconds is accepted even when the layout has none; a zone abbreviation other than "UTC"
// gives a zone of that name with offset 0, or the offset of "GMT+h"). Errors are ParseError.
Result<Time> Parse(std::string_view layout, std::string_view text);

// RFC 3339 with the fraction written only when non-zero (Go's RFC3339Nano form, which is also
// what Go's JSON encoding of a time writes), and its strict parse.
std::string FormatRFC3339(const Time& t);
Result<Time> ParseRFC3339(std::string_view text);

}  // namespace base::time
