#include "scenes/track_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vortelo {

using engine::Vec3;

TrackPath::TrackPath(const std::vector<Vec3>& points) {
  for (const Vec3& p : points) {
    if (points_.empty() || distance(points_.back(), p) > 1e-4f) points_.push_back(p);
  }
  while (points_.size() > 1 && distance(points_.back(), points_.front()) <= 1e-4f) points_.pop_back();
  distances_.assign(points_.size() + 1, 0.0f);
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const Vec3& a = points_[i];
    const Vec3& b = points_[(i + 1) % points_.size()];
    distances_[i + 1] = distances_[i] + distance(a, b);
  }
  length_ = distances_.back();
}

float TrackPath::wrap(float s) const {
  if (length_ <= 0.0f) return 0.0f;
  float wrapped = std::fmod(s, length_);
  if (wrapped < 0.0f) wrapped += length_;
  // fmod of a value a hair below a whole number of laps can round up to the length itself.
  return wrapped >= length_ ? 0.0f : wrapped;
}

std::size_t TrackPath::segment_at(float s) const {
  const auto upper = std::upper_bound(distances_.begin(), distances_.end(), s);
  const auto index = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, (upper - distances_.begin()) - 1));
  return std::min(index, points_.size() - 1);
}

Vec3 TrackPath::point_at(float s) const {
  if (points_.empty()) return Vec3::zero();
  s = wrap(s);
  const std::size_t i = segment_at(s);
  const Vec3& a = points_[i];
  const Vec3& b = points_[(i + 1) % points_.size()];
  const float segment = distances_[i + 1] - distances_[i];
  const float t = segment > 0.0f ? (s - distances_[i]) / segment : 0.0f;
  return a + (b - a) * t;
}

Vec3 TrackPath::direction_at(float s) const {
  if (points_.size() < 2) return Vec3::forward();
  const std::size_t i = segment_at(wrap(s));
  Vec3 d = points_[(i + 1) % points_.size()] - points_[i];
  d.y = 0.0f;
  return d.normalized();
}

Vec3 TrackPath::right_at(float s) const {
  const Vec3 d = direction_at(s);
  // Yaw +90 degrees turns forward (+z) to the right (+x).
  return {d.z, 0.0f, -d.x};
}

Vec3 TrackPath::offset_point(float s, float lateral) const {
  // Average the directions a little either side so that offsets stay smooth at corners.
  Vec3 d = direction_at(s - 1.0f) + direction_at(s + 1.0f);
  d.y = 0.0f;
  d = d.normalized();
  const Vec3 right{d.z, 0.0f, -d.x};
  return point_at(s) + right * lateral;
}

TrackPath::Projection TrackPath::project(Vec3 p) const {
  // Measured in the ground plane: a car in the air over a ramp is still over the same road.
  // Plain arithmetic: this runs for every point the level checks look at.
  Projection best;
  float best_sqr = std::numeric_limits<float>::max();
  std::size_t best_i = 0;
  float best_t = 0.0f;
  const std::size_t n = points_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3& a = points_[i];
    const Vec3& b = points_[i + 1 < n ? i + 1 : 0];
    const float abx = b.x - a.x, abz = b.z - a.z;
    const float apx = p.x - a.x, apz = p.z - a.z;
    const float len_sqr = abx * abx + abz * abz;
    float t = len_sqr > 0.0f ? (apx * abx + apz * abz) / len_sqr : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float dx = apx - abx * t, dz = apz - abz * t;
    const float d_sqr = dx * dx + dz * dz;
    if (d_sqr < best_sqr) {
      best_sqr = d_sqr;
      best_i = i;
      best_t = t;
    }
  }
  if (n == 0) return best;
  const Vec3& a = points_[best_i];
  const Vec3& b = points_[(best_i + 1) % n];
  const float abx = b.x - a.x, abz = b.z - a.z;
  const float len = std::sqrt(abx * abx + abz * abz);
  best.s = wrap(distances_[best_i] + (distances_[best_i + 1] - distances_[best_i]) * best_t);
  best.distance = std::sqrt(best_sqr);
  if (len > 0.0f) {
    // Right of the direction (dx, dz) is (dz, -dx).
    const float qx = a.x + abx * best_t, qz = a.z + abz * best_t;
    best.lateral = ((p.x - qx) * abz - (p.z - qz) * abx) / len;
  }
  return best;
}

float TrackPath::turn_rate_at(float s, float span) const {
  if (span <= 0.0f || points_.size() < 3) return 0.0f;
  // The turn between the segment behind and the segment ahead, over the distance between
  // their middles: exact for points on a circle, wherever s falls between the points.
  const std::size_t behind = segment_at(wrap(s - span));
  const std::size_t ahead = segment_at(wrap(s + span));
  if (behind == ahead) return 0.0f;
  const float from = yaw_of(direction_at(0.5f * (distances_[behind] + distances_[behind + 1])));
  const float to = yaw_of(direction_at(0.5f * (distances_[ahead] + distances_[ahead + 1])));
  const float along =
      wrap(0.5f * (distances_[ahead] + distances_[ahead + 1]) - 0.5f * (distances_[behind] + distances_[behind + 1]));
  return along > 0.0f ? yaw_difference(from, to) / along : 0.0f;
}

float yaw_of(Vec3 direction) { return std::atan2(direction.x, direction.z) * engine::kRadToDeg; }

float yaw_difference(float from, float to) { return engine::delta_angle(from, to); }

}  // namespace vortelo
