#pragma once
// A closed path through waypoints (world positions from the level data, in driving order):
// after the last point it runs straight back to the first. Places on it are given by the
// distance driven from the first point, wrapped into one lap.

#include <optional>
#include <vector>

#include "engine/math.h"

namespace kit {

class WaypointPath {
 public:
  WaypointPath() = default;
  explicit WaypointPath(std::vector<engine::Vec3> points);

  const std::vector<engine::Vec3>& points() const { return points_; }
  // Length of one lap, metres; 0 when there is no path to drive (fewer than two distinct points).
  float length() const { return length_; }
  bool drivable() const { return length_ > 0.0f; }

  // The point `distance` metres along the path from the first point (wrapped into one lap).
  engine::Vec3 point_at(float distance) const;
  // The driving direction there (unit length).
  engine::Vec3 direction_at(float distance) const;
  // `distance` wrapped into [0, length).
  float wrap(float distance) const;

  // Where on the path a car at `position` joins it: the distance of the nearest point of the
  // path. Where the track passes close to itself (a crossing, a hairpin, parallel stretches),
  // the nearest stretch that runs the way the car faces (`forward`, on the ground) wins over a
  // nearer one that runs against it. Empty for a path that cannot be driven.
  std::optional<float> nearest_distance(engine::Vec3 position, engine::Vec3 forward) const;

 private:
  // Index of the segment that starts at or before `wrapped` (a distance within one lap).
  size_t segment_at(float wrapped) const;

  std::vector<engine::Vec3> points_;  // waypoints in driving order
  std::vector<float> starts_;         // distance of each point from the first, along the path
  float length_ = 0.0f;               // one lap, including the way back to the first point
};

}  // namespace kit
