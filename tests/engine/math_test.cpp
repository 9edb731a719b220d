#include <gtest/gtest.h>

#include <cmath>

#include "engine/math.h"

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

// Vectors compare within a small tolerance: every rotation goes through sin and cos.
void expect_near(Vec3 actual, Vec3 expected, float eps = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Two quaternions are the same rotation when the turn between them is (almost) nothing.
void expect_same_rotation(const Quat& actual, const Quat& expected, float max_deg = 0.01f) {
  EXPECT_LE(engine::angle(actual, expected), max_deg)
      << "actual (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ") expected ("
      << expected.x << ", " << expected.y << ", " << expected.z << ", " << expected.w << ")";
}

// An angle in degrees compared modulo 360.
void expect_angle_near(float actual, float expected, float eps = 1e-3f) {
  EXPECT_NEAR(engine::delta_angle(expected, actual), 0.0f, eps) << "actual " << actual << " expected " << expected;
}

}  // namespace

TEST(MathScalar, LerpLimitsTheFactor) {
  struct Case {
    float a, b, t, expected;
  };
  const Case cases[] = {
      {0, 10, 0.5f, 5}, {0, 10, 1.5f, 10}, {0, 10, -1, 0}, {10, 0, 0.25f, 7.5f}, {-4, 4, 1, 4},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(engine::lerp(c.a, c.b, c.t), c.expected);
  EXPECT_FLOAT_EQ(engine::lerp_unclamped(0, 10, 1.5f), 15);
  EXPECT_FLOAT_EQ(engine::clamp01(-0.1f), 0);
  EXPECT_FLOAT_EQ(engine::clamp01(1.1f), 1);
  EXPECT_FLOAT_EQ(engine::clamp01(0.3f), 0.3f);
  EXPECT_FLOAT_EQ(engine::clamp(12.0f, 10.0f, 15.0f), 12);
  EXPECT_FLOAT_EQ(engine::clamp(20.0f, 10.0f, 15.0f), 15);
  EXPECT_FLOAT_EQ(engine::clamp(5.0f, 10.0f, 15.0f), 10);
  // Swapped bounds from scene data stay defined.
  EXPECT_FLOAT_EQ(engine::clamp(5.0f, 15.0f, 10.0f), 15);
  EXPECT_EQ(engine::clamp(7, 0, 5), 5);
}

TEST(MathScalar, RepeatWrapsIntoHalfOpenRange) {
  struct Case {
    float t, length, expected;
  };
  const Case cases[] = {
      {370, 360, 10}, {-10, 360, 350}, {360, 360, 0},   {0, 360, 0}, {-360, 360, 0},
      {725, 360, 5},  {-0.0f, 360, 0}, {2.5f, 1, 0.5f}, {5, 0, 0},   {5, -3, 0},
  };
  for (const Case& c : cases) {
    const float r = engine::repeat(c.t, c.length);
    EXPECT_FLOAT_EQ(r, c.expected) << c.t << " in " << c.length;
    EXPECT_FALSE(std::signbit(r)) << c.t;
  }
  // A tiny negative angle must not come back as 360.
  EXPECT_LT(engine::repeat(-1e-6f, 360), 360.0f);
  EXPECT_GE(engine::repeat(-1e-6f, 360), 0.0f);
}

TEST(MathScalar, DeltaAngleIsTheShortestSignedTurn) {
  struct Case {
    float current, target, expected;
  };
  const Case cases[] = {
      {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {180, 0, 180},  {0, 181, -179},
      {720, 30, 30}, {-90, 90, 180}, {45, 45, 0},   {0, -190, 170},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(engine::delta_angle(c.current, c.target), c.expected) << c.current << " -> " << c.target;
}

TEST(MathScalar, LerpAngleBlendsAcrossTheWrap) {
  struct Case {
    float a, b, t, expected;
  };
  const Case cases[] = {
      {350, 10, 0.5f, 360},                                                 // through 0, not back through 180
      {10, 350, 0.5f, 0},      {350, 10, 0.25f, 355}, {0, 270, 0.5f, -45},  // 270 is 90 to the left
      {90, 100, 0.5f, 95},     {350, 10, 2, 370},                           // t limited to 1
      {350, 10, -1, 350},                                                   // t limited to 0
      {-170, 170, 0.5f, -180},
  };
  for (const Case& c : cases) {
    const float r = engine::lerp_angle(c.a, c.b, c.t);
    EXPECT_FLOAT_EQ(r, c.expected) << c.a << " -> " << c.b << " at " << c.t;
  }
  EXPECT_FLOAT_EQ(engine::repeat(engine::lerp_angle(350, 10, 0.5f), 360), 0);
}

TEST(MathScalar, MoveTowardsNeverOvershoots) {
  struct Case {
    float current, target, max_delta, expected;
  };
  const Case cases[] = {
      {0, 10, 3, 3}, {0, 10, 30, 10}, {10, 0, 4, 6}, {5, 5, 1, 5}, {-2, -3, 0.5f, -2.5f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(engine::move_towards(c.current, c.target, c.max_delta), c.expected);
}

TEST(MathVector, Vec3Arithmetic) {
  const Vec3 a{1, 2, 3};
  const Vec3 b{4, -5, 6};
  EXPECT_EQ(a + b, (Vec3{5, -3, 9}));
  EXPECT_EQ(a - b, (Vec3{-3, 7, -3}));
  EXPECT_EQ(a * 2, (Vec3{2, 4, 6}));
  EXPECT_EQ(2 * a, (Vec3{2, 4, 6}));
  EXPECT_EQ(b / 2, (Vec3{2, -2.5f, 3}));
  EXPECT_EQ(-a, (Vec3{-1, -2, -3}));
  EXPECT_FLOAT_EQ(engine::dot(a, b), 4 - 10 + 18);
  EXPECT_FLOAT_EQ((Vec3{3, 4, 0}).length(), 5);
  EXPECT_FLOAT_EQ(engine::distance(Vec3{1, 1, 1}, Vec3{1, 4, 5}), 5);
  expect_near((Vec3{0, 3, 4}).normalized(), {0, 0.6f, 0.8f});
  EXPECT_EQ(Vec3::zero().normalized(), Vec3::zero());
  EXPECT_EQ(engine::lerp(Vec3{0, 0, 0}, Vec3{10, 20, 30}, 0.5f), (Vec3{5, 10, 15}));
  EXPECT_EQ(engine::lerp(Vec3{0, 0, 0}, Vec3{10, 20, 30}, 3), (Vec3{10, 20, 30}));
  Vec3 c = a;
  c += b;
  c *= 2;
  EXPECT_EQ(c, (Vec3{10, -6, 18}));
}

TEST(MathVector, CrossFollowsTheLeftHandedAxes) {
  EXPECT_EQ(engine::cross(Vec3::up(), Vec3::forward()), Vec3::right());
  EXPECT_EQ(engine::cross(Vec3::forward(), Vec3::up()), Vec3::left());
  EXPECT_EQ(engine::cross(Vec3::right(), Vec3::up()), Vec3::forward());
  EXPECT_EQ(engine::cross(Vec3::forward(), Vec3::right()), Vec3::up());
}

TEST(MathVector, Vec2Arithmetic) {
  // The pinch distance of two touches.
  EXPECT_FLOAT_EQ(engine::distance(Vec2{100, 200}, Vec2{103, 204}), 5);
  EXPECT_EQ((Vec2{1, 2} + Vec2{3, 4}), (Vec2{4, 6}));
  EXPECT_EQ((Vec2{3, 4} * 2 - Vec2{1, 1}), (Vec2{5, 7}));
  EXPECT_FLOAT_EQ(engine::dot(Vec2{1, 2}, Vec2{3, 4}), 11);
  EXPECT_TRUE(engine::nearly_equal((Vec2{0, 5}).normalized(), Vec2{0, 1}));
  EXPECT_EQ(engine::lerp(Vec2{0, 0}, Vec2{2, 4}, 0.5f), (Vec2{1, 2}));
}

// The Euler convention: roll about z first, then pitch about x, then yaw about y.
TEST(MathQuat, EulerTurnsTheAxesAsTheConventionSays) {
  struct Case {
    Vec3 euler;
    Vec3 in;
    Vec3 out;
  };
  const Case cases[] = {
      {{90, 0, 0}, Vec3::forward(), Vec3::down()},  // pitch 90 looks straight down
      {{-90, 0, 0}, Vec3::forward(), Vec3::up()},
      {{0, 90, 0}, Vec3::forward(), Vec3::right()},  // yaw 90 looks right
      {{0, -90, 0}, Vec3::forward(), Vec3::left()},
      {{0, 180, 0}, Vec3::forward(), Vec3::back()},
      {{0, 0, 90}, Vec3::up(), Vec3::left()},  // roll 90 tips the roof to the left
      {{0, 0, 90}, Vec3::forward(), Vec3::forward()},
      // The order: roll first, then pitch, then yaw.
      {{90, 0, 90}, Vec3::right(), Vec3::forward()},  // roll: right -> up; pitch: up -> forward
      {{90, 90, 0}, Vec3::up(), Vec3::right()},       // pitch: up -> forward; yaw: -> right
      {{0, 90, 90}, Vec3::right(), Vec3::up()},       // roll: right -> up; yaw keeps up
      {{90, 90, 0}, Vec3::forward(), Vec3::down()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
    expect_near(Quat::euler(c.euler) * c.in, c.out);
  }
}

TEST(MathQuat, EulerIsYawTimesPitchTimesRoll) {
  const Vec3 angles[] = {{30, 40, 50}, {-10, 200, 5}, {80, -45, 170}, {0, 0, 0}};
  for (const Vec3& a : angles) {
    const Quat composed = Quat::angle_axis(a.y, Vec3::up()) * Quat::angle_axis(a.x, Vec3::right()) *
                          Quat::angle_axis(a.z, Vec3::forward());
    expect_same_rotation(Quat::euler(a), composed);
  }
}

TEST(MathQuat, EulerAnglesRoundTripIntoZeroTo360) {
  struct Case {
    Vec3 in;
    Vec3 expected;
  };
  const Case cases[] = {
      {{30, 40, 50}, {30, 40, 50}},
      {{10, -20, 30}, {10, 340, 30}},
      {{-45, 200, -170}, {315, 200, 190}},
      {{0, 90, 0}, {0, 90, 0}},
      {{0, 0, 12}, {0, 0, 12}},  // the body roll of the car
      {{0, 360, 0}, {0, 0, 0}},
      {{0, 725, 0}, {0, 5, 0}},
      {{89, 10, 20}, {89, 10, 20}},
      // Straight down or up: yaw and roll share an axis; all of it shows as yaw.
      {{90, 30, 0}, {90, 30, 0}},
      {{-90, 30, 0}, {270, 30, 0}},
      {{90, 30, 10}, {90, 20, 0}},
      {{-90, 30, 10}, {270, 40, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
    const Quat q = Quat::euler(c.in);
    const Vec3 e = q.euler_angles();
    for (float v : {e.x, e.y, e.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    expect_angle_near(e.x, c.expected.x, 0.05f);
    expect_angle_near(e.y, c.expected.y, 0.05f);
    expect_angle_near(e.z, c.expected.z, 0.05f);
    expect_same_rotation(Quat::euler(e), q, 0.05f);
  }
}

TEST(MathQuat, EulerAnglesOfIdentityAndNearZeroAreZeroNot360) {
  const Vec3 e = Quat::identity().euler_angles();
  EXPECT_EQ(e, Vec3::zero());
  // A hair below zero wraps to just under 360, never to 360 itself.
  const Vec3 near = Quat::euler(0, -1e-4f, 0).euler_angles();
  EXPECT_LT(near.y, 360.0f);
}

TEST(MathQuat, MiniMapViewLooksDownAndTurnsWithTheCar) {
  // The mini-map camera takes euler(90, car yaw, 0): straight down, its top edge pointing
  // where the car drives.
  for (float yaw : {0.0f, 37.0f, 90.0f, 250.0f}) {
    const Quat car = Quat::euler(0, yaw, 0);
    const Quat cam = Quat::euler(90, car.euler_angles().y, 0);
    expect_near(cam * Vec3::forward(), Vec3::down());
    expect_near(cam * Vec3::up(), car * Vec3::forward());
  }
}

TEST(MathQuat, AngleAxisProductInverse) {
  expect_same_rotation(Quat::angle_axis(90, Vec3::up()), Quat::euler(0, 90, 0));
  expect_same_rotation(Quat::angle_axis(90, Vec3{0, 5, 0}), Quat::euler(0, 90, 0));
  expect_same_rotation(Quat::angle_axis(-90, Vec3::down()), Quat::euler(0, 90, 0));
  EXPECT_EQ(Quat::angle_axis(45, Vec3::zero()), Quat::identity());
  // Orbiting a camera around a car: about world up, then world down, the net turn is zero.
  const Quat orbit = Quat::angle_axis(30, Vec3::up()) * Quat::angle_axis(30, Vec3::down());
  expect_same_rotation(orbit, Quat::identity());
  // Two yaws add up.
  expect_same_rotation(Quat::euler(0, 30, 0) * Quat::euler(0, 50, 0), Quat::euler(0, 80, 0));
  // Products are applied right to left.
  expect_near((Quat::euler(0, 90, 0) * Quat::euler(90, 0, 0)) * Vec3::up(), Vec3::right());

  const Quat q = Quat::euler(20, 130, -40);
  const Vec3 v{1, -2, 3};
  expect_near(q.inverse() * (q * v), v, 1e-4f);
  expect_same_rotation(q * q.inverse(), Quat::identity());
  const Quat scaled{q.x * 3, q.y * 3, q.z * 3, q.w * 3};
  expect_same_rotation(scaled.normalized(), q);
  EXPECT_NEAR(engine::dot(scaled.normalized(), scaled.normalized()), 1.0f, 1e-6f);
  EXPECT_EQ((Quat{0, 0, 0, 0}).normalized(), Quat::identity());
  // Rotation keeps lengths.
  EXPECT_NEAR((q * v).length(), v.length(), 1e-5f);
}

TEST(MathQuat, LookRotationAgreesWithEuler) {
  const Vec3 angles[] = {{0, 0, 0}, {0, 90, 0}, {20, 30, 0}, {-35, 200, 0}, {60, 300, 0}, {10, 179, 0}, {0, 180, 0}};
  for (const Vec3& a : angles) {
    SCOPED_TRACE(testing::Message() << "pitch " << a.x << " yaw " << a.y);
    const Quat q = Quat::euler(a);
    expect_same_rotation(Quat::look_rotation(q * Vec3::forward()), q);
    // With roll, the up hint carries it.
    const Quat rolled = Quat::euler(a.x, a.y, 25);
    expect_same_rotation(Quat::look_rotation(rolled * Vec3::forward(), rolled * Vec3::up()), rolled);
  }
  // A length that is not one does not matter.
  expect_same_rotation(Quat::look_rotation({10, 0, 0}), Quat::euler(0, 90, 0));
  // Looking straight down or up is a pure pitch.
  expect_same_rotation(Quat::look_rotation(Vec3::down()), Quat::euler(90, 0, 0));
  expect_same_rotation(Quat::look_rotation(Vec3::up()), Quat::euler(-90, 0, 0));
  EXPECT_EQ(Quat::look_rotation(Vec3::zero()), Quat::identity());
  // An up hint that is not square to forward is straightened.
  const Quat tilted = Quat::look_rotation(Vec3::forward(), Vec3{0, 1, 1});
  expect_same_rotation(tilted, Quat::identity());
}

TEST(MathQuat, FollowCameraSitsBehindAndLooksAtTarget) {
  // The follow camera: placed `distance` back along the forward of its yaw, at a height,
  // then turned to look at the target.
  const Vec3 target{5, 0, -3};
  const float yaw = 90;
  const float distance = 10;
  const Vec3 cam = target - Quat::euler(0, yaw, 0) * Vec3::forward() * distance + Vec3{0, 5, 0};
  expect_near(cam, Vec3{-5, 5, -3}, 1e-4f);
  const Vec3 look = Quat::look_rotation(target - cam).euler_angles();
  expect_angle_near(look.y, 90);
  expect_angle_near(look.x, std::atan2(5.0f, 10.0f) * engine::kRadToDeg);  // pitched down
  expect_angle_near(look.z, 0);
}

TEST(MathQuat, SlerpEndsLimitsAndMidpoint) {
  const Quat a = Quat::euler(0, 0, 0);
  const Quat b = Quat::euler(0, 90, 0);
  expect_same_rotation(engine::slerp(a, b, 0), a);
  expect_same_rotation(engine::slerp(a, b, 1), b);
  expect_same_rotation(engine::slerp(a, b, 0.5f), Quat::euler(0, 45, 0));
  expect_same_rotation(engine::slerp(a, b, -3), a);
  expect_same_rotation(engine::slerp(a, b, 7), b);
  // The blend moves at an even angular rate: the body tilt at parameter 0.49 is 49% there.
  const Quat from = Quat::euler(0, 0, 0);
  const Quat to_r = Quat::euler(0, 0, -12);
  EXPECT_NEAR(engine::angle(from, engine::slerp(from, to_r, 0.49f)), 0.49f * 12, 1e-3f);
  // Nearly equal rotations take the straight-blend path and stay unit length.
  const Quat c = Quat::euler(0, 0.01f, 0);
  const Quat m = engine::slerp(a, c, 0.5f);
  EXPECT_NEAR(engine::dot(m, m), 1.0f, 1e-6f);
  EXPECT_NEAR(engine::angle(a, m), 0.005f, 1e-3f);
}

TEST(MathQuat, SlerpTakesTheShortWayAcrossTheWrap) {
  const Quat a = Quat::euler(0, 350, 0);
  const Quat b = Quat::euler(0, 10, 0);
  const Quat mid = engine::slerp(a, b, 0.5f);
  expect_angle_near(mid.euler_angles().y, 0, 0.01f);
  expect_angle_near(engine::slerp(a, b, 0.25f).euler_angles().y, 355, 0.01f);
  // The same rotation given as -b (both signs mean one rotation) blends the same way.
  const Quat neg_b{-b.x, -b.y, -b.z, -b.w};
  expect_same_rotation(engine::slerp(a, neg_b, 0.5f), mid);
  expect_same_rotation(engine::slerp(a, neg_b, 1), b);
}

TEST(MathQuat, AngleBetweenRotations) {
  EXPECT_NEAR(engine::angle(Quat::euler(0, 10, 0), Quat::euler(0, 350, 0)), 20, 1e-3f);
  EXPECT_NEAR(engine::angle(Quat::identity(), Quat::euler(0, 180, 0)), 180, 1e-3f);
  EXPECT_NEAR(engine::angle(Quat::identity(), Quat::euler(90, 0, 0)), 90, 1e-3f);
  const Quat q = Quat::euler(10, 20, 30);
  EXPECT_NEAR(engine::angle(q, Quat{-q.x, -q.y, -q.z, -q.w}), 0, 1e-3f);
  // Small angles stay accurate.
  EXPECT_NEAR(engine::angle(Quat::identity(), Quat::euler(0, 0.05f, 0)), 0.05f, 1e-4f);
}
