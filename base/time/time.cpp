/*
 * Keeps an instant as seconds since 0001-01-01 UTC plus a nanosecond part, with a zone offset and
 * short name carried beside it that affect display, not order or equality. Date, Unix and the
 * methods that move a time build their result through FromInternal, which brings the nanoseconds
 * into 0..999999999; the comparisons depend on that. Format and Parse share one tokenizer,
 * nextChunk, that cuts a layout into literal text and one element at a time: Format renders
 * elements from the local fields, while Parse eats the value in step, gathers fields and turns
 * them into an instant at the end. Now reads the system clock unless a process-wide replacement is
 * installed, which a mutex and an atomic flag guard.
 */
#include "base/time/time.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace base::time {
namespace {

constexpr int64_t kNsPerSec = 1000000000;
constexpr int64_t kSecPerDay = 86400;
// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixToInternal = 719162LL * kSecPerDay;

// Format reads these tables at month - 1 and Parse adds one to the index that lookup finds, so the
// order of the entries is part of the logic.
constexpr const char* kLongMonths[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
constexpr const char* kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Index 0 is Sunday, matching the wday that fieldsOf computes.
constexpr const char* kLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Division rounding down, where C++ rounds toward zero. floorDiv(-1, 86400) is -1, leaving a
// remainder of 86399, so a moment before an epoch lands late on the previous day.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  // The truncated quotient is one too high just when there is a remainder and the signs differ.
  if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
  return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end.
  y -= m <= 2;
  // The calendar repeats every 400 years, or 146097 days. Rounding down keeps yoe within 0..399
  // for negative years too.
  const int64_t era = floorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0 for
  // March, 31 for April, 61 for May.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 moves day 0 from 0000-03-01 to 1970-01-01. For 1970-01-01 itself, era is 4, yoe 369 and
  // doy 306, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  int month, day;
};

// Inverse of daysFromCivil, with the same March-based years and 400-year eras; z may be negative.
Civil civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = floorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // Takes out the leap days passed so far, so that dividing by 365 gives the year. The last term
  // handles day 146096, the leap day that closes an era, which would otherwise count as year 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Undoes the month formula: day 30 gives 152 / 153 = 0 (March) and day 31 gives 157 / 153 = 1
  // (April).
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the calendar year that daysFromCivil had moved them out of.
  return {y + (m <= 2), m, d};
}

bool isLeap(int64_t y) {
  return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

// The month must be 1..12, as it indexes the table unchecked; Parse rejects other months before it
// gets here.
int daysIn(int month, int64_t year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && isLeap(year)) return 29;
  return kDays[month - 1];
}

// Go's time-package quoting: ASCII as is (with \" and \\), every other byte as \xNN.
std::string quote(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : s) {
    // Works on bytes, not characters, so a two-byte UTF-8 letter becomes two escapes. Byte 0x7f is
    // copied as it is.
    if (c >= 0x80 || c < ' ') {
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      if (c == '"' || c == '\\') out.push_back('\\');
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
  return out;
}

// Pads the digits with zeros up to width; a minus sign is not counted, so -5 at width 4 gives
// "-0005". A longer number is not cut.
void appendInt(std::string& b, int64_t x, int width) {
  uint64_t u = static_cast<uint64_t>(x);
  if (x < 0) {
    b.push_back('-');
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude does not
    // fit the signed type.
    u = 0 - u;
  }
  char buf[24];
  // Digits come out lowest first and are copied in reverse below. The largest uint64_t has 20
  // digits, so 24 bytes are enough.
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u > 0);
  for (int i = n; i < width; i++) b.push_back('0');
  while (n > 0) b.push_back(buf[--n]);
}

// ---- layout elements ----

enum Std {
  // Means that no element is left: nextChunk then returns the remaining layout as prefix, and the
  // loops of Format and Parse end.
  kNone = 0,
  kLongMonth,
  kMonth,
  kNumMonth,
  kZeroMonth,
  kLongWeekDay,
  kWeekDay,
  kDay,
  kUnderDay,
  kZeroDay,
  kUnderYearDay,
  kZeroYearDay,
  kHour,
  kHour12,
  kZeroHour12,
  kMinute,
  kZeroMinute,
  kSecond,
  kZeroSecond,
  kLongYear,
  kYear,
  kPM,
  kpm,
  kTZ,
  // The elements from here to kISO8601ColonSecondsTZ must stay together and in this range: Format
  // and Parse use the two ends to decide whether "Z" may stand for a zero offset.
  kISO8601TZ,
  kISO8601SecondsTZ,
  kISO8601ShortTZ,
  kISO8601ColonTZ,
  kISO8601ColonSecondsTZ,
  kNumTZ,
  kNumSecondsTz,
  kNumShortTZ,
  kNumColonTZ,
  kNumColonSecondsTZ,
  kFracSecond0,
  kFracSecond9,
};

// One step of the layout: literal prefix, element, and the rest still to be split. The views point
// into the caller's layout, which must outlive the chunk.
struct Chunk {
  std::string_view prefix;
  Std std = kNone;
  int digits = 0;  // fraction digits
  char sep = '.';  // fraction separator
  std::string_view suffix;
  std::string_view stdstr;  // the element's text in the layout
};

