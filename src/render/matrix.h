#pragma once
// 4x4 matrices for drawing, in the column-major layout GL takes. The engine's frame is
// left-handed (x right, y up, z forward); views here keep it, looking along +z, and the
// projection maps that straight onto GL's clip space, so nothing is mirrored on the way.

#include <array>

#include "engine/math.h"

namespace render {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major

  float& at(int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }
  float at(int row, int column) const { return m[static_cast<size_t>(column * 4 + row)]; }

  Mat4 operator*(const Mat4& o) const;
  // A point (w = 1) through the matrix, divided by the resulting w.
  engine::Vec3 transform_point(engine::Vec3 p) const;
  // The resulting w of a point, which the projection makes the view depth.
  float transform_w(engine::Vec3 p) const;
  // A direction (w = 0) through the matrix.
  engine::Vec3 transform_direction(engine::Vec3 d) const;
};

// The upper 3x3 part for normals, column-major.
using Mat3 = std::array<float, 9>;

// Place, turn, size: translation * rotation * scale, as a Transform places an object.
Mat4 model_matrix(engine::Vec3 position, engine::Quat rotation, engine::Vec3 scale);
// Turns normals the way model_matrix turns surfaces (rotation times inverse scale); a zero scale
// component keeps the normal's direction along that axis.
Mat3 normal_matrix(engine::Quat rotation, engine::Vec3 scale);
// World to camera space for a camera at `position` turned by `rotation` (x right, y up, z the
// way it looks).
Mat4 view_matrix(engine::Vec3 position, engine::Quat rotation);
// Camera space to clip space: vertical field of view in degrees, width over height, and the
// near and far distances, which go to depth -1 and 1.
Mat4 perspective(float fov_y_degrees, float aspect, float near_distance, float far_distance);
// Canvas pixels (origin bottom-left, y up) to clip space.
Mat4 orthographic(float width, float height);

}  // namespace render
