/*
 * Builds the matrices that carry vertices from object space to clip space, and applies a matrix to
 * single points and directions. Vectors are columns, so in a product the right-hand matrix acts
 * first: projection * view * model. The model, normal and view builders start from the same three
 * rotated axes and differ in how they scale and lay them out.
 */
#include "render/matrix.h"

#include <cmath>

namespace render {

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, column);
      r.at(row, column) = sum;
    }
  }
  return r;
}

engine::Vec3 Mat4::transform_point(engine::Vec3 p) const {
  const float w = transform_w(p);
  const engine::Vec3 r{at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                       at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                       at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
  // A point level with a perspective camera (view z = 0) has w = 0 and comes back undivided.
  // Behind the camera w is negative and the division flips the signs; transform_w tells these
  // cases apart.
  return w != 0.0f ? r / w : r;
}

float Mat4::transform_w(engine::Vec3 p) const { return at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3); }

engine::Vec3 Mat4::transform_direction(engine::Vec3 d) const {
  return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
          at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

namespace {

// The rotation's images of the three axes: the columns of its matrix.
void rotation_columns(engine::Quat q, engine::Vec3& x, engine::Vec3& y, engine::Vec3& z) {
  x = q * engine::Vec3::right();
  y = q * engine::Vec3::up();
  z = q * engine::Vec3::forward();
}

}  // namespace

Mat4 model_matrix(engine::Vec3 position, engine::Quat rotation, engine::Vec3 scale) {
  engine::Vec3 x, y, z;
  rotation_columns(rotation, x, y, z);
  // Scaling columns, not rows, applies the size along the object's own axes, before the turn.
  x *= scale.x;
  y *= scale.y;
  z *= scale.z;
  Mat4 r;
  r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
  return r;
}

Mat3 normal_matrix(engine::Quat rotation, engine::Vec3 scale) {
  engine::Vec3 x, y, z;
  rotation_columns(rotation, x, y, z);
  // The columns are left unnormalized: a scale of 2 gives one of length 0.5, so a turned normal
  // needs normalizing afterwards.
  auto inverse = [](float s) { return s != 0.0f ? 1.0f / s : 1.0f; };
  x *= inverse(scale.x);
  y *= inverse(scale.y);
  z *= inverse(scale.z);
  return {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
}

Mat4 view_matrix(engine::Vec3 position, engine::Quat rotation) {
  engine::Vec3 x, y, z;
  rotation_columns(rotation, x, y, z);
  // The inverse of a rotation is its transpose: the camera's axes become the rows.
  Mat4 r;
  r.m = {x.x,
         y.x,
         z.x,
         0,
         x.y,
         y.y,
         z.y,
         0,
         x.z,
         y.z,
         z.z,
         0,
         -engine::dot(x, position),
         -engine::dot(y, position),
         -engine::dot(z, position),
         1};
  return r;
}

Mat4 perspective(float fov_y_degrees, float aspect, float near_distance, float far_distance) {
  const float f = 1.0f / std::tan(fov_y_degrees * engine::kDegToRad * 0.5f);
  const float range = far_distance - near_distance;
  Mat4 r;
  // Clears the identity's diagonal: a 1 left at (3, 3) would make w the depth plus one.
  r.m = {};
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  // Looking along +z: w is the depth itself, and depth runs from -1 at near to 1 at far.
  r.at(2, 2) = (far_distance + near_distance) / range;
  // With near 1 and far 3 the row is 2z - 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
  r.at(2, 3) = -2.0f * far_distance * near_distance / range;
  r.at(3, 2) = 1.0f;
  return r;
}

Mat4 orthographic(float width, float height) {
  Mat4 r;
  // Pixel x = 0 lands on -1 and x = width on 2 - 1 = 1; z passes through unchanged.
  r.at(0, 0) = 2.0f / width;
  r.at(1, 1) = 2.0f / height;
  r.at(0, 3) = -1.0f;
  r.at(1, 3) = -1.0f;
  return r;
}

}  // namespace render
