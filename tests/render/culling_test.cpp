// Leaving out what the camera cannot see: a ball is left out only when it lies wholly behind
// the camera, beside or above what it shows, or beyond the fog; anything that reaches into the
// view stays. Balls round points and round placed shapes hold what they are made from.

#include <gtest/gtest.h>

#include <vector>

#include "render/culling.h"
#include "render/matrix.h"

namespace {

using engine::Quat;
using engine::Vec3;
using render::Sphere;

TEST(Culling, ABallIsLeftOutOnlyWhenWhollyOutOfView) {
  // A camera at (0, 2, -10) looking along +z, 60 degrees high, 16:9, fog gone at 1000 m; and the
  // same camera turned to look along +x.
  struct Case {
    const char* what;
    Quat turn;
    Sphere ball;
    bool seen;
  };
  const Quat ahead = Quat::identity();
  const Quat right = Quat::euler(0, 90, 0);
  const Case cases[] = {
      {"straight ahead", ahead, {{0, 2, 20}, 1}, true},
      {"behind", ahead, {{0, 2, -20}, 1}, false},
      {"behind but reaching past the camera", ahead, {{0, 2, -12}, 3}, true},
      {"wholly nearer than the near plane", ahead, {{0, 2, -10}, 0.1f}, false},
      {"far off to the left", ahead, {{-100, 2, 20}, 1}, false},
      {"off to the left, its edge in view", ahead, {{-53, 2, 20}, 20}, true},
      {"off to the left, its edge short of the view", ahead, {{-53, 2, 20}, 12}, false},
      {"high above", ahead, {{0, 80, 20}, 5}, false},
      {"under the ground ahead, in view", ahead, {{0, -3, 30}, 1}, true},
      {"just short of the fog's end", ahead, {{0, 2, 1000}, 15}, true},
      {"wholly in the fog", ahead, {{0, 2, 1100}, 50}, false},
      {"ahead of the turned camera", right, {{40, 2, -10}, 1}, true},
      {"what was ahead is beside the turned camera", right, {{0, 2, 40}, 1}, false},
      {"a ball of nothing", ahead, {{0, 2, 20}, -1}, false},
      // Specks: a ball smaller than a thousandth of its distance is left out, one just larger kept.
      {"a post 400 m ahead, a speck", ahead, {{0, 2, 390}, 0.3f}, false},
      {"a house 400 m ahead", ahead, {{0, 2, 390}, 5}, true},
      {"a post close by", ahead, {{0, 2, 10}, 0.3f}, true},
  };
  const render::Mat4 projection = render::perspective(60.0f, 16.0f / 9.0f, 0.3f, 2500.0f);
  for (const Case& c : cases) {
    const render::Frustum view(projection * render::view_matrix({0, 2, -10}, c.turn), {0, 2, -10}, 1000.0f, 0.001f);
    EXPECT_EQ(view.sees(c.ball), c.seen) << c.what;
  }
}

TEST(Culling, BallsHoldThePointsAndThePlacedShapesTheyAreMadeFrom) {
  const std::vector<Vec3> points = {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, -6}};
  const Sphere ball = render::sphere_around(points);
  for (const Vec3& p : points) EXPECT_LE((p - ball.centre).length(), ball.radius + 1e-4f);
  EXPECT_LT(ball.radius, 7.0f) << "not much larger than half the box's diagonal";
  EXPECT_LT(render::sphere_around({}).radius, 0.0f) << "no points, no ball";

  // Placed turned, stretched and moved: every placed point stays inside the placed ball.
  const Vec3 scale{2.0f, 0.5f, 3.0f};
  const render::Mat4 model = render::model_matrix({100, 1, -40}, Quat::euler(10, 35, 0), scale);
  const Sphere there = render::placed(ball, model, scale);
  for (const Vec3& p : points) {
    EXPECT_LE((model.transform_point(p) - there.centre).length(), there.radius + 1e-3f);
  }
}

}  // namespace
