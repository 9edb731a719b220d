#include "engine/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace engine {

namespace {

constexpr int64_t kTickMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kTickMin = std::numeric_limits<int64_t>::min();

// Days from 0001-01-01 to 1970-01-01, the epoch of the system clock.
constexpr int64_t kDaysToUnixEpoch = 719162;
// Wall ticks of 9999-12-31T23:59:59.9999999, the last representable time.
constexpr int64_t kMaxWallTicks = 3652059LL * Duration::kTicksPerDay - 1;
// The widest UTC offset in use anywhere, in minutes (+14:00).
constexpr int kMaxOffsetMinutes = 14 * 60;

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar (H. Hinnant's
// days_from_civil), exact for every year we hold.
constexpr int64_t days_from_civil(int64_t y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The calendar date of a day number since 1970-01-01 (the inverse of days_from_civil).
struct Civil {
  int64_t year;  // 1-9999 for our range
  int month;     // 1-12
  int day;       // 1-31
};
constexpr Civil civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

static_assert(days_from_civil(1, 1, 1) == -kDaysToUnixEpoch);
static_assert(days_from_civil(10000, 1, 1) + kDaysToUnixEpoch == 3652059);

constexpr bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr int days_in_month(int y, int m) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// a + b, limited to the int64 range.
int64_t saturating_add(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kTickMax : kTickMin;
  return r;
}

// a - b, limited to the int64 range.
int64_t saturating_sub(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kTickMax : kTickMin;
  return r;
}

// A tick count from a real number of ticks, rounded and limited to the int64 range.
int64_t ticks_from(double ticks) {
  if (std::isnan(ticks)) return 0;
  const double r = std::round(ticks);
  // 2^63 is exactly representable; anything at or past it is out of range.
  if (r >= 9223372036854775808.0) return kTickMax;
  if (r <= -9223372036854775808.0) return kTickMin;
  return static_cast<int64_t>(r);
}

// Reads exactly `count` decimal digits at `pos`, moving past them; false if any is missing.
bool read_digits(std::string_view text, size_t& pos, size_t count, int& out) {
  if (pos + count > text.size()) return false;
  int v = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  pos += count;
  out = v;
  return true;
}

// Moves past `c` at `pos`; false if it is not there.
bool read_char(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

Duration Duration::from_seconds(double seconds) {
  return Duration(ticks_from(seconds * static_cast<double>(kTicksPerSecond)));
}

Duration Duration::from_hours(double hours) { return Duration(ticks_from(hours * static_cast<double>(kTicksPerHour))); }

Duration Duration::abs() const { return ticks_ < 0 ? -*this : *this; }

Duration Duration::operator+(Duration o) const { return Duration(saturating_add(ticks_, o.ticks_)); }

Duration Duration::operator-(Duration o) const { return Duration(saturating_sub(ticks_, o.ticks_)); }

Duration Duration::operator-() const { return Duration(saturating_sub(0, ticks_)); }

std::optional<LocalTime> LocalTime::from_parts(int year, int month, int day, int hour, int minute, int second,
                                               int64_t sub_second_ticks, int utc_offset_minutes) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > days_in_month(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  if (sub_second_ticks < 0 || sub_second_ticks >= Duration::kTicksPerSecond) return std::nullopt;
  if (utc_offset_minutes < -kMaxOffsetMinutes || utc_offset_minutes > kMaxOffsetMinutes) return std::nullopt;
  const int64_t days = days_from_civil(year, month, day) + kDaysToUnixEpoch;
  const int64_t ticks = days * Duration::kTicksPerDay + hour * Duration::kTicksPerHour +
                        minute * Duration::kTicksPerMinute + second * Duration::kTicksPerSecond + sub_second_ticks;
  return LocalTime(ticks, utc_offset_minutes);
}

LocalTime LocalTime::max() { return LocalTime(kMaxWallTicks, 0); }

int LocalTime::year() const {
  return static_cast<int>(civil_from_days(ticks_ / Duration::kTicksPerDay - kDaysToUnixEpoch).year);
}

int LocalTime::month() const { return civil_from_days(ticks_ / Duration::kTicksPerDay - kDaysToUnixEpoch).month; }

int LocalTime::day() const { return civil_from_days(ticks_ / Duration::kTicksPerDay - kDaysToUnixEpoch).day; }

int LocalTime::hour() const { return static_cast<int>(ticks_ % Duration::kTicksPerDay / Duration::kTicksPerHour); }

int LocalTime::minute() const { return static_cast<int>(ticks_ % Duration::kTicksPerHour / Duration::kTicksPerMinute); }

int LocalTime::second() const {
  return static_cast<int>(ticks_ % Duration::kTicksPerMinute / Duration::kTicksPerSecond);
}

int LocalTime::millisecond() const { return static_cast<int>(sub_second_ticks() / Duration::kTicksPerMillisecond); }

int64_t LocalTime::sub_second_ticks() const { return ticks_ % Duration::kTicksPerSecond; }

int64_t LocalTime::utc_ticks() const {
  return ticks_ - static_cast<int64_t>(offset_minutes_) * Duration::kTicksPerMinute;
}

LocalTime LocalTime::operator+(Duration d) const {
  int64_t t = saturating_add(ticks_, d.ticks());
  if (t < 0) t = 0;
  if (t > kMaxWallTicks) t = kMaxWallTicks;
  return LocalTime(t, offset_minutes_);
}

Duration operator-(const LocalTime& a, const LocalTime& b) {
  // Both moments lie within 10000 years plus 28 hours of offsets: no overflow possible.
  return Duration::from_ticks(a.utc_ticks() - b.utc_ticks());
}

std::string LocalTime::to_round_trip() const {
  const int offset = offset_minutes_ < 0 ? -offset_minutes_ : offset_minutes_;
  char buf[96];  // roomy enough for any int the compiler imagines
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02d:%02d", year(), month(), day(), hour(),
                minute(), second(), static_cast<long long>(sub_second_ticks()), offset_minutes_ < 0 ? '-' : '+',
                offset / 60, offset % 60);
  return buf;
}

std::optional<LocalTime> LocalTime::parse_round_trip(std::string_view text) {
  size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!read_digits(text, pos, 4, year) || !read_char(text, pos, '-') || !read_digits(text, pos, 2, month) ||
      !read_char(text, pos, '-') || !read_digits(text, pos, 2, day) || !read_char(text, pos, 'T') ||
      !read_digits(text, pos, 2, hour) || !read_char(text, pos, ':') || !read_digits(text, pos, 2, minute) ||
      !read_char(text, pos, ':') || !read_digits(text, pos, 2, second))
    return std::nullopt;

  int64_t fraction = 0;
  if (read_char(text, pos, '.')) {
    // 1 to 7 digits, scaled to ticks: ".5" is half a second.
    size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (++digits > 7) return std::nullopt;
      fraction = fraction * 10 + (text[pos] - '0');
      ++pos;
    }
    if (digits == 0) return std::nullopt;
    for (; digits < 7; ++digits) fraction *= 10;
  }

  int offset = 0;
  if (read_char(text, pos, 'Z')) {
    offset = 0;
  } else {
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return std::nullopt;
    const bool negative = text[pos] == '-';
    ++pos;
    int oh = 0, om = 0;
    if (!read_digits(text, pos, 2, oh) || !read_char(text, pos, ':') || !read_digits(text, pos, 2, om) || om > 59)
      return std::nullopt;
    offset = (negative ? -1 : 1) * (oh * 60 + om);
  }
  if (pos != text.size()) return std::nullopt;
  return from_parts(year, month, day, hour, minute, second, fraction, offset);
}

ManualClock::ManualClock() : now_(*LocalTime::from_parts(2026, 1, 1)) {}

LocalTime SystemClock::now() const {
  using namespace std::chrono;
  const auto since_epoch = system_clock::now().time_since_epoch();
  const auto whole = floor<seconds>(since_epoch);
  const int64_t sub_ticks = duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(since_epoch - whole).count();
  const std::time_t t = static_cast<std::time_t>(whole.count());
  std::tm local{};
  int offset_minutes = 0;
  if (localtime_r(&t, &local) != nullptr) {
    offset_minutes = static_cast<int>(local.tm_gmtoff / 60);
  } else {
    // No zone information: report UTC rather than nothing.
    gmtime_r(&t, &local);
  }
  if (auto time = LocalTime::from_parts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                        local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, sub_ticks, offset_minutes))
    return *time;
  // A device clock outside years 1-9999 cannot be shown as a date; the smallest time makes
  // every daily prize available rather than none.
  return LocalTime::min();
}

}  // namespace engine
