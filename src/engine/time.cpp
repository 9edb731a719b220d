#include "engine/time.h"

#include <algorithm>

namespace engine {

void Time::advance(double real_seconds) {
  const double real = std::clamp(real_seconds, 0.0, static_cast<double>(kMaximumDelta));
  unscaled_delta_ = static_cast<float>(real);
  const double scaled = real * time_scale_;
  delta_ = static_cast<float>(scaled);
  time_ += scaled;
  unscaled_time_ += real;
  fixed_accumulator_ += scaled;
  ++frame_count_;
}

bool Time::take_fixed_step() {
  // A tiny tolerance keeps 0.02 s frames from drifting a step late through rounding.
  constexpr double kTolerance = 1e-9;
  if (fixed_accumulator_ + kTolerance < kFixedDelta) return false;
  fixed_accumulator_ -= kFixedDelta;
  if (fixed_accumulator_ < 0) fixed_accumulator_ = 0;
  return true;
}

}  // namespace engine
