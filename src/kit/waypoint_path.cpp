/*
 * Turns a closed loop of points into a track measured in distance, so that a place on it is a
 * single number. The constructor tabulates where each segment starts; point_at and direction_at
 * wrap a distance into one lap and look its segment up in that table. nearest_distance goes the
 * other way, from a world position to a distance those two accept.
 */
#include "kit/waypoint_path.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace kit {

WaypointPath::WaypointPath(std::vector<engine::Vec3> points) : points_(std::move(points)) {
  starts_.reserve(points_.size());
  float distance = 0.0f;
  for (size_t i = 0; i < points_.size(); ++i) {
    starts_.push_back(distance);
    // The modulo closes the loop: points at 0, 10 and 30 on a line give starts 0, 10, 30 and a
    // length of 60.
    distance += engine::distance(points_[i], points_[(i + 1) % points_.size()]);
  }
  length_ = distance;
}

float WaypointPath::wrap(float distance) const {
  if (!drivable()) return 0.0f;
  const float wrapped = engine::repeat(distance, length_);
  return wrapped < length_ ? wrapped : 0.0f;  // float rounding may land on the length itself
}

size_t WaypointPath::segment_at(float wrapped) const {
  // The last start not beyond `wrapped`; zero-length segments (repeated points) are passed over
  // because the next start equals theirs.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), wrapped);
  return static_cast<size_t>(std::max<std::ptrdiff_t>(after - starts_.begin() - 1, 0));
}

engine::Vec3 WaypointPath::point_at(float distance) const {
  if (points_.empty()) return {};
  if (!drivable()) return points_.front();
  const float d = wrap(distance);
  const size_t i = segment_at(d);
  const engine::Vec3 a = points_[i];
  const engine::Vec3 b = points_[(i + 1) % points_.size()];
  const float span = engine::distance(a, b);
  return span > 0.0f ? engine::lerp(a, b, (d - starts_[i]) / span) : a;
}

engine::Vec3 WaypointPath::direction_at(float distance) const {
  if (!drivable()) return engine::Vec3::forward();
  const size_t i = segment_at(wrap(distance));
  return (points_[(i + 1) % points_.size()] - points_[i]).normalized();
}

std::optional<float> WaypointPath::nearest_distance(engine::Vec3 position, engine::Vec3 forward) const {
  if (!drivable()) return std::nullopt;
  engine::Vec3 facing{forward.x, 0.0f, forward.z};
  facing = facing.normalized();

  constexpr float kNone = std::numeric_limits<float>::infinity();
  float best_any = kNone, best_aligned = kNone;  // squared distances
  float at_any = 0.0f, at_aligned = 0.0f;        // their places on the path
  for (size_t i = 0; i < points_.size(); ++i) {
    const engine::Vec3 a = points_[i];
    const engine::Vec3 segment = points_[(i + 1) % points_.size()] - a;
    const float span2 = segment.sqr_length();
    if (!(span2 > 0.0f)) continue;
    // Projects onto the segment, clamped to its ends: 4 m along a 10 m segment gives 40 / 100 =
    // 0.4.
    const float t = engine::clamp01(dot(position - a, segment) / span2);
    const float d2 = (position - (a + segment * t)).sqr_length();
    const float at = starts_[i] + t * std::sqrt(span2);
    if (d2 < best_any) {
      best_any = d2;
      at_any = at;
    }
    // Heights are left out, so a slope does not affect the match; a segment square to the heading
    // does not count.
    const bool runs_our_way = dot(engine::Vec3{segment.x, 0.0f, segment.z}, facing) > 0.0f;
    if (runs_our_way && d2 < best_aligned) {
      best_aligned = d2;
      at_aligned = at;
    }
  }
  // With no segment running the car's way, the nearest of any direction serves. The end of the
  // closing segment wraps to 0.
  return wrap(best_aligned < kNone ? at_aligned : at_any);
}

}  // namespace kit
