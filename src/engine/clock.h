#pragma once
// The local clock: wall-clock date and time with its UTC offset, for the daily prize calendar.
// The engine reads it through the Clock interface, so tests and scenario scripts swap in a
// ManualClock and move days forward at will.
//
// Times are held in ticks of 100 ns, the resolution of the saved round-trip text
// ("2026-12-22T20:59:31.0000000+08:00"), so a saved time reads back exactly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A span of time in 100 ns ticks, negative when going backwards.
class Duration {
 public:
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

  constexpr Duration() = default;
  static constexpr Duration from_ticks(int64_t ticks) { return Duration(ticks); }
  // Rounded to the nearest tick; beyond the tick range (or not a number) it is limited to it
  // (0 for not a number).
  static Duration from_seconds(double seconds);
  static Duration from_hours(double hours);

  constexpr int64_t ticks() const { return ticks_; }
  double total_seconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
  double total_hours() const { return static_cast<double>(ticks_) / kTicksPerHour; }

  // The parts as on a clock face, each truncated towards zero and carrying the span's sign:
  // 26 h 5 min 42 s has days 1, hours 2, minutes 5, seconds 42. The daily countdown shows
  // hours, minutes and seconds this way.
  constexpr int64_t days() const { return ticks_ / kTicksPerDay; }
  constexpr int hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
  constexpr int minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
  constexpr int seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
  constexpr int milliseconds() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }

  // The same span, forwards.
  Duration abs() const;

  // Sums and differences saturate at the tick range instead of overflowing.
  Duration operator+(Duration o) const;
  Duration operator-(Duration o) const;
  Duration operator-() const;
  Duration& operator+=(Duration o) { return *this = *this + o; }
  Duration& operator-=(Duration o) { return *this = *this - o; }
  constexpr auto operator<=>(const Duration&) const = default;

 private:
  constexpr explicit Duration(int64_t ticks) : ticks_(ticks) {}

  int64_t ticks_ = 0;  // length in 100 ns ticks
};

// A date and time of day on the local wall clock, from 0001-01-01 to 9999-12-31, together
// with the UTC offset that was in force. Two times with different offsets still compare and
// subtract as the moments they are, so a player who travels or crosses a daylight-saving
// change gets the real hours since the last claim.
class LocalTime {
 public:
  // 0001-01-01T00:00:00.0000000+00:00, the same as min().
  constexpr LocalTime() = default;

  // The time from its parts, or empty when a part is out of range (month 1-12, a day that
  // the month has, hour 0-23, minute and second 0-59, ticks of the second 0-9999999, offset
  // -14:00 to +14:00, year 1-9999).
  static std::optional<LocalTime> from_parts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                             int64_t sub_second_ticks = 0, int utc_offset_minutes = 0);

  // The smallest and the greatest time, both at offset +00:00.
  static constexpr LocalTime min() { return LocalTime(0, 0); }
  static LocalTime max();

  // The parts of the wall-clock date and time, as the round-trip text shows them.
  int year() const;         // 1-9999
  int month() const;        // 1-12
  int day() const;          // 1-31
  int hour() const;         // 0-23
  int minute() const;       // 0-59
  int second() const;       // 0-59
  int millisecond() const;  // 0-999
  // The ticks into the current second, 0-9999999.
  int64_t sub_second_ticks() const;
  // The offset of the local wall clock from UTC: +480 for UTC+08:00.
  int utc_offset_minutes() const { return offset_minutes_; }
  // Wall-clock ticks since 0001-01-01T00:00 in this time's own zone.
  int64_t ticks() const { return ticks_; }
  // The moment in UTC ticks since 0001-01-01T00:00Z; what comparisons and differences use.
  int64_t utc_ticks() const;

  // Moved by a span, keeping the offset. The wall clock stops at min() and max() (by wall
  // ticks) rather than wrapping or failing.
  LocalTime operator+(Duration d) const;
  LocalTime operator-(Duration d) const { return *this + (-d); }
  LocalTime add_hours(double hours) const { return *this + Duration::from_hours(hours); }
  LocalTime add_seconds(double seconds) const { return *this + Duration::from_seconds(seconds); }

  // The time from b to a, as moments: positive when a is later.
  friend Duration operator-(const LocalTime& a, const LocalTime& b);

  // The same wall time and the same offset (what a save and reload must keep). Use the
  // difference to ask whether two times are the same moment.
  constexpr bool operator==(const LocalTime&) const = default;

  // The round-trip text, as the daily calendar saves it: "2026-12-22T20:59:31.0000000+08:00",
  // always with seven fraction digits and the offset (also "+00:00" for UTC).
  std::string to_round_trip() const;

  // Reads a round-trip text back. Accepts a fraction of 1 to 7 digits or none, and "Z" for
  // +00:00; the offset itself is required, since a time without one names no moment.
  // Anything else (empty text, spaces, out-of-range parts, a day the month does not have)
  // gives an empty result; this never throws.
  static std::optional<LocalTime> parse_round_trip(std::string_view text);

 private:
  constexpr LocalTime(int64_t ticks, int offset_minutes) : ticks_(ticks), offset_minutes_(offset_minutes) {}

  int64_t ticks_ = 0;       // wall-clock ticks since 0001-01-01T00:00 in the local zone
  int offset_minutes_ = 0;  // UTC offset of that wall clock, in minutes
};

// Where the engine reads the local date and time.
class Clock {
 public:
  virtual ~Clock() = default;
  // The local date and time now.
  virtual LocalTime now() const = 0;
};

// The device's clock in its local time zone, with the offset in force at that moment.
class SystemClock final : public Clock {
 public:
  LocalTime now() const override;
};

// A clock that only moves when told to, for tests and scenario scripts. Main thread only.
class ManualClock final : public Clock {
 public:
  // Starts at 2026-01-01T00:00:00.0000000+00:00.
  ManualClock();
  explicit ManualClock(LocalTime start) : now_(start) {}

  LocalTime now() const override { return now_; }
  void set(LocalTime time) { now_ = time; }
  void advance(Duration d) { now_ = now_ + d; }
  void advance_seconds(double seconds) { now_ = now_.add_seconds(seconds); }
  void advance_hours(double hours) { now_ = now_.add_hours(hours); }

 private:
  LocalTime now_;  // what now() returns
};

}  // namespace engine
