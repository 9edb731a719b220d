/*
 * Decides which objects can be left out of a frame by testing a bounding sphere instead of their
 * geometry. A sphere is built once around local points, carried into the world by an object's
 * matrix and scale, then checked against the view's planes, a farthest distance and a smallest
 * apparent size. A negative radius marks a sphere that is never seen, and it passes through
 * placement unchanged.
 */
#include "render/culling.h"

#include <algorithm>
#include <cmath>

#include "render/matrix.h"

namespace render {

using engine::Vec3;

// The centre is the middle of the points' bounding box, and the radius reaches the farthest point
// from it. For (0,0,0), (4,0,0) and (0,3,0) that gives centre (2,1.5,0) and radius 2.5.
Sphere sphere_around(const std::vector<Vec3>& points) {
  if (points.empty()) return {};
  Vec3 low = points.front(), high = points.front();
  for (const Vec3& p : points) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  Sphere ball{(low + high) * 0.5f, 0.0f};
  for (const Vec3& p : points) ball.radius = std::max(ball.radius, (p - ball.centre).length());
  return ball;
}

Sphere placed(const Sphere& local, const Mat4& model, Vec3 scale) {
  // Scaling by zero would turn a negative radius into one that no longer tests below zero, losing
  // the mark.
  if (local.radius < 0.0f) return local;
  // The largest axis keeps the sphere around a stretched object: radius 2 at scale (1,-3,2)
  // becomes 6. Absolute values let mirrored objects work.
  const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return {model.transform_point(local.centre), local.radius * largest};
}

Frustum::Frustum(const Mat4& view_projection, Vec3 eye, float farthest, float smallest)
    : eye_(eye), farthest_(farthest), smallest_(smallest) {
  // Each plane is the last row of the matrix plus or minus one of the others: a point is
  // inside where -w <= x, y, z <= w in clip space.
  auto row = [&](int r) {
    return std::array<float, 4>{view_projection.at(r, 0), view_projection.at(r, 1), view_projection.at(r, 2),
                                view_projection.at(r, 3)};
  };
  const std::array<float, 4> w = row(3);
  size_t n = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const std::array<float, 4> a = row(axis);
    for (const float sign : {1.0f, -1.0f}) {
      std::array<float, 4>& plane = planes_[n++];
      for (size_t k = 0; k < 4; ++k) plane[k] = w[k] + sign * a[k];
      // Dividing all four values by the normal's length makes the plane equation give a distance
      // in world units, which sees compares with the radius.
      const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
      if (length > 0.0f) {
        for (float& v : plane) v /= length;
      } else {
        plane = {0, 0, 0, 1};  // a degenerate matrix leaves nothing out along this axis
      }
    }
  }
}

bool Frustum::sees(const Sphere& sphere) const {
  if (sphere.radius < 0.0f) return false;
  const float distance = (sphere.centre - eye_).length();
  if (distance - sphere.radius > farthest_) return false;
  // Size is judged as radius over distance: with smallest_ at 0.01, a sphere 300 away needs a
  // radius of at least 3.
  if (sphere.radius < smallest_ * distance) return false;
  for (const auto& p : planes_) {
    // Only a sphere wholly behind one plane is dropped. One near a corner may pass all six while
    // outside the view, which costs a draw but hides nothing visible.
    if (p[0] * sphere.centre.x + p[1] * sphere.centre.y + p[2] * sphere.centre.z + p[3] < -sphere.radius) return false;
  }
  return true;
}

}  // namespace render
