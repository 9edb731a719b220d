#include "engine/random.h"

namespace engine {

namespace {

// PCG's multiplier, and the increment of its default stream (54), which the reference
// implementation's demo uses: seed 42 then gives its published sequence.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = (54ULL << 1) | 1ULL;

// Grid of value(): [0, 1] in steps of 2^-24, the finest every float in that range can hold.
constexpr uint32_t kValueSteps = 1U << 24;

}  // namespace

void Random::seed(uint64_t seed) {
  // The reference seeding: one step, add the seed, one more step.
  state_ = 0;
  next_u32();
  state_ += seed;
  next_u32();
}

uint32_t Random::next_u32() {
  const uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
  const auto rot = static_cast<uint32_t>(old >> 59U);
  return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

uint32_t Random::below(uint32_t bound) {
  // Multiply-and-shift maps 32 random bits onto [0, bound); rejecting the few low products
  // that would make some results one draw more likely removes the bias (Lemire's method).
  uint64_t m = static_cast<uint64_t>(next_u32()) * bound;
  auto low = static_cast<uint32_t>(m);
  if (low < bound) {
    const uint32_t threshold = (0U - bound) % bound;
    while (low < threshold) {
      m = static_cast<uint64_t>(next_u32()) * bound;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<uint32_t>(m >> 32U);
}

int Random::range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  // The span of two ints always fits 32 unsigned bits.
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(max_exclusive) - min);
  return static_cast<int>(static_cast<int64_t>(min) + below(span));
}

float Random::range(float min, float max) {
  const float t = value();
  // Blending the two ends (rather than min + span * t) cannot overflow for far-apart bounds
  // and gives each end exactly at t = 0 and t = 1.
  float r = min * (1.0f - t) + max * t;
  const float lo = min < max ? min : max;
  const float hi = min < max ? max : min;
  if (r < lo) r = lo;
  if (r > hi) r = hi;
  return r;
}

float Random::value() { return static_cast<float>(below(kValueSteps + 1)) / static_cast<float>(kValueSteps); }

}  // namespace engine
