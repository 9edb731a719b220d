// The jump camera on every level with a ramp, in the race as it is played: the autopilot drives
// the player's car from the start to its first jump among the opponents. When the camera comes
// on it shows the car, the ramp's lip and the landing beyond; while it shows, its lens keeps
// clear of every car (a camera inside a car shows the cars passing through each other), the car
// stays in the picture, and no car's body is inside another's.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_collider.h"
#include "engine/widgets.h"
#include "scenes/level_data.h"
#include "scenes/race_pilot.h"
#include "scenes/track_path.h"
#include "support/race_game.h"
#include "track_generator/track_generator.h"

namespace {

using engine::Vec3;

// A box in the world: its centre, its three axes and half its extents along them.
struct Box {
  Vec3 centre;
  std::array<Vec3, 3> axis;
  Vec3 half;
};

// A car's body: its collider's box, grown by `margin` each way.
Box body_of(const engine::GameObject& car, float margin = 0.0f) {
  const auto* collider = car.get_component<engine::BoxCollider>();
  const engine::Transform& t = car.transform();
  Box b;
  b.axis = {t.right(), t.up(), t.forward()};
  const Vec3 c = collider->center();
  b.centre = t.position() + b.axis[0] * c.x + b.axis[1] * c.y + b.axis[2] * c.z;
  b.half = collider->size() * 0.5f + Vec3{margin, margin, margin};
  return b;
}

float reach(const Box& b, Vec3 axis) {
  return b.half.x * std::abs(engine::dot(b.axis[0], axis)) + b.half.y * std::abs(engine::dot(b.axis[1], axis)) +
         b.half.z * std::abs(engine::dot(b.axis[2], axis));
}

// How deep two boxes are in each other: the least overlap over the axes that could separate
// them; zero or less when they are apart.
float depth_inside(const Box& a, const Box& b) {
  std::vector<Vec3> axes(a.axis.begin(), a.axis.end());
  axes.insert(axes.end(), b.axis.begin(), b.axis.end());
  for (const Vec3& u : a.axis) {
    for (const Vec3& v : b.axis) {
      const Vec3 c = engine::cross(u, v);
      if (c.length() > 1e-3f) axes.push_back(c / c.length());
    }
  }
  float least = 1e9f;
  for (const Vec3& axis : axes)
    least = std::min(least, reach(a, axis) + reach(b, axis) - std::abs(engine::dot(b.centre - a.centre, axis)));
  return least;
}

// Whether `point` lies inside the camera's 16:9 picture, kept `margin` degrees from its edges.
bool in_picture(const engine::GameObject& eye, float fov, Vec3 point, float margin) {
  const engine::Transform& t = eye.transform();
  const Vec3 to = point - t.position();
  const float depth = engine::dot(to, t.forward());
  if (depth < 1.0f) return false;
  const float half_high = 0.5f * fov * engine::kDegToRad;
  const float half_wide = std::atan(std::tan(half_high) * 16.0f / 9.0f);
  const float across = std::atan2(std::abs(engine::dot(to, t.right())), depth);
  const float high = std::atan2(std::abs(engine::dot(to, t.up())), depth);
  return across < half_wide - margin * engine::kDegToRad && high < half_high - margin * engine::kDegToRad;
}

class JumpCamera : public ::testing::TestWithParam<int> {};

TEST_P(JumpCamera, ShowsTheCarTheRampAndTheLandingWithNoCarThroughAnother) {
  const int level = GetParam();
  const vortelo::LevelLoadResult data = vortelo::load_level(level);
  ASSERT_TRUE(data.ok()) << data.error;
  ASSERT_FALSE(data.level->ramps.empty());
  const vortelo::TrackPath road(data.level->road.points);

  test::RaceGame game(level);
  game.frames(2);
  ASSERT_TRUE(vortelo::engage_autopilot(game.engine, 1.0f));
  std::array<engine::GameObject*, 4> cars{&game.player()};
  for (int i = 1; i <= 3; ++i) cars[static_cast<size_t>(i)] = game.engine.find_with_tag("AiCar" + std::to_string(i));
  for (const engine::GameObject* car : cars) ASSERT_NE(car, nullptr);

  // On to the first jump.
  while (game.engine.find_with_tag("jumpcamera") == nullptr && game.now() < 120) game.frames(1);
  const engine::GameObject* eye = game.engine.find_with_tag("jumpcamera");
  ASSERT_NE(eye, nullptr) << "the car takes a ramp within two minutes";
  const float fov = eye->get_component<engine::Camera>()->field_of_view;

  // The ramp ahead: the one whose foot is nearest ahead of the car.
  const float at = road.project(game.player().transform().position()).s;
  const vortelo::Ramp* ramp = nullptr;
  float ahead = 1e9f;
  for (const vortelo::Ramp& r : data.level->ramps) {
    const float d = road.wrap(road.project(r.pose.position).s - at);
    if (d < ahead) ahead = d, ramp = &r;
  }
  ASSERT_NE(ramp, nullptr);
  ASSERT_LT(ahead, 12.0f) << "the jump trigger stands just before the ramp's foot";
  const float foot = road.project(ramp->pose.position).s;
  const Vec3 lip = road.point_at(road.wrap(foot + ramp->size.z)) + Vec3{0, ramp->size.y, 0};
  const Vec3 landing = road.point_at(road.wrap(foot + ramp->size.z + 15.0f));
  EXPECT_TRUE(in_picture(*eye, fov, game.player().transform().position(), 5.0f)) << "the car";
  EXPECT_TRUE(in_picture(*eye, fov, lip, 3.0f)) << "the ramp's lip";
  EXPECT_TRUE(in_picture(*eye, fov, landing, 3.0f)) << "the landing";

  const double shown_at = game.now();
  for (int frames = 0; game.engine.find_with_tag("jumpcamera") != nullptr && frames < 300; ++frames) {
    SCOPED_TRACE(testing::Message() << game.now() << " s");
    const Vec3 lens = eye->transform().position();
    const Box point{lens, {Vec3::right(), Vec3::up(), Vec3::forward()}, {0, 0, 0}};
    for (size_t i = 0; i < cars.size(); ++i) {
      ASSERT_LE(depth_inside(point, body_of(*cars[i], 1.0f)), 0.0f)
          << "the lens within a metre of " << cars[i]->name() << "'s body";
      for (size_t j = i + 1; j < cars.size(); ++j) {
        ASSERT_LT(depth_inside(body_of(*cars[i]), body_of(*cars[j])), 0.05f)
            << cars[i]->name() << " inside " << cars[j]->name();
      }
    }
    EXPECT_TRUE(in_picture(*eye, fov, game.player().transform().position(), 5.0f)) << "the car";
    game.frames(1);
  }
  EXPECT_NEAR(game.now() - shown_at, 1.1, 0.05) << "the camera shows for 1.1 s of game time";
}

// Every level whose design has a ramp.
std::vector<int> ramp_levels() {
  std::vector<int> levels;
  for (const auto& design : vortelo::tracks::level_designs()) {
    if (design.ramps > 0) levels.push_back(design.number);
  }
  return levels;
}

INSTANTIATE_TEST_SUITE_P(RampLevels, JumpCamera, ::testing::ValuesIn(ramp_levels()),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