// Keeps words from being taken for elements: the "Mon" in "Month" is followed by a lowercase
// letter and stays literal.
bool startsWithLower(std::string_view s) {
  return !s.empty() && s[0] >= 'a' && s[0] <= 'z';
}
// An index past the end yields false, so callers can look ahead without checking the length.
bool isDigitAt(std::string_view s, size_t i) {
  return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

// Splits layout at its first element.
Chunk nextChunk(std::string_view layout) {
  auto make = [&](size_t i, size_t len, Std std) {
    Chunk c;
    c.prefix = layout.substr(0, i);
    c.std = std;
    c.stdstr = layout.substr(i, len);
    c.suffix = layout.substr(i + len);
    return c;
  };
  // substr stops at the end of the layout, so a tail that is too short simply compares unequal.
  auto at = [&](size_t i, std::string_view w) { return layout.substr(i, w.size()) == w; };
  for (size_t i = 0; i < layout.size(); i++) {
    switch (layout[i]) {
      case 'J':
        // The long name is tested from within the short match; otherwise "January" would be read
        // as "Jan" and literal text.
        if (at(i, "Jan")) {
          if (at(i, "January")) return make(i, 7, kLongMonth);
          if (!startsWithLower(layout.substr(i + 3))) return make(i, 3, kMonth);
        }
        break;
      case 'M':
        if (at(i, "Mon")) {
          if (at(i, "Monday")) return make(i, 6, kLongWeekDay);
          if (!startsWithLower(layout.substr(i + 3))) return make(i, 3, kWeekDay);
        }
        if (at(i, "MST")) return make(i, 3, kTZ);
        break;
      case '0':
        // The second digit picks the element from the table: "01" is the month, "02" the day, up
        // to "06" for the two-digit year.
        if (i + 1 < layout.size() && layout[i + 1] >= '1' && layout[i + 1] <= '6') {
          static constexpr Std k0x[] = {kZeroMonth,  kZeroDay,    kZeroHour12,
                                        kZeroMinute, kZeroSecond, kYear};
          return make(i, 2, k0x[layout[i + 1] - '1']);
        }
        if (at(i, "002")) return make(i, 3, kZeroYearDay);
        break;
      case '1':
        // "15" must be tried first, because a lone 1 is the month. A "10" in a layout is therefore
        // the month followed by a literal 0.
        if (at(i, "15")) return make(i, 2, kHour);
        return make(i, 1, kNumMonth);
      case '2':
        // The year goes first; a 2 that does not begin "2006" is the day.
        if (at(i, "2006")) return make(i, 4, kLongYear);
        return make(i, 1, kDay);
      case '_':
        if (at(i, "_2")) {
          // "_2006" is a literal "_" and the year, not an underscored day.
          if (at(i, "_2006")) return make(i + 1, 4, kLongYear);
          return make(i, 2, kUnderDay);
        }
        if (at(i, "__2")) return make(i, 3, kUnderYearDay);
        break;
      case '3':
        return make(i, 1, kHour12);
      case '4':
        return make(i, 1, kMinute);
      case '5':
        return make(i, 1, kSecond);
      case 'P':
        if (at(i, "PM")) return make(i, 2, kPM);
        break;
      case 'p':
        if (at(i, "pm")) return make(i, 2, kpm);
        break;
      case '-':
        // Longer forms are tried before their own prefixes. If "-0700" came before "-070000", the
        // last two zeros would be left as literal text. The "Z" forms below follow the same order.
        if (at(i, "-070000")) return make(i, 7, kNumSecondsTz);
        if (at(i, "-07:00:00")) return make(i, 9, kNumColonSecondsTZ);
        if (at(i, "-0700")) return make(i, 5, kNumTZ);
        if (at(i, "-07:00")) return make(i, 6, kNumColonTZ);
        if (at(i, "-07")) return make(i, 3, kNumShortTZ);
        break;
      case 'Z':
        if (at(i, "Z070000")) return make(i, 7, kISO8601SecondsTZ);
        if (at(i, "Z07:00:00")) return make(i, 9, kISO8601ColonSecondsTZ);
        if (at(i, "Z0700")) return make(i, 5, kISO8601TZ);
        if (at(i, "Z07:00")) return make(i, 6, kISO8601ColonTZ);
        if (at(i, "Z07")) return make(i, 3, kISO8601ShortTZ);
        break;
      case '.':
      case ',':
        if (i + 1 < layout.size() && (layout[i + 1] == '0' || layout[i + 1] == '9')) {
          char ch = layout[i + 1];
          size_t j = i + 1;
          while (j < layout.size() && layout[j] == ch) j++;
          // Only a run of digits that ends here is a fraction.
          if (!isDigitAt(layout, j)) {
            // The element's length includes the separator but digits does not: ".000" is four
            // bytes long with three digits.
            Chunk c = make(i, j - i, ch == '0' ? kFracSecond0 : kFracSecond9);
            c.digits = static_cast<int>(j - (i + 1));
            c.sep = layout[i];
            return c;
          }
        }
        break;
      default:
        break;
    }
  }
  // No element was found, so the whole layout is literal.
  Chunk c;
  c.prefix = layout;
  return c;
}

// Broken-down local time. Month, day and yday count from 1; wday counts from 0 for Sunday.
struct Fields {
  int64_t year;
  int month, day, hour, min, sec, yday, wday;
};

}  // namespace

// ---- Duration ----

double Duration::Seconds() const {
  // Splitting before the conversion keeps precision, as a large nanosecond count does not fit a
  // double exactly. Both parts carry the same sign: -1.5s splits into -1 and -500000000. Minutes
  // and Hours do the same.
  int64_t s = ns_ / kNsPerSec, n = ns_ % kNsPerSec;
  return double(s) + double(n) / 1e9;
}
double Duration::Minutes() const {
  int64_t m = ns_ / Minute.ns_, n = ns_ % Minute.ns_;
  return double(m) + double(n) / (60 * 1e9);
}
double Duration::Hours() const {
  int64_t h = ns_ / Hour.ns_, n = ns_ % Hour.ns_;
  return double(h) + double(n) / (60 * 60 * 1e9);
}

