/*
 * Checks the helpers that round numbers and turn them into text against tables of exact expected
 * results. The loops over the tables stream the input into the failure message, so a failing row
 * names itself. The loading cases chain two helpers: a progress is multiplied by 100, rounded half
 * to even and then printed, so a change in either step shows there. The tests share no state and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/format.h"

namespace {

// The member's type selects the seven-digit form. Kept as a float, 0.1f prints as 0.1; widened to
// double it would show its stored error, 0.100000001490116.
struct FloatCase {
  float value;
  const char* text;
};

struct DoubleCase {
  double value;
  const char* text;
};

}  // namespace

TEST(FormatGeneral, FloatWithSevenSignificantDigits) {
  const FloatCase cases[] = {
      {0.9f * 100, "90"},  // the boot text held at 0.9
      {0.125f, "0.125"},
      {1 / 3.f, "0.3333333"},
      {2 / 3.f, "0.6666667"},
      {100.f, "100"},
      {0.1f, "0.1"},
      {0.3f, "0.3"},  // stored as 0.300000012
      {-1.5f, "-1.5"},
      {12.5f, "12.5"},
      {123456.7f, "123456.7"},
      {1234567.f, "1234567"},
      {9999999.f, "9999999"},
      {1234567.6f, "1234568"},  // rounds at the seventh digit
      {999999.94f, "999999.9"},
      {0.0001f, "0.0001"},
      {0.00012345678f, "0.0001234568"},
      {1.f, "1"},
      {7.f, "7"},
  };
  for (const FloatCase& c : cases) EXPECT_EQ(engine::format_general(c.value), c.text) << c.value;
}

TEST(FormatGeneral, FloatExponentForm) {
  // The plain form covers decimal exponents from -4 to 6: 0.0001 and 9999999 stay plain in the
  // test above, while 1e-5 and 10000000 switch here. The exponent carries a sign and at least two
  // digits.
  const FloatCase cases[] = {
      {12345678.f, "1.234568E+07"},
      {10000000.f, "1E+07"},
      {16777217.f, "1.677722E+07"},  // a coin count past what a float holds exactly
      {-12345678.f, "-1.234568E+07"},
      {1e-5f, "1E-05"},
      {1e-6f, "1E-06"},  // stored as 9.99999997E-07: the carry moves the exponent
      {1.5e-6f, "1.5E-06"},
      {1e38f, "1E+38"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {std::numeric_limits<float>::min(), "1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
  };
  for (const FloatCase& c : cases) EXPECT_EQ(engine::format_general(c.value), c.text) << c.value;
}

TEST(FormatGeneral, FloatSpecialValues) {
  EXPECT_EQ(engine::format_general(0.0f), "0");
  // Negative zero loses its sign, so a value that rounds to zero from below does not read "-0".
  EXPECT_EQ(engine::format_general(-0.0f), "0");
  EXPECT_EQ(engine::format_general(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(engine::format_general(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(engine::format_general(-std::numeric_limits<float>::infinity()), "-Infinity");
}

TEST(FormatGeneral, DoubleWithFifteenSignificantDigits) {
  // Fifteen digits hide the error of binary sums: 0.1 + 0.2 is stored as 0.30000000000000004 and
  // prints as 0.3. The switch to an exponent comes at the sixteenth digit, so 123456789012345
  // stays plain and 1e15 does not.
  const DoubleCase cases[] = {
      {12.35, "12.35"},
      {90.0, "90"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {1e-5, "1E-05"},
      {0.0001, "0.0001"},
      {-0.0, "0"},
      {-2.25, "-2.25"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const DoubleCase& c : cases) EXPECT_EQ(engine::format_general(c.value), c.text) << c.value;
}

TEST(RoundHalfEven, WholeNumbers) {
  struct Case {
    double value, expected;
  };
  // Ties go to the even neighbour on both sides of zero. The last rows rule out adding a half and
  // taking the floor: for 0.49999999999999994 that sum rounds up to 1 in a double, and the answer
  // would be 1 instead of 0.
  const Case cases[] = {
      {12.5, 12},
      {13.5, 14},
      {37.5, 38},
      {-2.5, -2},
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-1.5, -2},
      {-0.5, 0},
      {2.4, 2},
      {2.6, 3},
      {-2.6, -3},
      {-2.4, -2},
      {7, 7},
      {0, 0},
      {0.49999999999999994, 0},
      {4503599627370497.0, 4503599627370497.0},  // past 2^52 every double is whole
      {1e300, 1e300},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::round_half_even(c.value), c.expected) << c.value;
  // NaN is unequal to itself, so it needs isnan instead of a row in the table.
  EXPECT_TRUE(std::isnan(engine::round_half_even(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(engine::round_half_even(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

TEST(RoundHalfEven, LoadingPercentages) {
  // The boot text: progress times 100, rounded half to even, in the general form.
  struct Case {
    float progress;
    const char* text;
  };
  // 0.125 becomes 12.5 and falls to 12, while 0.375 becomes 37.5 and rises to 38: both ties end on
  // an even number.
  const Case cases[] = {{0.125f, "12"}, {0.375f, "38"}, {0.9f, "90"}, {0.135f, "14"}, {0.0f, "0"}, {1.0f, "100"}};
  for (const Case& c : cases) {
    const double rounded = engine::round_half_even(static_cast<double>(c.progress * 100));
    EXPECT_EQ(engine::format_general(static_cast<float>(rounded)), c.text) << c.progress;
  }
}

TEST(RoundHalfEven, ToDecimals) {
  struct Case {
    double value;
    int decimals;
    double expected;
  };
  // The tie is judged at the last kept decimal: 0.125 has an even 2 before the tie and stays at
  // 0.12, 0.375 has an odd 7 and goes to 0.38. A negative count of decimals acts like zero.
  const Case cases[] = {
      {0.125, 2, 0.12}, {0.375, 2, 0.38},           {12.3456, 2, 12.35}, {1.0 / 3, 2, 0.33}, {2.5, 0, 2},
      {2.5, -1, 2},     {89.99999761581421, 2, 90}, {-0.125, 2, -0.12},  {1e17, 2, 1e17},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::round_half_even(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
  // The race's loading text: two decimals, no trailing zeros.
  const double p = engine::round_half_even(static_cast<double>(0.12345f * 100), 2);
  // In float, 0.12345f * 100 lands just above 12.345, so this is no tie and rounds up; an exact
  // tie would have gone to the even 12.34.
  EXPECT_EQ(engine::format_general(p), "12.35");
  EXPECT_EQ(engine::format_general(engine::round_half_even(static_cast<double>(0.5f * 100), 2)), "50");
}

TEST(RoundHalfEven, ToInt) {
  EXPECT_EQ(engine::round_half_even_to_int(12.5), 12);
  EXPECT_EQ(engine::round_half_even_to_int(-13.5), -14);
  // Values beyond the range of int stop at its limits and NaN becomes 0, since casting such a
  // double straight to int is undefined in C++.
  EXPECT_EQ(engine::round_half_even_to_int(1e12), std::numeric_limits<int>::max());
  EXPECT_EQ(engine::round_half_even_to_int(-1e12), std::numeric_limits<int>::min());
  EXPECT_EQ(engine::round_half_even_to_int(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(TwoDigits, PadsToAtLeastTwoDigits) {
  struct Case {
    int value;
    const char* text;
  };
  // The minus sign does not count towards the two digits, so -5 becomes -05. The smallest int has
  // no positive counterpart in int, so negating it first would overflow.
  const Case cases[] = {
      {0, "00"},   {5, "05"},    {12, "12"},
      {59, "59"},  {99, "99"},   {100, "100"},
      {-5, "-05"}, {-12, "-12"}, {std::numeric_limits<int>::min(), "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::two_digits(c.value), c.text) << c.value;
}

TEST(Grouped, ThousandsAreGroupedByCommas) {
  // Commas count digits from the right and ignore the sign: 999999 gets no leading comma and -1000
  // gets one after the 1.
  const std::pair<long long, const char*> cases[] = {
      {0, "0"},
      {950, "950"},
      {1000, "1,000"},
      {45000, "45,000"},
      {-1000, "-1,000"},
      {2147483647, "2,147,483,647"},
      {-2147483648LL, "-2,147,483,648"},
      {999999, "999,999"},
      {std::numeric_limits<long long>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(engine::grouped(value), text) << value;
}
