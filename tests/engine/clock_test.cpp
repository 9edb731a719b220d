/*
 * Checks calendar times, durations and clocks against values worked out by hand. A LocalTime is a
 * wall-clock reading counted in ticks of 100 nanoseconds from 0001-01-01, together with a UTC
 * offset in minutes; subtracting two of them gives a Duration, a signed tick count. Expected times
 * come from the at helper, so a fault in from_parts shows up in many tests at once. Text leaves
 * through to_round_trip and returns through parse_round_trip, and several tests use that loop as
 * their check. The last test changes the process-wide TZ variable for a moment, so other threads
 * must not read the zone meanwhile.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/clock.h"
#include "engine/format.h"
#include "engine/random.h"

using engine::Duration;
using engine::LocalTime;

namespace {

// A time from parts that are known to be valid.
LocalTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int64_t ticks = 0, int offset = 0) {
  const std::optional<LocalTime> t = LocalTime::from_parts(y, mo, d, h, mi, s, ticks, offset);
  // An EXPECT is used because the fatal ASSERT macros need a function that returns void. Invalid
  // parts therefore mark the test as failed but let it run on.
  EXPECT_TRUE(t.has_value()) << y << "-" << mo << "-" << d;
  // Falls back to the default time, which equals LocalTime::min(), so that an empty optional is
  // not dereferenced.
  return t.value_or(LocalTime{});
}

// Ticks from 0001-01-01 to the Unix epoch, a well-known constant of this tick scale.
constexpr int64_t kUnixEpochTicks = 621355968000000000;

}  // namespace

TEST(LocalTime, PartsAreValidatedAndReadBack) {
  struct Case {
    int y, mo, d, h, mi, s;
    int64_t ticks;
    int offset;
    bool valid;
  };
  // The cases sit on both sides of each limit: offset 840 is accepted and 841 refused, tick
  // 9999999 is accepted and 10000000 refused. Out-of-range parts must be refused, not carried
  // over, so April 31 does not become May 1.
  const Case cases[] = {
      {2026, 12, 22, 20, 59, 31, 0, 0, true},       {2024, 2, 29, 0, 0, 0, 0, 0, true},   // leap year
      {2000, 2, 29, 0, 0, 0, 0, 0, true},                                                 // divisible by 400
      {2023, 2, 29, 0, 0, 0, 0, 0, false},          {1900, 2, 29, 0, 0, 0, 0, 0, false},  // divisible by 100 only
      {2026, 4, 31, 0, 0, 0, 0, 0, false},          {2026, 13, 1, 0, 0, 0, 0, 0, false},
      {2026, 0, 1, 0, 0, 0, 0, 0, false},           {2026, 1, 0, 0, 0, 0, 0, 0, false},
      {2026, 1, 1, 24, 0, 0, 0, 0, false},          {2026, 1, 1, 0, 60, 0, 0, 0, false},
      {2026, 1, 1, 0, 0, 60, 0, 0, false},          {2026, 1, 1, 0, 0, 0, 9999999, 0, true},
      {2026, 1, 1, 0, 0, 0, 10000000, 0, false},    {2026, 1, 1, 0, 0, 0, -1, 0, false},
      {2026, 1, 1, 0, 0, 0, 0, 14 * 60, true},      {2026, 1, 1, 0, 0, 0, 0, -14 * 60, true},
      {2026, 1, 1, 0, 0, 0, 0, 14 * 60 + 1, false}, {1, 1, 1, 0, 0, 0, 0, 0, true},
      {9999, 12, 31, 23, 59, 59, 9999999, 0, true}, {0, 12, 31, 0, 0, 0, 0, 0, false},
      {10000, 1, 1, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s
                                    << " +" << c.ticks << " @" << c.offset);
    const auto t = LocalTime::from_parts(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ticks, c.offset);
    // A wrong verdict ends the test here. Past this line an empty result is one that was expected,
    // so skipping it hides nothing.
    ASSERT_EQ(t.has_value(), c.valid);
    if (!t) continue;
    EXPECT_EQ(t->year(), c.y);
    EXPECT_EQ(t->month(), c.mo);
    EXPECT_EQ(t->day(), c.d);
    EXPECT_EQ(t->hour(), c.h);
    EXPECT_EQ(t->minute(), c.mi);
    EXPECT_EQ(t->second(), c.s);
    EXPECT_EQ(t->sub_second_ticks(), c.ticks);
    // A millisecond holds 10000 ticks and the division drops the rest: 9999999 ticks read back as
    // 999 ms.
    EXPECT_EQ(t->millisecond(), c.ticks / 10000);
    EXPECT_EQ(t->utc_offset_minutes(), c.offset);
  }
}

TEST(LocalTime, TickScaleMatchesTheRoundTripForm) {
  EXPECT_EQ(at(1970, 1, 1).ticks(), kUnixEpochTicks);
  EXPECT_EQ(LocalTime::min().ticks(), 0);
  EXPECT_EQ(LocalTime{}, LocalTime::min());
  // The years 1 to 9999 have 3652059 days of 864000000000 ticks, and the last tick is one less
  // than that product.
  EXPECT_EQ(LocalTime::max().ticks(), 3155378975999999999);
  EXPECT_EQ(at(9999, 12, 31, 23, 59, 59, 9999999), LocalTime::max());
  // Every day of a few years reads back as itself, across leap days and year ends.
  LocalTime t = at(1999, 12, 25);
  // A second calendar kept by hand, stepped beside t without using the code under test. Both must
  // start on the same date.
  int y = 1999, m = 12, d = 25;
  const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 days run from 1999-12-25 to 2005-06-15, which takes in the leap days of 2000 and 2004.
  // The year 2000 also needs the divisible-by-400 rule.
  for (int i = 0; i < 2000; ++i) {
    // ASSERT stops at the first wrong day, because one slip would make the days after it fail too.
    ASSERT_EQ(t.year(), y);
    ASSERT_EQ(t.month(), m);
    ASSERT_EQ(t.day(), d);
    t = t.add_hours(24);
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month length has to be taken before d, m and y move on. On 2000-02-29 it is 29, so ++d
    // gives 30 and the date rolls over to March 1.
    const int in_month = m == 2 && leap ? 29 : month_days[m - 1];
    if (++d > in_month) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
}

TEST(LocalTime, WritesTheRoundTripForm) {
  struct Case {
    LocalTime time;
    const char* text;
  };
  // The fraction is padded on the left to seven digits, so 50 ticks print as .0000050. An offset
  // of -330 minutes prints as -05:30, with one sign covering both hours and minutes.
  const Case cases[] = {
      {at(2026, 12, 22, 20, 59, 31), "2026-12-22T20:59:31.0000000+00:00"},
      {at(2026, 12, 22, 20, 59, 31, 0, 480), "2026-12-22T20:59:31.0000000+08:00"},
      {at(2026, 3, 5, 7, 8, 9, 1234567, -330), "2026-03-05T07:08:09.1234567-05:30"},
      {at(2026, 3, 5, 7, 8, 9, 50, 0), "2026-03-05T07:08:09.0000050+00:00"},
      {LocalTime::min(), "0001-01-01T00:00:00.0000000+00:00"},
      {LocalTime::max(), "9999-12-31T23:59:59.9999999+00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.time.to_round_trip(), c.text);
}

TEST(LocalTime, ParsesWhatItWrites) {
  const LocalTime times[] = {
      at(2026, 12, 22, 20, 59, 31),
      at(2024, 2, 29, 23, 59, 59, 9999999, 60),
      at(2026, 1, 1, 0, 0, 0, 1, -14 * 60),
      at(1987, 6, 15, 12, 0, 0, 5000000, 345),
      LocalTime::min(),
      LocalTime::max(),
  };
  for (const LocalTime& t : times) {
    const auto back = LocalTime::parse_round_trip(t.to_round_trip());
    ASSERT_TRUE(back.has_value()) << t.to_round_trip();
    EXPECT_EQ(*back, t) << t.to_round_trip();
  }
  // A clock stepped by uneven amounts, as the calendar advances it frame by frame.
  engine::ManualClock clock(at(2026, 12, 30, 22, 0, 0, 0, 480));
  // The steps add up to about 3.6 days, so the clock passes several midnights and the end of the
  // year. Each step has seven decimals, which puts digits in the whole fraction.
  for (int i = 0; i < 500; ++i) {
    clock.advance_seconds(617.0123457);
    const LocalTime now = clock.now();
    // Compares an optional with a plain time. An empty optional equals no time, so a failed parse
    // fails here as well.
    ASSERT_EQ(LocalTime::parse_round_trip(now.to_round_trip()), now) << now.to_round_trip();
  }
}

TEST(LocalTime, ParsesShorterFractionsAndZ) {
  struct Case {
    const char* text;
    LocalTime expected;
  };
  // Fraction digits count from the left: .5 is 5000000 ticks and .123 is 1230000, not 5 and 123.
  // Z, +00:00 and -00:00 all give offset 0.
  const Case cases[] = {
      {"2026-12-22T20:59:31+00:00", at(2026, 12, 22, 20, 59, 31)},
      {"2026-12-22T20:59:31Z", at(2026, 12, 22, 20, 59, 31)},
      {"2026-12-22T20:59:31.5Z", at(2026, 12, 22, 20, 59, 31, 5000000)},
      {"2026-12-22T20:59:31.123+01:00", at(2026, 12, 22, 20, 59, 31, 1230000, 60)},
      {"2026-12-22T20:59:31.0000000-00:00", at(2026, 12, 22, 20, 59, 31)},
      {"2026-12-22T20:59:31.0000000+14:00", at(2026, 12, 22, 20, 59, 31, 0, 840)},
  };
  for (const Case& c : cases) {
    const auto t = LocalTime::parse_round_trip(c.text);
    ASSERT_TRUE(t.has_value()) << c.text;
    EXPECT_EQ(*t, c.expected) << c.text;
  }
}

TEST(LocalTime, MalformedTextParsesToNothing) {
  // The element type is std::string because two cases hold a null character. As a plain C string
  // the one with length 34 would end at its null and become a valid 33-character text.
  const std::string cases[] = {
      "",
      " ",
      "Z",
      "2026",
      "2026-12-22",
      "2026-12-22T20:59:31",  // no offset: names no moment
      "2026-12-22T20:59:31.0000000",
      "2026-12-22 20:59:31.0000000+00:00",  // space instead of T
      "2026-12-22t20:59:31.0000000+00:00",
      " 2026-12-22T20:59:31.0000000+00:00",
      "2026-12-22T20:59:31.0000000+00:00 ",
      "2026-12-22T20:59:31.0000000+00:00x",
      "2026-12-22T20:59:31.+00:00",          // empty fraction
      "2026-12-22T20:59:31.00000000+00:00",  // eight fraction digits
      "2026-12-22T20:59:31.0000000+0000",
      "2026-12-22T20:59:31.0000000+00",
      "2026-12-22T20:59:31.0000000+14:01",
      "2026-12-22T20:59:31.0000000+00:60",
      "2026-12-22T20:59:31.0000000*00:00",
      "2026-13-01T00:00:00.0000000+00:00",
      "2026-02-29T00:00:00.0000000+00:00",
      "2026-12-32T00:00:00.0000000+00:00",
      "2026-12-22T24:00:00.0000000+00:00",
      "2026-12-22T20:60:00.0000000+00:00",
      "2026-12-22T20:59:60.0000000+00:00",
      "0000-01-01T00:00:00.0000000+00:00",
      "-2026-12-22T20:59:31.0000000+00:00",
      "+2026-12-22T20:59:31.0000000+00:00",
      "26-12-22T20:59:31.0000000+00:00",
      "2026-1-22T20:59:31.0000000+00:00",
      "2026-12-22T2:59:31.0000000+00:00",
      "2026/12/22T20:59:31.0000000+00:00",
      "\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x96-12-22T20:59:31+00:00",  // wide digits
      std::string("2026-12-22T20:59:31.0000000+00:00\0", 34),
      std::string("2026-12-22T20:5\0:31.0000000+00:00", 33),
      "12/22/2026 20:59:31",
      "not a date",
  };
  for (const std::string& text : cases)
    EXPECT_FALSE(LocalTime::parse_round_trip(text).has_value()) << '"' << text << '"';
}

TEST(LocalTime, DamagedTextNeverCrashes) {
  // Random damage to a saved value: parsing either fails or gives a time that writes back
  // to a text that parses to the same time.
  const std::string saved = "2026-12-22T20:59:31.1234567+08:00";
  // The last character is a byte outside ASCII, which is negative where char is signed, so digit
  // checks meet such values too.
  const char alphabet[] = "0123456789-+:.TZ x\x80";
  engine::Random rng(77);
  for (int i = 0; i < 5000; ++i) {
    std::string text = saved;
    const int edits = rng.range(1, 4);
    for (int e = 0; e < edits; ++e) {
      const int kind = rng.range(0, 3);
      // Relies on range leaving out its upper bound. pos can then equal text.size(), which is a
      // valid place to insert but past the last character, so replacing and erasing check it
      // first.
      const int pos = rng.range(0, static_cast<int>(text.size()) + 1);
      // Subtracting one from sizeof keeps the terminating null of the literal out of the choice.
      const char c = alphabet[rng.range(0, static_cast<int>(sizeof alphabet) - 1)];
      if (kind == 0 && pos < static_cast<int>(text.size())) text[pos] = c;
      if (kind == 1) text.insert(text.begin() + pos, c);
      if (kind == 2 && pos < static_cast<int>(text.size())) text.erase(text.begin() + pos);
    }
    // The new size is at most the current one, so this only cuts the tail off, sometimes down to
    // an empty text.
    if (rng.range(0, 10) == 0) text.resize(rng.range(0, static_cast<int>(text.size()) + 1));
    const auto t = LocalTime::parse_round_trip(text);
    if (t) {
      // Compares with a second parse and not with the damaged text, since a valid text may be
      // written differently, for example with a shorter fraction.
      ASSERT_EQ(LocalTime::parse_round_trip(t->to_round_trip()), t) << text;
    }
  }
}

TEST(LocalTime, ArithmeticCrossesDaysMonthsAndYears) {
  struct Case {
    LocalTime from;
    double seconds;
    LocalTime expected;
  };
  // Seconds are rounded to the nearest tick: 1/60 s is 166666.67 ticks and gives 166667. In the
  // 2.5-day case, noon on January 1 becomes midnight on January 4 and the offset of 480 stays.
  const Case cases[] = {
      {at(2024, 2, 28, 23), 3600, at(2024, 2, 29)},
      {at(2023, 2, 28, 23), 3600, at(2023, 3, 1)},
      {at(2023, 12, 31, 23, 59, 59, 5000000), 0.5, at(2024, 1, 1)},
      {at(2026, 1, 1), -1, at(2025, 12, 31, 23, 59, 59)},
      {at(2026, 1, 1, 12, 0, 0, 0, 480), 86400 * 2.5, at(2026, 1, 4, 0, 0, 0, 0, 480)},
      {at(2026, 1, 1), 1.0 / 60, at(2026, 1, 1, 0, 0, 0, 166667)},  // one 60 fps frame
  };
  for (const Case& c : cases) EXPECT_EQ(c.from.add_seconds(c.seconds), c.expected) << c.from.to_round_trip();
  EXPECT_EQ(at(2026, 5, 1).add_hours(-48), at(2026, 4, 29));
  EXPECT_EQ(at(2026, 5, 1) + Duration::from_hours(1.5), at(2026, 5, 1, 1, 30));
  EXPECT_EQ(at(2026, 5, 1) - Duration::from_seconds(30), at(2026, 4, 30, 23, 59, 30));
  // The ends hold instead of wrapping.
  EXPECT_EQ(LocalTime::min().add_hours(-1), LocalTime::min());
  EXPECT_EQ(LocalTime::max().add_seconds(1), LocalTime::max());
  // This many hours does not fit in a tick count, so the limit must hold in the conversion from
  // double as well as in the addition.
  EXPECT_EQ(LocalTime::max().add_hours(1e300), LocalTime::max());
  EXPECT_EQ(LocalTime::min() + Duration::from_ticks(INT64_MIN), LocalTime::min());
}

TEST(LocalTime, DifferencesAreBetweenMoments) {
  const LocalTime claim = at(2026, 3, 10, 10, 0, 0);
  EXPECT_DOUBLE_EQ((claim.add_hours(24) - claim).total_hours(), 24);
  EXPECT_DOUBLE_EQ((claim - claim.add_seconds(90)).total_seconds(), -90);
  // 18:00 at +08:00 is 10:00 UTC: the same moment, written differently.
  const LocalTime beijing = at(2026, 3, 10, 18, 0, 0, 0, 480);
  EXPECT_EQ((beijing - claim).ticks(), 0);
  // Equality also looks at the offset. To ask whether two times are the same moment, subtract them
  // and compare with zero.
  EXPECT_NE(beijing, claim);
  // Across a daylight-saving change the wall clock jumps an hour, the moments do not.
  const LocalTime before = at(2026, 3, 29, 1, 30, 0, 0, 60);
  const LocalTime after = at(2026, 3, 29, 3, 30, 0, 0, 120);
  // 01:30 at +01:00 is 00:30 UTC and 03:30 at +02:00 is 01:30 UTC, so one hour passed although the
  // wall clock moved by two.
  EXPECT_DOUBLE_EQ((after - before).total_hours(), 1);
  // The smallest time is far in the past of any claim, without overflow.
  EXPECT_GT((claim - LocalTime::min()).total_hours(), 17e6);
  // The full span is about 3.2e18 ticks and a 64-bit count reaches about 9.2e18, so the sign stays
  // right.
  EXPECT_LT((LocalTime::min() - LocalTime::max()).ticks(), 0);
}

TEST(LocalTime, DailyClaimWindowInWholeDays) {
  // A claim at 10:00: the next prize waits until 10:00 the day after, and two days later the
  // calendar starts again.
  const LocalTime claim = at(2026, 3, 10, 10, 0, 0, 0, 480);
  struct Case {
    LocalTime now;
    int64_t days;
  };
  const Case cases[] = {
      {at(2026, 3, 10, 10, 0, 1, 0, 480), 0},
      {at(2026, 3, 11, 9, 59, 59, 0, 480), 0},
      {at(2026, 3, 11, 10, 0, 0, 0, 480), 1},
      {at(2026, 3, 12, 9, 59, 59, 0, 480), 1},
      {at(2026, 3, 12, 10, 0, 0, 0, 480), 2},
      {at(2026, 3, 9, 9, 0, 0, 0, 480), 1},  // clock set back a day: the size counts
  };
  // days() drops the unfinished day, so 23:59:59 counts as 0. For the clock set back to 09:00 the
  // day before, the difference is -25 hours; abs() makes it 25, which is 1 day.
  for (const Case& c : cases) EXPECT_EQ((c.now - claim).abs().days(), c.days) << c.now.to_round_trip();
}

TEST(LocalTime, CountdownFieldsAsTheCalendarShowsThem) {
  const LocalTime claim = at(2026, 3, 10, 10, 0, 0);
  struct Case {
    LocalTime now;
    const char* text;
  };
  // Every case lies after the claim itself. At that exact moment 24 hours remain, and hours()
  // would show 0 because the whole day goes to days().
  const Case cases[] = {
      {at(2026, 3, 10, 10, 0, 0, 1), "23:59:59"},
      {at(2026, 3, 10, 10, 0, 1), "23:59:59"},
      {at(2026, 3, 10, 20, 54, 18, 2500000), "13:05:41"},
      {at(2026, 3, 11, 9, 59, 59), "00:00:01"},
  };
  for (const Case& c : cases) {
    // At 20:54:18.25, 10:54:18.25 has passed and 13:05:41.75 remains. The fields cut the fraction
    // off, so the text ends in 41 and not 42.
    const Duration remaining = claim - c.now + Duration::from_hours(24);
    const std::string text = engine::two_digits(remaining.hours()) + ":" + engine::two_digits(remaining.minutes()) +
                             ":" + engine::two_digits(remaining.seconds());
    EXPECT_EQ(text, c.text);
  }
}

TEST(Duration, ConversionsPartsAndLimits) {
  EXPECT_EQ(Duration::from_seconds(1.5).ticks(), 15000000);
  EXPECT_EQ(Duration::from_seconds(1e-8).ticks(), 0);  // below a tick rounds away
  EXPECT_EQ(Duration::from_seconds(0.6e-7).ticks(), 1);
  EXPECT_EQ(Duration::from_hours(-2).ticks(), -2 * Duration::kTicksPerHour);
  EXPECT_EQ(Duration::from_seconds(1e300).ticks(), INT64_MAX);
  EXPECT_EQ(Duration::from_seconds(-1e300).ticks(), INT64_MIN);
  // NaN has no tick count and converting it to an integer is undefined in C++, so it must be
  // caught beforehand and give zero.
  EXPECT_EQ(Duration::from_seconds(std::nan("")).ticks(), 0);

  // The quarter second is exact in binary, so milliseconds() can be compared with 250 exactly.
  const Duration d = Duration::from_seconds(26 * 3600 + 5 * 60 + 42.25);
  EXPECT_EQ(d.days(), 1);
  EXPECT_EQ(d.hours(), 2);
  EXPECT_EQ(d.minutes(), 5);
  EXPECT_EQ(d.seconds(), 42);
  EXPECT_EQ(d.milliseconds(), 250);
  EXPECT_DOUBLE_EQ(d.total_hours(), 26 + 5 / 60.0 + 42.25 / 3600);
  const Duration n = -d;
  // Each part carries the sign and is cut towards zero: minus 26 hours is -1 day and -2 hours, not
  // -2 days and 22 hours.
  EXPECT_EQ(n.days(), -1);
  EXPECT_EQ(n.hours(), -2);
  EXPECT_EQ(n.minutes(), -5);
  EXPECT_EQ(n.seconds(), -42);
  EXPECT_EQ(n.abs(), d);

  const Duration most = Duration::from_ticks(INT64_MAX);
  EXPECT_EQ((most + Duration::from_ticks(1)).ticks(), INT64_MAX);
  // -INT64_MAX is one above INT64_MIN, so taking 5 more would pass the lower end by 4. The result
  // stays at the end.
  EXPECT_EQ((-most - Duration::from_ticks(5)).ticks(), INT64_MIN);
  // INT64_MIN has no positive counterpart in 64 bits, so negation and abs() give INT64_MAX, one
  // tick short.
  EXPECT_EQ((-Duration::from_ticks(INT64_MIN)).ticks(), INT64_MAX);
  EXPECT_EQ(Duration::from_ticks(INT64_MIN).abs().ticks(), INT64_MAX);
  EXPECT_LT(Duration::from_seconds(1), Duration::from_seconds(2));
  Duration sum;
  sum += Duration::from_hours(1);
  sum -= Duration::from_seconds(1);
  EXPECT_EQ(sum.ticks(), 3599 * Duration::kTicksPerSecond);
}

TEST(Clock, ManualClockMovesOnlyWhenTold) {
  engine::ManualClock manual;
  // Reads go through the base interface while the moves go through manual, which shows that both
  // see one time.
  const engine::Clock& clock = manual;
  EXPECT_EQ(clock.now().to_round_trip(), "2026-01-01T00:00:00.0000000+00:00");
  EXPECT_EQ(clock.now(), clock.now());
  manual.advance_hours(24);
  manual.advance_seconds(1.25);
  manual.advance(Duration::from_seconds(60));
  EXPECT_EQ(clock.now().to_round_trip(), "2026-01-02T00:01:01.2500000+00:00");
  // set replaces the offset along with the time, as the +08:00 in the next check shows.
  manual.set(at(2026, 7, 1, 8, 0, 0, 0, 480));
  EXPECT_EQ(clock.now().to_round_trip(), "2026-07-01T08:00:00.0000000+08:00");
  engine::ManualClock started(LocalTime::max());
  EXPECT_EQ(started.now(), LocalTime::max());
}

TEST(Clock, SystemClockGivesLocalTimeWithItsOffset) {
  // The zone is put back before any check can stop the test.
  const char* old_tz = std::getenv("TZ");
  // Copied at once, because the setenv call below may invalidate the text that getenv points to.
  const std::string saved = old_tz ? old_tz : "";
  setenv("TZ", "CST-8", 1);  // POSIX zone text: 8 hours east of UTC, no daylight saving
  tzset();
  const engine::SystemClock clock;
  const LocalTime now = clock.now();
  const std::time_t unix_now = std::time(nullptr);
  // An unset TZ has to be removed again, since an empty value is a setting of its own and not the
  // same as none.
  if (old_tz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();

  EXPECT_EQ(now.utc_offset_minutes(), 480);
  EXPECT_GE(now.year(), 2024);
  // The wall clock is the UTC moment plus eight hours; both reads are within a minute.
  const double wall_minus_utc_hours = static_cast<double>(now.ticks() - now.utc_ticks()) / Duration::kTicksPerHour;
  // The difference is 288000000000 ticks, which a double holds exactly.
  EXPECT_DOUBLE_EQ(wall_minus_utc_hours, 8);
  const double utc_seconds = static_cast<double>(now.utc_ticks() - kUnixEpochTicks) / Duration::kTicksPerSecond;
  EXPECT_NEAR(utc_seconds, static_cast<double>(unix_now), 60);
  EXPECT_EQ(LocalTime::parse_round_trip(now.to_round_trip()), now);
}