namespace {

// The fraction v / 10^prec without trailing zeros (and without the point when it is zero),
// written in front of *w. Returns v / 10^prec.
uint64_t fmtFrac(char* buf, int& w, uint64_t v, int prec) {
  // Turns true at the first nonzero digit from the right, so trailing zeros vanish and inner ones
  // stay. 1500000 with prec 6 writes ".5" and returns 1; with prec 0 nothing is written and v
  // comes back unchanged.
  bool print = false;
  for (int i = 0; i < prec; i++) {
    int digit = static_cast<int>(v % 10);
    print = print || digit != 0;
    if (print) buf[--w] = static_cast<char>('0' + digit);
    v /= 10;
  }
  if (print) buf[--w] = '.';
  return v;
}

// Writes right to left like fmtFrac, moving w down. Zero needs its own case, since the loop would
// write nothing.
void fmtInt(char* buf, int& w, uint64_t v) {
  if (v == 0) {
    buf[--w] = '0';
    return;
  }
  while (v > 0) {
    buf[--w] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
}

}  // namespace

// Fills the buffer from its end, unit first and sign last, then returns the part from w on. The
// longest result, "-2562047h47m16.854775808s", takes 25 of the 40 bytes.
std::string Duration::String() const {
  char buf[40];
  int w = sizeof buf;
  uint64_t u = static_cast<uint64_t>(ns_);
  bool neg = ns_ < 0;
  // The magnitude is taken unsigned so that the lowest int64_t does not overflow.
  if (neg) u = 0 - u;
  // Below one second a single smaller unit is chosen, so 1500000ns prints as "1.5ms".
  if (u < uint64_t(kNsPerSec)) {
    if (u == 0) return "0s";
    int prec;
    buf[--w] = 's';
    if (u < 1000) {
      prec = 0;
      buf[--w] = 'n';
    } else if (u < 1000000) {
      prec = 3;
      // The two bytes go in last byte first, because the text grows to the left.
      buf[--w] = '\xb5';  // U+00B5 MICRO SIGN in UTF-8: C2 B5
      buf[--w] = '\xc2';
    } else {
      prec = 6;
      buf[--w] = 'm';
    }
    u = fmtFrac(buf, w, u, prec);
    fmtInt(buf, w, u);
  } else {
    buf[--w] = 's';
    // From one second up, the units go in from smallest to largest, and smaller ones stay even
    // when zero. Ninety minutes leaves 5400 here, which gives "0s", then "30m", then "1h":
    // "1h30m0s".
    u = fmtFrac(buf, w, u, 9);
    fmtInt(buf, w, u % 60);
    u /= 60;
    if (u > 0) {
      buf[--w] = 'm';
      fmtInt(buf, w, u % 60);
      u /= 60;
      if (u > 0) {
        buf[--w] = 'h';
        fmtInt(buf, w, u);
      }
    }
  }
  if (neg) buf[--w] = '-';
  return std::string(buf + w, sizeof buf - w);
}

// Adds up a run of number and unit pairs such as "1h15m30.5s". Units may repeat and come in any
// order; one leading sign covers the whole sum.
Result<Duration> ParseDuration(std::string_view text) {
  const std::string_view orig = text;
  auto invalid = [&] { return Result<Duration>{{}, New("time: invalid duration " + quote(orig))}; };
  std::string_view s = text;
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  // Zero, signed or not, is the one value accepted without a unit. The returned default holds no
  // error.
  if (s == "0") return {};
  if (s.empty()) return invalid();
  // 2^63 is one more than the largest int64_t. The sum is allowed to reach it because the most
  // negative duration has that magnitude; positive results are checked again at the end.
  constexpr uint64_t kLimit = uint64_t(1) << 63;
  uint64_t d = 0;
  while (!s.empty()) {
    if (!(s[0] == '.' || (s[0] >= '0' && s[0] <= '9'))) return invalid();
    // Integer part; overflow is an error.
    uint64_t v = 0;
    size_t i = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; i++) {
      // Checked before multiplying: v * 10 is then at most 2^63, and adding a digit still fits in
      // uint64_t.
      if (v > kLimit / 10) return invalid();
      v = v * 10 + uint64_t(s[i] - '0');
      if (v > kLimit) return invalid();
    }
    bool pre = i > 0;
    s.remove_prefix(i);
    // Fraction; digits beyond 63 bits of precision are skipped.
    uint64_t f = 0;
    // Power of ten for the digits kept in f, so the fraction's value is f / scale.
    double scale = 1;
    bool post = false;
    if (!s.empty() && s[0] == '.') {
      s.remove_prefix(1);
      size_t j = 0;
      bool overflow = false;
      for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; j++) {
        // Once the precision is used up, the remaining digits are still consumed, so the unit is
        // found right after them.
        if (overflow) continue;
        if (f > (kLimit - 1) / 10) {
          overflow = true;
          continue;
        }
        uint64_t y = f * 10 + uint64_t(s[j] - '0');
        if (y > kLimit) {
          overflow = true;
          continue;
        }
        f = y;
        scale *= 10;
      }
      post = j > 0;
      s.remove_prefix(j);
    }
    // A "." with no digit on either side is not a number.
    if (!pre && !post) return invalid();
    // The unit runs up to the next digit or point, so a space becomes part of it and makes it
    // unknown.
    size_t u = 0;
    while (u < s.size() && s[u] != '.' && !(s[u] >= '0' && s[u] <= '9')) u++;
    if (u == 0) return {{}, New("time: missing unit in duration " + quote(orig))};
    std::string_view unitText = s.substr(0, u);
    s.remove_prefix(u);
    uint64_t unit;
    if (unitText == "ns") {
      unit = 1;
    } else if (unitText == "us" || unitText == "\xc2\xb5s" || unitText == "\xce\xbcs") {
      // Accepts "us" and both UTF-8 spellings of the micro sign, U+00B5 and U+03BC.
      unit = 1000;
    } else if (unitText == "ms") {
      unit = 1000000;
    } else if (unitText == "s") {
      unit = uint64_t(kNsPerSec);
    } else if (unitText == "m") {
      unit = uint64_t(Minute.Nanoseconds());
    } else if (unitText == "h") {
      unit = uint64_t(Hour.Nanoseconds());
    } else {
      return {{}, New("time: unknown unit " + quote(unitText) + " in duration " + quote(orig))};
    }
    // Dividing the limit tests the product for overflow without computing it.
    if (v > kLimit / unit) return invalid();
    v *= unit;
    if (f > 0) {
      // For "1.5h", v is 3600000000000 and f / scale is 5 / 10, which adds 1800000000000. What is
      // left below a nanosecond is dropped.
      v += static_cast<uint64_t>(double(f) * (double(unit) / scale));
      if (v > kLimit) return invalid();
    }
    d += v;
    if (d > kLimit) return invalid();
  }
  // The unsigned negation maps a magnitude of 2^63 to the lowest int64_t, which is why the tighter
  // check for positive values comes after this line.
  if (neg) return {Duration::FromNanoseconds(static_cast<int64_t>(0 - d)), nullptr};
  if (d > kLimit - 1) return invalid();
  return {Duration::FromNanoseconds(static_cast<int64_t>(d)), nullptr};
}

// ---- Time ----

Time Time::FromInternal(int64_t sec, int32_t nsec, int32_t offset, std::string_view zone) {
  Time t;
  // Moves whole seconds out of nsec, then lifts a negative rest: sec 10 with nsec -1 becomes sec 9
  // with nsec 999999999. Before and Equal compare the pair directly and need this single form.
  sec += nsec / kNsPerSec;
  nsec %= kNsPerSec;
  if (nsec < 0) {
    nsec += kNsPerSec;
    sec--;
  }
  t.sec_ = sec;
  t.nsec_ = nsec;
  t.offset_ = offset;
  // A longer name is cut to one byte less than the field. Just the name's bytes are written; the
  // rest keeps what a default Time holds.
  std::memcpy(t.zone_, zone.data(), std::min(zone.size(), sizeof t.zone_ - 1));
  return t;
}

int64_t Time::Unix() const {
  return sec_ - kUnixToInternal;
}

