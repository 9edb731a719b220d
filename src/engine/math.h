#pragma once
// 3D math for the engine and the game: vectors, rotations and the scalar blends the cameras,
// the body tilt and the menu orbit use.
//
// Conventions (the whole engine relies on them):
// - World axes: x right, y up, z forward. The track lies on the x-z ground plane. This is a
//   left-handed frame: looking along +z with +y up, +x is on the right.
// - Angles are in degrees everywhere in the public API.
// - Positive angles follow the left-hand rule: yaw +90 turns forward (0,0,1) to right (1,0,0)
//   (clockwise seen from above); pitch +90 turns forward to down (0,-1,0) (nose down);
//   roll +90 turns up (0,1,0) to left (-1,0,0).
// - Euler angles (x = pitch, y = yaw, z = roll) apply roll about z first, then pitch about x,
//   then yaw about y: Quat::euler(x, y, z) == yaw(y) * pitch(x) * roll(z).
//   So euler(90, 0, 0) looks straight down and euler(0, 90, 0) looks to the right.
// - Quat products compose right to left: (a * b) * v rotates v by b first, then by a. Rotating
//   a vector is the standard q v q^-1.
// - Quaternions handed to rotations are expected to be unit length; the constructors here
//   all return unit quaternions.

#include <cmath>

namespace engine {

// Degrees to radians and back.
inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
inline constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

// ---------------------------------------------------------------------------------------------
// Scalar helpers

// v limited to [lo, hi]. Unlike std::clamp this is defined for lo > hi (lo wins), since some
// bounds come from scene data.
constexpr float clamp(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}
constexpr int clamp(int v, int lo, int hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// v limited to [0, 1].
constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }

// Linear blend from a to b with t limited to [0, 1]: a + (b - a) * clamp01(t).
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

// Linear blend without limiting t.
constexpr float lerp_unclamped(float a, float b, float t) { return a + (b - a) * t; }

// t wrapped into [0, length): repeat(370, 360) == 10, repeat(-10, 360) == 350.
// A length <= 0 gives 0.
float repeat(float t, float length);

// The shortest signed turn from angle `current` to angle `target`, in (-180, 180].
// delta_angle(350, 10) == 20.
float delta_angle(float current, float target);

// Angle-aware linear blend: goes from a towards b the short way round through the 360 wrap,
// t limited to [0, 1]. The result is a + delta_angle(a, b) * t, not wrapped, so
// lerp_angle(350, 10, 0.5) == 360 (the same direction as 0).
float lerp_angle(float a, float b, float t);

// current moved towards target by at most max_delta, never past it.
float move_towards(float current, float target, float max_delta);

// True when a and b differ by at most eps.
inline bool nearly_equal(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }

// ---------------------------------------------------------------------------------------------
// Vectors

// A 2D point or direction: screen positions of touches, sizes.
struct Vec2 {
  float x = 0.0f;  // horizontal component
  float y = 0.0f;  // vertical component

  static constexpr Vec2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vec2 one() { return {1.0f, 1.0f}; }

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
  constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
  constexpr Vec2& operator*=(float s) { return *this = *this * s; }
  constexpr Vec2& operator/=(float s) { return *this = *this / s; }
  // Exact comparison; use nearly_equal for computed values.
  constexpr bool operator==(const Vec2&) const = default;

  constexpr float sqr_length() const { return x * x + y * y; }
  float length() const { return std::sqrt(sqr_length()); }
  // Unit vector in the same direction; zero for a (near) zero vector.
  Vec2 normalized() const;
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
// Component-wise linear blend, t limited to [0, 1].
constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * clamp01(t); }
bool nearly_equal(Vec2 a, Vec2 b, float eps = 1e-5f);

// A 3D point or direction in world or local space (axes: see the conventions above).
struct Vec3 {
  float x = 0.0f;  // right
  float y = 0.0f;  // up
  float z = 0.0f;  // forward

  static constexpr Vec3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vec3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vec3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vec3 down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vec3 forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vec3 back() { return {0.0f, 0.0f, -1.0f}; }
  static constexpr Vec3 right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vec3 left() { return {-1.0f, 0.0f, 0.0f}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr Vec3& operator/=(float s) { return *this = *this / s; }
  // Exact comparison; use nearly_equal for computed values.
  constexpr bool operator==(const Vec3&) const = default;

  constexpr float sqr_length() const { return x * x + y * y + z * z; }
  float length() const { return std::sqrt(sqr_length()); }
  // Unit vector in the same direction; zero for a (near) zero vector.
  Vec3 normalized() const;
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The usual component formula; in our left-handed frame cross(up, forward) == right.
constexpr Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// Component-wise linear blend, t limited to [0, 1].
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
bool nearly_equal(Vec3 a, Vec3 b, float eps = 1e-5f);

// ---------------------------------------------------------------------------------------------
// Rotations

// A rotation as a unit quaternion (x, y, z vector part, w scalar part).
struct Quat {
  float x = 0.0f;  // vector part, x
  float y = 0.0f;  // vector part, y
  float z = 0.0f;  // vector part, z
  float w = 1.0f;  // scalar part; 1 with a zero vector part is no rotation

  static constexpr Quat identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // Rotation from Euler angles in degrees: roll z first, then pitch x, then yaw y.
  static Quat euler(float x_deg, float y_deg, float z_deg);
  static Quat euler(Vec3 angles_deg) { return euler(angles_deg.x, angles_deg.y, angles_deg.z); }

  // Rotation by `deg` degrees about `axis` (normalized here; a zero axis gives identity).
  static Quat angle_axis(float deg, Vec3 axis);

  // Rotation whose forward (+z) points along `forward` and whose up is as close to `up` as
  // possible. A zero forward gives identity. When forward is parallel to up, the rotation
  // pitches straight up or down with x staying right (as euler(+-90, 0, 0) does).
  static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());

  // The Euler angles (pitch x, yaw y, roll z) of this rotation, each in [0, 360), such that
  // euler(euler_angles()) is the same rotation. Pitch comes out in [0, 90] or [270, 360).
  // Straight up or down (pitch +-90) the yaw and roll are not separable; roll is then 0.
  Vec3 euler_angles() const;

  // Composition: (a * b) rotates by b first, then by a.
  constexpr Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // Rotates a vector (q v q^-1).
  constexpr Vec3 operator*(Vec3 v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
  // Exact comparison of the four numbers; use angle() to compare rotations (q and -q are the
  // same rotation).
  constexpr bool operator==(const Quat&) const = default;

  // The opposite rotation; identity for a zero quaternion.
  Quat inverse() const;
  // Unit-length copy; identity for a (near) zero quaternion.
  Quat normalized() const;
};

constexpr float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Spherical blend from a to b, t limited to [0, 1], taking the short way round.
Quat slerp(const Quat& a, const Quat& b, float t);

// The angle in degrees, in [0, 180], of the turn that takes rotation a to rotation b.
float angle(const Quat& a, const Quat& b);

}  // namespace engine
