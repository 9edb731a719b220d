#pragma once
// Frame-rate independent smoothing shared by the kit's followers (camera, path mover).

#include <cmath>

namespace kit {

// The share of the remaining way that closing in at `rate` per second covers in `dt` seconds:
// the same motion at 30, 70 or 120 frames per second. A rate of 0 or less means "at once" (1);
// no time passing means no movement (0).
inline float closing_share(float rate, float dt) {
  if (!(rate > 0.0f)) return 1.0f;
  if (!(dt > 0.0f)) return 0.0f;
  return 1.0f - std::exp(-rate * dt);
}

}  // namespace kit