int64_t Time::UnixNano() const {
  // The product leaves the int64_t range for dates a few centuries from 1970, so it is formed in
  // 128 bits and clamped to the nearest limit.
  __int128 v = static_cast<__int128>(Unix()) * kNsPerSec + nsec_;
  if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

int64_t Time::UnixMilli() const {
  // nsec_ is not negative, so times before 1970 round down as well: half a second before the epoch
  // is second -1 plus 500 ms, giving -500.
  return Unix() * 1000 + nsec_ / 1000000;
}

namespace {

// Takes seconds since 0001-01-01 with the zone offset already added, so the result is what a clock
// in that zone shows.
Fields fieldsOf(int64_t local) {
  int64_t days = floorDiv(local, kSecPerDay);
  int64_t secs = local - days * kSecPerDay;
  // Shifts the day count from year 1 to the 1970 base that civilFromDays expects.
  Civil c = civilFromDays(days - 719162);
  Fields f;
  f.year = c.year;
  f.month = c.month;
  f.day = c.day;
  f.hour = static_cast<int>(secs / 3600);
  f.min = static_cast<int>(secs / 60 % 60);
  f.sec = static_cast<int>(secs % 60);
  // 0001-01-01 was a Monday.
  f.wday = static_cast<int>((days % 7 + 7 + 1) % 7);
  f.yday = static_cast<int>(days - (daysFromCivil(c.year, 1, 1) + 719162)) + 1;
  return f;
}

}  // namespace

// This and the accessors below each work out all the fields again; Format calls fieldsOf once and
// keeps the result.
int Time::Year() const {
  return static_cast<int>(fieldsOf(sec_ + offset_).year);
}
Month Time::Month() const {
  // The qualified name is needed because, inside the class, plain Month means this method. Weekday
  // below has the same need.
  return static_cast<::base::time::Month>(fieldsOf(sec_ + offset_).month);
}
int Time::Day() const {
  return fieldsOf(sec_ + offset_).day;
}
int Time::Hour() const {
  return fieldsOf(sec_ + offset_).hour;
}
int Time::Minute() const {
  return fieldsOf(sec_ + offset_).min;
}
int Time::Second() const {
  return fieldsOf(sec_ + offset_).sec;
}
Weekday Time::Weekday() const {
  return static_cast<::base::time::Weekday>(fieldsOf(sec_ + offset_).wday);
}
int Time::YearDay() const {
  return fieldsOf(sec_ + offset_).yday;
}

std::string Time::ZoneName() const {
  std::string name(zone_, strnlen(zone_, sizeof zone_));
  // An unnamed zone with a nonzero offset returns an empty name, which Format replaces with the
  // numeric offset.
  if (name.empty() && offset_ == 0) return "UTC";
  return name;
}

Time Time::UTC() const {
  return FromInternal(sec_, nsec_, 0, "");
}

// Keeps the instant and changes the zone it is shown in; to move the instant, use Add.
Time Time::In(int offset_seconds, std::string_view name) const {
  return FromInternal(sec_, nsec_, offset_seconds, name);
}

Time Time::Add(Duration d) const {
  int64_t ns = d.Nanoseconds();
  // Splitting d keeps the nanosecond sum between -999999999 and 1999999998, which fits int32_t;
  // FromInternal then carries or borrows the second.
  return FromInternal(sec_ + ns / kNsPerSec, nsec_ + static_cast<int32_t>(ns % kNsPerSec), offset_,
                      std::string_view(zone_, strnlen(zone_, sizeof zone_)));
}

Duration Time::Sub(const Time& earlier) const {
  // The 128-bit difference lets spans too long for a Duration be clamped to its limits instead of
  // wrapping.
  __int128 v = static_cast<__int128>(sec_ - earlier.sec_) * kNsPerSec + (nsec_ - earlier.nsec_);
  if (v > std::numeric_limits<int64_t>::max()) {
    return Duration::FromNanoseconds(std::numeric_limits<int64_t>::max());
  }
  if (v < std::numeric_limits<int64_t>::min()) {
    return Duration::FromNanoseconds(std::numeric_limits<int64_t>::min());
  }
  return Duration::FromNanoseconds(static_cast<int64_t>(v));
}

Time Time::AddDate(int years, int months, int days) const {
  // Calendar steps are taken on the local date, and Date absorbs values out of range: January 31
  // plus one month is February 31, which becomes March 3, or March 2 in a leap year.
  Fields f = fieldsOf(sec_ + offset_);
  Time t = Date(static_cast<int>(f.year) + years, f.month + months, f.day + days, f.hour, f.min,
                f.sec, nsec_);
  // Date read the local fields as UTC, so the offset has to come off again to give the true
  // instant.
  return FromInternal(t.sec_ - offset_, t.nsec_, offset_,
                      std::string_view(zone_, strnlen(zone_, sizeof zone_)));
}

// Rounds down to a multiple of d counted from 0001-01-01 UTC, not from 1970 or local midnight. A
// zero or negative d returns the time unchanged and keeps the division away from zero.
Time Time::Truncate(Duration d) const {
  if (d.Nanoseconds() <= 0) return *this;
  __int128 abs = static_cast<__int128>(sec_) * kNsPerSec + nsec_;
  __int128 r = abs % d.Nanoseconds();
  // Before year 1 the remainder is negative; lifting it keeps the rounding downward.
  if (r < 0) r += d.Nanoseconds();
  return Add(Duration::FromNanoseconds(-static_cast<int64_t>(r)));
}

bool Time::Before(const Time& o) const {
  return sec_ < o.sec_ || (sec_ == o.sec_ && nsec_ < o.nsec_);
}
bool Time::After(const Time& o) const {
  return o.Before(*this);
}
// Compares instants, so the same moment shown in two zones is equal.
bool Time::Equal(const Time& o) const {
  return sec_ == o.sec_ && nsec_ == o.nsec_;
}

std::string Time::Format(std::string_view layout) const {
  std::string b;
  b.reserve(layout.size() + 10);
  const Fields f = fieldsOf(sec_ + offset_);
  const std::string name = ZoneName();
  while (!layout.empty()) {
    Chunk c = nextChunk(layout);
    b.append(c.prefix);
    // The literal tail has just been appended, so the work is done.
    if (c.std == kNone) break;
    layout = c.suffix;
    switch (c.std) {
      case kYear:
        appendInt(b, (f.year < 0 ? -f.year : f.year) % 100, 2);
        break;
      case kLongYear:
        appendInt(b, f.year, 4);
        break;
      case kMonth:
        b.append(kShortMonths[f.month - 1]);
        break;
      case kLongMonth:
        b.append(kLongMonths[f.month - 1]);
        break;
      case kNumMonth:
        appendInt(b, f.month, 0);
        break;
      case kZeroMonth:
        appendInt(b, f.month, 2);
        break;
      case kWeekDay:
        b.append(kShortDays[f.wday]);
        break;
      case kLongWeekDay:
        b.append(kLongDays[f.wday]);
        break;
      case kDay:
        appendInt(b, f.day, 0);
        break;
      case kUnderDay:
        if (f.day < 10) b.push_back(' ');
        appendInt(b, f.day, 0);
        break;
      case kZeroDay:
        appendInt(b, f.day, 2);
        break;
      case kUnderYearDay:
        // Pads with spaces to three columns: day 7 becomes two spaces and "7".
        if (f.yday < 100) {
          b.push_back(' ');
          if (f.yday < 10) b.push_back(' ');
        }
        appendInt(b, f.yday, 0);
        break;
      case kZeroYearDay:
        appendInt(b, f.yday, 3);
        break;
      case kHour:
        appendInt(b, f.hour, 2);
        break;
      case kHour12:
      case kZeroHour12: {
        // Midnight and noon both show as 12; 13 shows as 1.
        int hr = f.hour % 12;
        if (hr == 0) hr = 12;
        appendInt(b, hr, c.std == kZeroHour12 ? 2 : 0);
        break;
      }
      case kMinute:
        appendInt(b, f.min, 0);
        break;
      case kZeroMinute:
        appendInt(b, f.min, 2);
        break;
      case kSecond:
        appendInt(b, f.sec, 0);
        break;
      case kZeroSecond:
        appendInt(b, f.sec, 2);
        break;
      case kPM:
        b.append(f.hour >= 12 ? "PM" : "AM");
        break;
      case kpm:
        b.append(f.hour >= 12 ? "pm" : "am");
        break;
      case kISO8601TZ:
      case kISO8601SecondsTZ:
      case kISO8601ShortTZ:
      case kISO8601ColonTZ:
      case kISO8601ColonSecondsTZ:
      case kNumTZ:
      case kNumSecondsTz:
      case kNumShortTZ:
      case kNumColonTZ:
      case kNumColonSecondsTZ: {
        const bool iso = c.std >= kISO8601TZ && c.std <= kISO8601ColonSecondsTZ;
        // The "Z" family prints a bare Z at offset zero and otherwise matches the numeric forms.
        if (iso && offset_ == 0) {
          b.push_back('Z');
          break;
        }
        // Hours and minutes come from the offset in minutes: 19800 seconds is 330 minutes, giving
        // "+05:30" in the colon form.
        int zone = offset_ / 60;
        int absoffset = offset_;
        if (zone < 0) {
          b.push_back('-');
          zone = -zone;
          absoffset = -absoffset;
        } else {
          b.push_back('+');
        }
        appendInt(b, zone / 60, 2);
        const bool colon = c.std == kISO8601ColonTZ || c.std == kNumColonTZ ||
                           c.std == kISO8601ColonSecondsTZ || c.std == kNumColonSecondsTZ;
        if (colon) b.push_back(':');
        if (c.std != kNumShortTZ && c.std != kISO8601ShortTZ) appendInt(b, zone % 60, 2);
        if (c.std == kISO8601SecondsTZ || c.std == kNumSecondsTz ||
            c.std == kISO8601ColonSecondsTZ || c.std == kNumColonSecondsTZ) {
          if (colon) b.push_back(':');
          appendInt(b, absoffset % 60, 2);
        }
        break;
      }
      case kTZ: {
        // Without a name, the offset stands in for it as hours and minutes, such as "+0530".
        if (!name.empty()) {
          b.append(name);
          break;
        }
        int zone = offset_ / 60;
        if (zone < 0) {
          b.push_back('-');
          zone = -zone;
        } else {
          b.push_back('+');
        }
        appendInt(b, zone / 60, 2);
        appendInt(b, zone % 60, 2);
        break;
      }
      case kFracSecond0:
      case kFracSecond9: {
        char digits[9];
        int64_t ns = nsec_;
        // Filled from the right so that leading zeros are kept: 5000000ns becomes "005000000".
        for (int i = 8; i >= 0; i--) {
          digits[i] = static_cast<char>('0' + ns % 10);
          ns /= 10;
        }
        int n = std::min(c.digits, 9);
        // The 9 form drops trailing zeros, and the separator too if nothing is left. With
        // 120000000ns, ".000" gives ".120" and ".999" gives ".12". Digits beyond the layout's
        // count are cut, not rounded.
        if (c.std == kFracSecond9) {
          while (n > 0 && digits[n - 1] == '0') n--;
          if (n == 0) break;
        }
        b.push_back(c.sep);
        b.append(digits, n);
        break;
      }
      case kNone:
        break;
    }
  }
  return b;
}

std::string Time::String() const {
  return Format("2006-01-02 15:04:05.999999999 -0700 MST");
}

// Reads the fields as UTC and accepts values outside their usual ranges, carrying them over;
// AddDate depends on this.
Time Date(int year, int month, int day, int hour, int min, int sec, int nsec) {
  int64_t m = int64_t(month) - 1;
  // Month 14 of 2023 gives m = 13, one year over and index 1: February 2024. Month 0 gives
  // December of the year before.
  int64_t y = int64_t(year) + floorDiv(m, 12);
  m -= floorDiv(m, 12) * 12;
  int64_t s = int64_t(sec) + floorDiv(nsec, kNsPerSec);
  int64_t ns = nsec - floorDiv(nsec, kNsPerSec) * kNsPerSec;
  int64_t total = int64_t(hour) * 3600 + int64_t(min) * 60 + s;
  // The day is added to the first of the month as a plain count, so day 0 is the last day of the
  // previous month and day 32 runs into the next.
  int64_t days = daysFromCivil(y, m + 1, 1) + 719162 + int64_t(day) - 1;
  return Time::FromInternal(days * kSecPerDay + total, static_cast<int32_t>(ns), 0, "");
}

Time Unix(int64_t sec, int64_t nsec) {
  // nsec may have either sign and exceed a second; Now relies on this by passing its whole
  // nanosecond count with sec 0.
  sec += floorDiv(nsec, kNsPerSec);
  nsec -= floorDiv(nsec, kNsPerSec) * kNsPerSec;
  return Time::FromInternal(sec + kUnixToInternal, static_cast<int32_t>(nsec), 0, "");
}

Time UnixMilli(int64_t msec) {
  // Rounding down keeps the rest positive: -1 ms becomes second -1 plus 999000000 ns.
  return Unix(floorDiv(msec, 1000), (msec - floorDiv(msec, 1000) * 1000) * 1000000);
}

namespace {

// Guards test_clock. The separate flag lets Now skip the lock while no replacement is installed.
std::mutex clock_mu;
std::shared_ptr<std::function<Time()>> test_clock;
std::atomic<bool> has_test_clock{false};

}  // namespace

Time Now() {
  if (has_test_clock.load(std::memory_order_acquire)) {
    std::shared_ptr<std::function<Time()>> c;
    {
      std::lock_guard lock(clock_mu);
      // Copied under the lock but called after it is released, so the function may itself call
      // SetClockForTesting, and it stays alive if it is replaced during the call.
      c = test_clock;
    }
    // The clock may have been removed between the flag check and the copy; the system clock is
    // used then.
    if (c) return (*c)();
  }
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  return Unix(0, ns);
}

// Passing an empty function brings back the system clock.
void SetClockForTesting(std::function<Time()> clock) {
  std::lock_guard lock(clock_mu);
  test_clock = clock ? std::make_shared<std::function<Time()>>(std::move(clock)) : nullptr;
  has_test_clock.store(test_clock != nullptr, std::memory_order_release);
}

// ---- Parse ----

std::string ParseError::Text() const {
  // An empty message marks a plain mismatch between value and layout. Otherwise the message brings
  // its own leading ": ".
  if (message.empty()) {
    return "parsing time " + quote(value) + " as " + quote(layout) + ": cannot parse " +
           quote(value_elem) + " as " + quote(layout_elem);
  }
  return "parsing time " + quote(value) + message;
}

namespace {

// Go's getnum: one or two digits (exactly two when fixed).
bool getnum(std::string_view& s, bool fixed, int& out) {
  // On failure s and out stay as they were, so Parse's range checks see the earlier value and do
  // not report a false range error.
  if (!isDigitAt(s, 0)) return false;
  if (!isDigitAt(s, 1)) {
    if (fixed) return false;
    out = s[0] - '0';
    s.remove_prefix(1);
    return true;
  }
  out = (s[0] - '0') * 10 + (s[1] - '0');
  s.remove_prefix(2);
  return true;
}

// Day-of-year version of getnum: exactly three digits when fixed, otherwise one to three.
bool getnum3(std::string_view& s, bool fixed, int& out) {
  int n = 0, i = 0;
  for (; i < 3 && isDigitAt(s, size_t(i)); i++) n = n * 10 + (s[size_t(i)] - '0');
  if (i == 0 || (fixed && i != 3)) return false;
  out = n;
  s.remove_prefix(size_t(i));
  return true;
}

// Go's atoi: optional sign, then digits only.
bool atoi(std::string_view s, int64_t& out) {
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  int64_t x = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    // Stops before x * 10 plus a digit could overflow; out is written just on success.
    if (x > (std::numeric_limits<int64_t>::max() - 9) / 10) return false;
    x = x * 10 + (c - '0');
  }
  out = neg ? -x : x;
  return true;
}

std::string_view cutspace(std::string_view s) {
  while (!s.empty() && s[0] == ' ') s.remove_prefix(1);
  return s;
}

// A run of spaces in the layout matches one or more spaces in the value, or the value's end. After
// a mismatch, value has already moved past the part that fit, and Parse quotes what remains.
bool skip(std::string_view& value, std::string_view prefix) {
  while (!prefix.empty()) {
    if (prefix[0] == ' ') {
      if (!value.empty() && value[0] != ' ') return false;
      prefix = cutspace(prefix);
      value = cutspace(value);
      continue;
    }
    if (value.empty() || value[0] != prefix[0]) return false;
    prefix.remove_prefix(1);
    value.remove_prefix(1);
  }
  return true;
}

// Case-insensitive (ASCII) prefix match against a table; returns the index.
template <size_t N>
bool lookup(const char* const (&tab)[N], std::string_view& val, int& index) {
  // The first entry that fits wins; val and index change just on a match.
  for (size_t i = 0; i < N; i++) {
    std::string_view v = tab[i];
    if (val.size() < v.size()) continue;
    bool ok = true;
    for (size_t j = 0; j < v.size() && ok; j++) {
      char a = val[j], b = v[j];
      if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
      if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
      ok = a == b;
    }
    if (ok) {
      val.remove_prefix(v.size());
      index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool commaOrPeriod(char c) {
  return c == '.' || c == ',';
}

// The fraction at value[0..nbytes) (separator included), scaled to nanoseconds.
bool parseNanoseconds(std::string_view value, size_t nbytes, int& ns, std::string& rangeErr) {
  if (!commaOrPeriod(value[0])) return false;
  // Ten is the separator plus nine digits. Further digits are ignored here, though the caller
  // still consumes them.
  if (nbytes > 10) nbytes = 10;
  int64_t x;
  if (!atoi(value.substr(1, nbytes - 1), x)) return false;
  // atoi accepts a sign, so ".-5" gets this far. It returns true because Parse reports the range
  // error ahead of a mismatch.
  if (x < 0) {
    rangeErr = "fractional second";
    return true;
  }
  // Scales up to nine digits: ".25" has nbytes 3, so 25 is multiplied by ten seven times, giving
  // 250000000.
  for (size_t i = 0; i < 10 - nbytes; i++) x *= 10;
  ns = static_cast<int>(x);
  return true;
}

// Go's signed offset of a zone name such as "+3" or "-11": its length, 0 when none.
size_t parseSignedOffset(std::string_view value) {
  if (value.empty() || (value[0] != '+' && value[0] != '-')) return 0;
  size_t i = 1;
  int64_t x = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; i++) {
    if (x > 1000) return 0;
    x = x * 10 + (value[i] - '0');
  }
  // A sign without digits, or a number above 12, is not taken as part of a zone name.
  if (i == 1 || x > 12) return 0;
  return i;
}

size_t parseGMT(std::string_view value) {
  // The caller has already matched "GMT", so three bytes are there. "GMT-8" gives 5; "GMT"
  // followed by something else gives 3.
  value.remove_prefix(3);
  if (value.empty()) return 3;
  return 3 + parseSignedOffset(value);
}

// Length of a zone abbreviation at the start of value, 0 when there is none.
size_t parseTimeZone(std::string_view value) {
  if (value.size() < 3) return 0;
  // These two names contain lowercase letters, which the uppercase count below would stop at.
  if (value.size() >= 4 && (value.substr(0, 4) == "ChST" || value.substr(0, 4) == "MeST")) {
    return 4;
  }
  if (value.substr(0, 3) == "GMT") return parseGMT(value);
  if (value[0] == '+' || value[0] == '-') return parseSignedOffset(value);
  size_t nUpper = 0;
  // Counts as far as six so that a longer run is rejected instead of being cut to five letters.
  while (nUpper < 6 && nUpper < value.size() && value[nUpper] >= 'A' && value[nUpper] <= 'Z') {
    nUpper++;
  }
  switch (nUpper) {
    case 3:
      return 3;
    case 4:
      // Four letters must end in T, as "CEST" does, with "WITA" as the exception.
      return (value[3] == 'T' || value.substr(0, 4) == "WITA") ? 4 : 0;
    case 5:
      return value[4] == 'T' ? 5 : 0;
    default:
      return 0;
  }
}

}  // namespace

Result<Time> Parse(std::string_view layout_in, std::string_view value_in) {
  // The error object gets its own strings, as the views passed in may not live as long as it does.
  const std::string alayout(layout_in), avalue(value_in);
  auto fail = [&](std::string_view layout_elem, std::string_view value_elem,
                  std::string message) -> Result<Time> {
    return {{},
            std::make_shared<ParseError>(alayout, avalue, std::string(layout_elem),
                                         std::string(value_elem), std::move(message))};
  };
  std::string_view layout = layout_in, value = value_in;
  std::string rangeErr;
  bool amSet = false, pmSet = false;
  int64_t year = 0;
  // -1 marks a date part that the layout did not supply, which is filled in or cross-checked after
  // the loop.
  int month = -1, day = -1, yday = -1, hour = 0, min = 0, sec = 0, nsec = 0;
  bool utc = false;
  int zoneOffset = -1;
  bool haveOffset = false;
  std::string zoneName;

  for (;;) {
    Chunk c = nextChunk(layout);
    if (!skip(value, c.prefix)) return fail(c.prefix, value, "");
    if (c.std == kNone) {
      // The layout is used up, so leftover text in the value is an error.
      if (!value.empty()) return fail("", value, ": extra text: " + quote(value));
      break;
    }
    layout = c.suffix;
    // Elements may consume part of the value before failing; the error quotes the text from where
    // the element began.
    const std::string_view hold = value;
    bool ok = true;
    switch (c.std) {
      case kYear: {
        int64_t y;
        if (value.size() < 2 || !atoi(value.substr(0, 2), y)) {
          ok = false;
          break;
        }
        value.remove_prefix(2);
        // Two-digit years turn at 69: "69" is 1969 and "68" is 2068.
        year = y >= 69 ? y + 1900 : y + 2000;
        break;
      }
      case kLongYear: {
        int64_t y;
        // The digit test refuses a leading sign, which atoi would accept.
        if (value.size() < 4 || !isDigitAt(value, 0) || !atoi(value.substr(0, 4), y)) {
          ok = false;
          break;
        }
        value.remove_prefix(4);
        year = y;
        break;
      }
      case kMonth:
        ok = lookup(kShortMonths, value, month);
        // Turns the table index into 1..12. After a failed lookup, ok ends the parse before month
        // is used.
        month++;
        break;
      case kLongMonth:
        ok = lookup(kLongMonths, value, month);
        month++;
        break;
      case kNumMonth:
      case kZeroMonth:
        ok = getnum(value, c.std == kZeroMonth, month);
        if (ok && (month <= 0 || month > 12)) rangeErr = "month";
        break;
      case kWeekDay: {
        // The weekday must be spelled properly but is not compared with the date.
        int ignored;
        ok = lookup(kShortDays, value, ignored);
        break;
      }
      case kLongWeekDay: {
        int ignored;
        ok = lookup(kLongDays, value, ignored);
        break;
      }
      case kDay:
      case kUnderDay:
      case kZeroDay:
        if (c.std == kUnderDay && !value.empty() && value[0] == ' ') value.remove_prefix(1);
        ok = getnum(value, c.std == kZeroDay, day);
        break;
      case kUnderYearDay:
      case kZeroYearDay:
        // Skips up to two padding spaces for the "__2" form; for "002" the loop changes nothing.
        for (int i = 0; i < 2; i++) {
          if (c.std == kUnderYearDay && !value.empty() && value[0] == ' ') value.remove_prefix(1);
        }
        ok = getnum3(value, c.std == kZeroYearDay, yday);
        break;
      case kHour:
        ok = getnum(value, false, hour);
        if (hour < 0 || hour >= 24) rangeErr = "hour";
        break;
      case kHour12:
      case kZeroHour12:
        ok = getnum(value, c.std == kZeroHour12, hour);
        // Zero is accepted as well as 1..12.
        if (hour < 0 || hour > 12) rangeErr = "hour";
        break;
      case kMinute:
      case kZeroMinute:
        ok = getnum(value, c.std == kZeroMinute, min);
        if (min < 0 || min >= 60) rangeErr = "minute";
        break;
      case kSecond:
      case kZeroSecond: {
        ok = getnum(value, c.std == kZeroSecond, sec);
        if (!ok) break;
        if (sec < 0 || sec >= 60) {
          rangeErr = "second";
          break;
        }
        // A fraction in the text but none in the layout is accepted.
        if (value.size() >= 2 && commaOrPeriod(value[0]) && isDigitAt(value, 1)) {
          Std next = nextChunk(layout).std;
          // The layout has its own fraction element next, so the digits are left for it.
          if (next == kFracSecond0 || next == kFracSecond9) break;
          // The separator and one digit are already known to be there.
          size_t n = 2;
          while (n < value.size() && isDigitAt(value, n)) n++;
          ok = parseNanoseconds(value, n, nsec, rangeErr);
          value.remove_prefix(n);
        }
        break;
      }
      case kPM:
      case kpm: {
        if (value.size() < 2) {
          ok = false;
          break;
        }
        std::string_view p = value.substr(0, 2);
        value.remove_prefix(2);
        if (p == (c.std == kPM ? "PM" : "pm")) {
          pmSet = true;
        } else if (p == (c.std == kPM ? "AM" : "am")) {
          amSet = true;
        } else {
          ok = false;
        }
        break;
      }
      case kISO8601TZ:
      case kISO8601SecondsTZ:
      case kISO8601ShortTZ:
      case kISO8601ColonTZ:
      case kISO8601ColonSecondsTZ:
      case kNumTZ:
      case kNumSecondsTz:
      case kNumShortTZ:
      case kNumColonTZ:
      case kNumColonSecondsTZ: {
        // A "Z" is taken just for the "Z" family; the numeric forms need a sign and digits.
        const bool iso = c.std >= kISO8601TZ && c.std <= kISO8601ColonSecondsTZ;
        if (iso && !value.empty() && value[0] == 'Z') {
          value.remove_prefix(1);
          utc = true;
          break;
        }
        // Seconds start as "00" so that the forms without them pass the same checks below.
        std::string_view sign, hh, mm, ss = "00";
        if (c.std == kISO8601ColonTZ || c.std == kNumColonTZ) {
          if (value.size() < 6 || value[3] != ':') {
            ok = false;
            break;
          }
          sign = value.substr(0, 1), hh = value.substr(1, 2), mm = value.substr(4, 2);
          value.remove_prefix(6);
        } else if (c.std == kNumShortTZ || c.std == kISO8601ShortTZ) {
          if (value.size() < 3) {
            ok = false;
            break;
          }
          sign = value.substr(0, 1), hh = value.substr(1, 2), mm = "00";
          value.remove_prefix(3);
        } else if (c.std == kISO8601ColonSecondsTZ || c.std == kNumColonSecondsTZ) {
          if (value.size() < 9 || value[3] != ':' || value[6] != ':') {
            ok = false;
            break;
          }
          sign = value.substr(0, 1), hh = value.substr(1, 2), mm = value.substr(4, 2),
          ss = value.substr(7, 2);
          value.remove_prefix(9);
        } else if (c.std == kISO8601SecondsTZ || c.std == kNumSecondsTz) {
          if (value.size() < 7) {
            ok = false;
            break;
          }
          sign = value.substr(0, 1), hh = value.substr(1, 2), mm = value.substr(3, 2),
          ss = value.substr(5, 2);
          value.remove_prefix(7);
        } else {
          if (value.size() < 5) {
            ok = false;
            break;
          }
          sign = value.substr(0, 1), hh = value.substr(1, 2), mm = value.substr(3, 2);
          value.remove_prefix(5);
        }
        int hr = 0, mi = 0, se = 0;
        ok = getnum(hh, true, hr) && getnum(mm, true, mi) && getnum(ss, true, se);
        // The bounds themselves are accepted, so 24 hours passes; ParseRFC3339 is stricter.
        if (hr > 24) rangeErr = "time zone offset hour";
        if (mi > 60) rangeErr = "time zone offset minute";
        if (se > 60) rangeErr = "time zone offset second";
        // "+05:30" gives (5 * 60 + 30) * 60 = 19800 seconds.
        zoneOffset = (hr * 60 + mi) * 60 + se;
        haveOffset = true;
        if (sign[0] == '-') {
          zoneOffset = -zoneOffset;
        } else if (sign[0] != '+') {
          ok = false;
        }
        break;
      }
      case kTZ: {
        if (value.size() >= 3 && value.substr(0, 3) == "UTC") {
          utc = true;
          value.remove_prefix(3);
          break;
        }
        size_t n = parseTimeZone(value);
        if (n == 0) {
          ok = false;
          break;
        }
        zoneName = std::string(value.substr(0, n));
        value.remove_prefix(n);
        break;
      }
      case kFracSecond0: {
        // A fraction of zeros needs the separator and exactly as many digits as the layout shows.
        size_t ndigit = 1 + size_t(c.digits);
        if (value.size() < ndigit) {
          ok = false;
          break;
        }
        ok = parseNanoseconds(value, ndigit, nsec, rangeErr);
        value.remove_prefix(ndigit);
        break;
      }
      case kFracSecond9: {
        // This form is optional: with no fraction in the value, nothing is consumed and parsing
        // goes on.
        if (value.size() < 2 || !commaOrPeriod(value[0]) || !isDigitAt(value, 1)) break;
        size_t i = 0;
        while (i + 1 < value.size() && isDigitAt(value, i + 1)) i++;
        ok = parseNanoseconds(value, 1 + i, nsec, rangeErr);
        value.remove_prefix(1 + i);
        break;
      }
      case kNone:
        break;
    }
    // Tested before ok, so a value out of range is reported as such and not as a mismatch.
    if (!rangeErr.empty()) return fail(c.stdstr, value, ": " + rangeErr + " out of range");
    if (!ok) return fail(c.stdstr, hold, "");
  }
  // Applied after the loop because AM or PM may come before the hour. 12 PM stays 12 and 12 AM
  // becomes 0.
  if (pmSet && hour < 12) {
    hour += 12;
  } else if (amSet && hour == 12) {
    hour = 0;
  }
  if (yday >= 0) {
    // Days before each month in a common year. Leap years are fitted to it by handling February 29
    // apart and moving later days back by one, so day 366 becomes 365.
    static constexpr int kDaysBefore[] = {0,   31,  59,  90,  120, 151, 181,
                                          212, 243, 273, 304, 334, 365};
    int d = 0, m = 0;
    if (isLeap(year)) {
      if (yday == 31 + 29) {
        m = 2;
        d = 29;
      } else if (yday > 31 + 29) {
        yday--;
      }
    }
    if (yday < 1 || yday > 365) return fail("", value, ": day-of-year out of range");
    if (m == 0) {
      // The estimate is right or one month low. In a common year day 60 gives month 2; 59 days lie
      // before March, which is less than 60, so it becomes March, and d is 60 - 59 = 1.
      m = (yday - 1) / 31 + 1;
      if (kDaysBefore[m] < yday) m++;
      d = yday - kDaysBefore[m - 1];
    }
    // A month or day given beside the day of the year must agree with it.
    if (month >= 0 && month != m) return fail("", value, ": day-of-year does not match month");
    month = m;
    if (day >= 0 && day != d) return fail("", value, ": day-of-year does not match day");
    day = d;
  } else {
    if (month < 0) month = 1;
    if (day < 0) day = 1;
  }
  // The year decides February's length. A layout without a year leaves it 0, which counts as leap,
  // so February 29 passes.
  if (day < 1 || day > daysIn(month, year)) return fail("", value, ": day out of range");

  if (year < std::numeric_limits<int>::min() || year > std::numeric_limits<int>::max()) {
    return fail("", value, ": year out of range");
  }
  Time t = Date(static_cast<int>(year), month, day, hour, min, sec, nsec);
  // UTC, from "Z" or the name, takes precedence over a numeric offset in the same value.
  if (utc) return {t, nullptr};
  if (haveOffset) {
    // The fields were read as UTC, so the offset is subtracted: 12:00 at +05:30 is 06:30 UTC. In
    // then restores the local view.
    Time shifted = t.Add(Duration::FromNanoseconds(-int64_t(zoneOffset) * kNsPerSec));
    // An offset of zero with no name is UTC (the process's local zone is taken to be UTC).
    if (zoneOffset == 0 && zoneName.empty()) return {shifted, nullptr};
    return {shifted.In(zoneOffset, zoneName), nullptr};
  }
  if (!zoneName.empty()) {
    // A name alone says nothing about its offset: "12:00 PST" becomes 12:00 at offset 0, labelled
    // PST. The "GMT-8" style is the exception and gives -28800.
    int offset = 0;
    if (zoneName.size() > 3 && zoneName.substr(0, 3) == "GMT") {
      int64_t h = 0;
      atoi(std::string_view(zoneName).substr(3), h);
      offset = static_cast<int>(h * 3600);
    }
    Time shifted = t.Add(Duration::FromNanoseconds(-int64_t(offset) * kNsPerSec));
    return {shifted.In(offset, zoneName), nullptr};
  }
  return {t, nullptr};
}

std::string FormatRFC3339(const Time& t) {
  return t.Format(RFC3339Nano);
}

Result<Time> ParseRFC3339(std::string_view text) {
  auto [t, err] = Parse(RFC3339, text);
  if (err) return {{}, err};
  // Stricter than the general parser, as Go's JSON decoding is: a two-digit hour, a '.'
  // before the fraction and a zone offset within a day.
  auto fail = [&](std::string message) -> Result<Time> {
    return {{},
            std::make_shared<ParseError>(std::string(RFC3339), std::string(text), "", "",
                                         std::move(message))};
  };
  // After a full date and a two-digit hour the colon is at index 13; a one-digit hour, which Parse
  // accepts, would put it at 12. The length check also covers the read of index 19 below.
  if (text.size() < 20 || text[13] != ':') return fail(": hour must have two digits");
  if (text[19] == ',') return fail(": sub-second separator must be a period");
  // Parse lets an offset of 24 hours through; here it has to be less than a day either way.
  if (std::abs(t.ZoneOffset()) >= 24 * 3600) return fail(": timezone hour outside of range");
  return {t, nullptr};
}

}  // namespace base::time
