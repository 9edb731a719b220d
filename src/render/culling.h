#pragma once
// Leaving out what a camera cannot see before it is handed to the driver: on the software
// renderer every triangle sent costs the frame its vertex work and set-up on one thread, seen or
// not, so whatever lies wholly behind the camera, off to the side or beyond the fog is not sent.
// Things are tested by a sphere round them, which is cheap and never leaves out too much.

#include <array>
#include <vector>

#include "engine/math.h"

namespace render {

struct Mat4;

// A ball round a shape: its centre and radius; a negative radius holds nothing.
struct Sphere {
  engine::Vec3 centre;   // in the space of the points it was made from
  float radius = -1.0f;  // 0 for a single point
};

// The ball round `points` (its centre the middle of their box, so a little larger than the
// smallest); empty for no points.
Sphere sphere_around(const std::vector<engine::Vec3>& points);
// The ball round a shape placed by `model` (translation * rotation * scale), of which `local`
// is the ball in its own space: the radius grows with the largest of the three sizes.
Sphere placed(const Sphere& local, const Mat4& model, engine::Vec3 scale);

// What a view-projection matrix shows: six planes facing inwards, and a distance beyond which
// nothing shows.
class Frustum {
 public:
  // From the matrix that takes the world to clip space (GL's, depth -1 to 1); nothing farther
  // from `eye` than `farthest` shows either (things wholly in the fog), nor anything whose radius
  // is less than `smallest` times its distance (a speck of a few pixels: a far tree or lamp post).
  Frustum(const Mat4& view_projection, engine::Vec3 eye, float farthest, float smallest = 0.0f);

  // Whether any of `sphere` may show: false only when it lies wholly outside.
  bool sees(const Sphere& sphere) const;

 private:
  std::array<std::array<float, 4>, 6> planes_{};  // a x + b y + c z + d >= 0 inside, (a, b, c) of length 1
  engine::Vec3 eye_;                              // where the camera is
  float farthest_ = 0.0f;                         // the fog's end, or far beyond the world
  float smallest_ = 0.0f;                         // radius per metre of distance below which nothing shows
};

}  // namespace render
