#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "engine/random.h"

using engine::Random;

TEST(Random, GeneratorIsTheReferencePcg32) {
  // The published first outputs of PCG32 seeded with 42 on stream 54: if these hold, every
  // platform draws the same numbers.
  Random rng(42);
  const uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (uint32_t e : expected) EXPECT_EQ(rng.next_u32(), e);
}

TEST(Random, RangesArePinnedForAGivenSeed) {
  // Pinned draws: a change here changes every replayed scenario, so it must be deliberate.
  Random rng(7);
  std::vector<int> ints;
  for (int i = 0; i < 10; ++i) ints.push_back(rng.range(0, 15));
  EXPECT_EQ(ints, (std::vector<int>{9, 6, 1, 10, 10, 7, 12, 11, 8, 9}));
  EXPECT_EQ(rng.value() * (1 << 24), 1179701.0f);
  // Float arithmetic may differ in the last bit where the compiler fuses multiply-adds.
  EXPECT_FLOAT_EQ(rng.range(1.0f, 3.0f), 1.08405852f);
}

TEST(Random, SameSeedSameSequence) {
  Random a(12345);
  Random b(12345);
  Random other(12346);
  int differences = 0;
  for (int i = 0; i < 200; ++i) {
    const int x = a.range(0, 1000);
    EXPECT_EQ(x, b.range(0, 1000));
    if (x != other.range(0, 1000)) ++differences;
  }
  EXPECT_GT(differences, 150);

  // Reseeding restarts the sequence; a copy carries on from the same point.
  Random c(99);
  const uint32_t first = c.next_u32();
  const uint32_t second = c.next_u32();
  Random copy = c;
  EXPECT_EQ(copy.next_u32(), c.next_u32());
  c.seed(99);
  EXPECT_EQ(c.next_u32(), first);
  EXPECT_EQ(c.next_u32(), second);
  // The default seed is a seed like any other.
  Random d;
  Random zero(0);
  EXPECT_EQ(d.next_u32(), zero.next_u32());
}

TEST(Random, IntRangeStaysInsideItsHalfOpenBounds) {
  struct Case {
    int min, max_exclusive;
  };
  const Case cases[] = {{0, 4},
                        {1, 4},
                        {0, 2},
                        {0, 15},
                        {-3, 3},
                        {-10, -7},
                        {0, 1},
                        {1000, 1001},
                        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
                        {std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 2}};
  Random rng(1);
  for (const Case& c : cases) {
    for (int i = 0; i < 2000; ++i) {
      const int v = rng.range(c.min, c.max_exclusive);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max_exclusive);
    }
  }
}

TEST(Random, IntRangeEmptyGivesMin) {
  Random rng(3);
  EXPECT_EQ(rng.range(5, 5), 5);
  EXPECT_EQ(rng.range(5, 3), 5);
  EXPECT_EQ(rng.range(-2, -9), -2);
}

TEST(Random, EveryValueOfASmallRangeComesUpEvenly) {
  // The fortune wheel draws one of 15 sectors; each must be equally likely.
  Random rng(2024);
  constexpr int kDraws = 30000;
  int counts[15] = {};
  for (int i = 0; i < kDraws; ++i) ++counts[rng.range(0, 15)];
  for (int k = 0; k < 15; ++k) {
    EXPECT_GT(counts[k], kDraws / 15 * 9 / 10) << k;
    EXPECT_LT(counts[k], kDraws / 15 * 11 / 10) << k;
  }
  // The respawn offset 1 to 3 and the banner choice 0 or 1 hit every value.
  std::set<int> offsets;
  std::set<int> banners;
  for (int i = 0; i < 200; ++i) {
    offsets.insert(rng.range(1, 4));
    banners.insert(rng.range(0, 2));
  }
  EXPECT_EQ(offsets, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(banners, (std::set<int>{0, 1}));
}

TEST(Random, WideRangesHaveNoBias) {
  // A span of 3 * 2^30 is where a plain modulo would draw the lowest third twice as often,
  // and a plain multiply-shift every third value twice as often.
  const int min = std::numeric_limits<int>::min();
  const int max = static_cast<int>(static_cast<int64_t>(min) + 3 * (1LL << 30));
  Random rng(5);
  constexpr int kDraws = 30000;
  int lower_third = 0;
  int multiple_of_three = 0;
  for (int i = 0; i < kDraws; ++i) {
    const int64_t offset = static_cast<int64_t>(rng.range(min, max)) - min;
    ASSERT_GE(offset, 0);
    ASSERT_LT(offset, 3 * (1LL << 30));
    if (offset < (1LL << 30)) ++lower_third;
    if (offset % 3 == 0) ++multiple_of_three;
  }
  EXPECT_NEAR(lower_third / static_cast<double>(kDraws), 1.0 / 3, 0.02);
  EXPECT_NEAR(multiple_of_three / static_cast<double>(kDraws), 1.0 / 3, 0.02);
}

TEST(Random, FloatRangeIncludesBothEndsAndNothingBeyond) {
  struct Case {
    float min, max;
  };
  const Case cases[] = {{0, 1},
                        {1, 3},
                        {-5, 5},
                        {2, 2},
                        {3, -3},
                        {0.1f, 0.2f},
                        {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}};
  Random rng(11);
  for (const Case& c : cases) {
    const float lo = std::fmin(c.min, c.max);
    const float hi = std::fmax(c.min, c.max);
    for (int i = 0; i < 2000; ++i) {
      const float v = rng.range(c.min, c.max);
      ASSERT_TRUE(std::isfinite(v));
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
    }
  }
  EXPECT_EQ(rng.range(2.0f, 2.0f), 2.0f);
}

TEST(Random, ValueIsOnTheUnitGrid) {
  Random rng(8);
  double sum = 0;
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) {
    const float v = rng.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    const float steps = v * static_cast<float>(1 << 24);
    ASSERT_EQ(steps, std::floor(steps));
    sum += v;
  }
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}
