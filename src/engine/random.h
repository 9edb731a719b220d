#pragma once
// The seeded random source: loading pictures, music tracks, wheel sectors, respawn offsets.
// Our own generator (PCG32, XSH-RR output) and our own range reduction, so one seed gives the
// same sequence on every platform and standard library, and scenario scripts replay exactly.

#include <cstdint>

namespace engine {

class Random {
 public:
  // A generator started from `seed`; two generators with the same seed give the same values.
  explicit Random(uint64_t seed = 0) { this->seed(seed); }

  // Restarts the sequence from `seed`.
  void seed(uint64_t seed);

  // A uniform integer in [min, max_exclusive); min when max_exclusive <= min.
  // range(0, 4) is one of 0, 1, 2, 3. Every int span works, up to the whole int range.
  int range(int min, int max_exclusive);

  // A uniform float in [min, max], both ends included (either order of the bounds).
  float range(float min, float max);

  // A uniform float in [0, 1], both ends included, on a grid of 2^-24.
  float value();

  // The next raw 32 bits of the generator.
  uint32_t next_u32();

  // The generator's whole state, and putting it back: a race's replay goes on from the state
  // the race started from, whatever was drawn before it.
  uint64_t state() const { return state_; }
  void set_state(uint64_t state) { state_ = state; }

 private:
  // A uniform integer in [0, bound) without modulo bias; bound must be at least 1.
  uint32_t below(uint32_t bound);

  uint64_t state_ = 0;  // the generator's 64-bit state, advanced once per draw
};

}  // namespace engine
