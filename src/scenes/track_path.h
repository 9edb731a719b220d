#pragma once
// A closed line of points measured by distance along it: the road's centre line, a waypoint
// path. The track generator lays features out along it, and the level checks drive along it.

#include <cstddef>
#include <vector>

#include "engine/math.h"

namespace vortelo {

class TrackPath {
 public:
  // The closed line through `points`; the last point joins the first. Repeated points are
  // dropped, since they have no direction.
  explicit TrackPath(const std::vector<engine::Vec3>& points);

  // Length of the whole loop.
  float length() const { return length_; }
  // The points, without repeats.
  const std::vector<engine::Vec3>& points() const { return points_; }
  // Distance along the loop from point 0 to point i.
  float distance_at(std::size_t i) const { return distances_[i]; }

  // `s` wrapped into [0, length).
  float wrap(float s) const;
  // The point at distance `s` along the loop (any s; it wraps).
  engine::Vec3 point_at(float s) const;
  // Unit direction of travel at distance `s`, in the ground plane.
  engine::Vec3 direction_at(float s) const;
  // Unit vector to the right of the direction of travel at `s`, in the ground plane.
  engine::Vec3 right_at(float s) const;
  // The point at `s` moved sideways by `lateral` metres (positive to the right).
  engine::Vec3 offset_point(float s, float lateral) const;

  // The nearest point of the loop to `p`, measured in the ground plane (heights ignored).
  struct Projection {
    float s = 0.0f;         // its distance along the loop
    float distance = 0.0f;  // how far p is from it
    float lateral = 0.0f;   // signed sideways offset of p, positive to the right
  };
  Projection project(engine::Vec3 p) const;

  // The signed turn per metre at `s`, in degrees: positive for a right-hand bend. Measured
  // between the segments `span` metres behind and ahead.
  float turn_rate_at(float s, float span) const;

 private:
  // Index of the segment that holds distance `s` (already wrapped).
  std::size_t segment_at(float s) const;

  std::vector<engine::Vec3> points_;  // the loop's corners
  std::vector<float> distances_;      // distance along the loop to each corner; size points_ + 1
  float length_ = 0.0f;               // total length
};

// The yaw in degrees of a direction in the ground plane: 0 along +z, 90 along +x.
float yaw_of(engine::Vec3 direction);
// The signed difference of two yaws, in (-180, 180].
float yaw_difference(float from, float to);

}  // namespace vortelo
