#include "engine/focus.h"

#include <cmath>

namespace engine {

namespace {

// The direction as a unit step on the canvas (y up).
Vec2 step_of(NavDirection direction) {
  switch (direction) {
    case NavDirection::Up: return {0.0f, 1.0f};
    case NavDirection::Down: return {0.0f, -1.0f};
    case NavDirection::Left: return {-1.0f, 0.0f};
    case NavDirection::Right: return {1.0f, 0.0f};
  }
  return {};
}

// Centres closer than this ahead count as level with the focus, not ahead of it.
constexpr float kLevel = 1.0f;

}  // namespace

std::optional<size_t> pick_focus(std::span<const Vec2> centers, std::optional<Vec2> from, NavDirection direction) {
  const Vec2 step = step_of(direction);
  std::optional<size_t> best;
  float best_cost = 0.0f;
  float best_tie = 0.0f;
  for (size_t i = 0; i < centers.size(); ++i) {
    const Vec2 c = centers[i];
    float cost = 0.0f;
    if (from) {
      const Vec2 d = c - *from;
      const float ahead = dot(d, step);
      if (ahead < kLevel) continue;
      // The distance squared per pixel ahead: near and straight ahead is cheap.
      cost = d.sqr_length() / ahead;
    } else {
      // The first pick: furthest back against the direction.
      cost = dot(c, step);
    }
    // Ties: the left one, then the top one.
    const float tie = c.x * 10000.0f - c.y;
    if (!best || cost < best_cost - 1e-4f || (std::fabs(cost - best_cost) <= 1e-4f && tie < best_tie)) {
      best = i;
      best_cost = cost;
      best_tie = tie;
    }
  }
  return best;
}

}  // namespace engine
