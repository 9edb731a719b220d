#include "engine/math.h"

#include <algorithm>

namespace engine {

namespace {

// Below this squared length a vector or quaternion has no usable direction.
constexpr float kTinySqr = 1e-10f;

// An angle wrapped into [0, 360).
float wrap_degrees(float deg) { return repeat(deg, 360.0f); }

// Builds the rotation whose local axes x, y, z map to the given orthonormal columns.
Quat from_basis(Vec3 x, Vec3 y, Vec3 z) {
  const float m00 = x.x, m01 = y.x, m02 = z.x;
  const float m10 = x.y, m11 = y.y, m12 = z.y;
  const float m20 = x.z, m21 = y.z, m22 = z.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  // Pick the largest of w, x, y, z to divide by, so the result stays accurate near 180 degrees.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

}  // namespace

float repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  float r = std::fmod(t, length);
  if (r < 0.0f) r += length;
  // A tiny negative remainder plus length can round up to length itself.
  if (r >= length) r = 0.0f;
  // Adding zero turns -0 into +0, so a wrapped angle never prints as "-0".
  return r + 0.0f;
}

float delta_angle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float lerp_angle(float a, float b, float t) { return a + delta_angle(a, b) * clamp01(t); }

float move_towards(float current, float target, float max_delta) {
  const float diff = target - current;
  if (std::fabs(diff) <= max_delta) return target;
  return current + std::copysign(max_delta, diff);
}

Vec2 Vec2::normalized() const {
  const float sq = sqr_length();
  if (sq < kTinySqr) return zero();
  return *this / std::sqrt(sq);
}

bool nearly_equal(Vec2 a, Vec2 b, float eps) { return nearly_equal(a.x, b.x, eps) && nearly_equal(a.y, b.y, eps); }

Vec3 Vec3::normalized() const {
  const float sq = sqr_length();
  if (sq < kTinySqr) return zero();
  return *this / std::sqrt(sq);
}

bool nearly_equal(Vec3 a, Vec3 b, float eps) {
  return nearly_equal(a.x, b.x, eps) && nearly_equal(a.y, b.y, eps) && nearly_equal(a.z, b.z, eps);
}

Quat Quat::euler(float x_deg, float y_deg, float z_deg) {
  const float hx = x_deg * kDegToRad * 0.5f;
  const float hy = y_deg * kDegToRad * 0.5f;
  const float hz = z_deg * kDegToRad * 0.5f;
  const Quat pitch{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
  const Quat yaw{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
  const Quat roll{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
  return yaw * pitch * roll;
}

Quat Quat::angle_axis(float deg, Vec3 axis) {
  const Vec3 n = axis.normalized();
  if (n == Vec3::zero()) return identity();
  const float h = deg * kDegToRad * 0.5f;
  const float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
  const Vec3 z = forward.normalized();
  if (z == Vec3::zero()) return identity();
  Vec3 x = cross(up, z);
  if (x.sqr_length() < 1e-8f) {
    // Looking along up: keep x pointing right (or, looking along right, forward) and build
    // the rest from it, which is what a pure pitch of +-90 degrees gives.
    const Vec3 hint = std::fabs(z.x) < 0.9f ? Vec3::right() : Vec3::forward();
    x = hint - z * dot(hint, z);
  }
  x = x.normalized();
  const Vec3 y = cross(z, x);
  return from_basis(x, y, z);
}

Vec3 Quat::euler_angles() const {
  // Entries of the rotation matrix M = yaw * pitch * roll that the angles come from:
  // row 1 is (cos p sin r, cos p cos r, -sin p); column 2 is (sin y cos p, -sin p, cos y cos p).
  const float m12 = 2.0f * (y * z - w * x);
  const float sin_pitch = clamp(-m12, -1.0f, 1.0f);
  const float pitch = std::asin(sin_pitch);
  float yaw = 0.0f;
  float roll = 0.0f;
  if (std::fabs(sin_pitch) < 0.99999f) {
    const float m10 = 2.0f * (x * y + w * z);
    const float m11 = 1.0f - 2.0f * (x * x + z * z);
    const float m02 = 2.0f * (x * z + w * y);
    const float m22 = 1.0f - 2.0f * (x * x + y * y);
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Straight up or down: yaw and roll turn about the same axis; give it all to yaw.
    const float m00 = 1.0f - 2.0f * (y * y + z * z);
    const float m01 = 2.0f * (x * y - w * z);
    yaw = std::atan2(sin_pitch > 0.0f ? m01 : -m01, m00);
  }
  return {wrap_degrees(pitch * kRadToDeg), wrap_degrees(yaw * kRadToDeg), wrap_degrees(roll * kRadToDeg)};
}

Quat Quat::inverse() const {
  const float n = dot(*this, *this);
  if (n < kTinySqr) return identity();
  return {-x / n, -y / n, -z / n, w / n};
}

Quat Quat::normalized() const {
  const float n = dot(*this, *this);
  if (n < kTinySqr) return identity();
  const float inv = 1.0f / std::sqrt(n);
  return {x * inv, y * inv, z * inv, w * inv};
}

Quat slerp(const Quat& a, const Quat& b, float t) {
  t = clamp01(t);
  Quat to = b;
  float d = dot(a, b);
  if (d < 0.0f) {
    // q and -q are the same rotation; blending towards the one nearer a is the short way.
    to = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) {
    // Nearly the same rotation: sin(theta) is too small to divide by, and a normalized
    // straight blend is indistinguishable here.
    return Quat{a.x + (to.x - a.x) * t, a.y + (to.y - a.y) * t, a.z + (to.z - a.z) * t, a.w + (to.w - a.w) * t}
        .normalized();
  }
  const float theta = std::acos(d);
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return {a.x * wa + to.x * wb, a.y * wa + to.y * wb, a.z * wa + to.z * wb, a.w * wa + to.w * wb};
}

float angle(const Quat& a, const Quat& b) {
  // The turn from a to b; atan2 of its half-angle sine and cosine stays accurate for tiny
  // angles, where acos of a dot product close to 1 would not.
  const Quat r = a.inverse() * b;
  const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0f * std::atan2(s, std::fabs(r.w)) * kRadToDeg;
}

}  // namespace engine
