#include "kit/chase_camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "kit/main_camera.h"

namespace {

using engine::Quat;
using engine::Vec3;
using kit::ChaseMode;

constexpr double kFrame = 1.0 / 70.0;

struct Fixture {
  engine::Engine engine;
  engine::GameObject& car = engine.active_scene().create("car");
  engine::GameObject& view = engine.active_scene().create("camera");
  kit::ChaseCamera& chase = view.add_component<kit::ChaseCamera>();

  Fixture() {
    chase.target = car;
    chase.distance = 19;
    chase.height = 14;
  }
  void seconds(double s) {
    for (int i = 0; i < s / kFrame; ++i) engine.frame(kFrame);
  }
  // Where the camera sits, in the car's own axes.
  Vec3 offset_in_car() const { return car.transform().inverse_transform_point(view.transform().position()); }
  // True when the camera looks at the point `look_height` above the car.
  bool looks_at_car() const {
    const Vec3 aim = car.transform().position() + Vec3::up() * chase.look_height;
    const Vec3 to_aim = (aim - view.transform().position()).normalized();
    return engine::nearly_equal(view.transform().forward(), to_aim, 1e-3f);
  }
};

TEST(ChaseCamera, SettlesAtItsPlaceForEachMode) {
  struct Case {
    ChaseMode mode;
    Vec3 offset;    // expected place in the car's axes once settled
    bool looks_at;  // looks at the car (else along its nose)
  };
  const kit::ChaseCamera defaults;
  const Case cases[] = {
      {ChaseMode::Fixed, {0, 14, -19}, true},
      {ChaseMode::ThirdPerson, {0, 14, -19}, true},  // standing still: behind the nose
      {ChaseMode::FirstPerson, defaults.first_person_offset, false},
      {ChaseMode::Wheel, defaults.wheel_offset, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Fixture f;
    f.chase.mode = c.mode;
    f.car.transform().set_position({10, 0, 5});
    f.seconds(0.5);
    // The car is turned round and put elsewhere; the camera catches up.
    f.car.transform().set_position_and_rotation({-40, 2, 30}, Quat::euler(0, 135, 0));
    f.seconds(4);
    EXPECT_TRUE(engine::nearly_equal(f.offset_in_car(), c.offset, 0.05f))
        << f.offset_in_car().x << " " << f.offset_in_car().y << " " << f.offset_in_car().z;
    if (c.looks_at) {
      EXPECT_TRUE(f.looks_at_car());
    } else {
      EXPECT_LT(engine::angle(f.view.transform().rotation(), f.car.transform().rotation()), 0.01f);
    }
  }
}

TEST(ChaseCamera, ThirdPersonKeepsBehindTheDirectionOfTravel) {
  // A car drifting: its nose points 45 degrees to the right while it slides along +z at 10 m/s.
  for (const ChaseMode mode : {ChaseMode::ThirdPerson, ChaseMode::Fixed}) {
    Fixture f;
    f.chase.mode = mode;
    f.chase.follow_rate = 0;  // no positional lag, so that the place can be checked exactly
    f.car.transform().set_rotation(Quat::euler(0, 45, 0));
    f.seconds(0.1);
    for (int i = 0; i < 4 * 70; ++i) {
      f.car.transform().translate({0, 0, static_cast<float>(10 * kFrame)});
      f.engine.frame(kFrame);
    }
    const Vec3 from_car = f.view.transform().position() - f.car.transform().position();
    const float side = 19 * std::sqrt(0.5f);
    const Vec3 expected = mode == ChaseMode::ThirdPerson ? Vec3{0, 14, -19} : Vec3{-side, 14, -side};
    EXPECT_TRUE(engine::nearly_equal(from_car, expected, 0.05f))
        << static_cast<int>(mode) << ": " << from_car.x << " " << from_car.y << " " << from_car.z;
  }
}

TEST(ChaseCamera, ScalesTurnSettingsIntoMetresAndTheAimLeadsTheCar) {
  Fixture f;
  f.chase.distance_scale = 0.5f;
  f.chase.height_scale = 0.25f;
  f.chase.look_ahead = 6.0f;
  f.car.transform().set_rotation(Quat::euler(0, 90, 0));  // heading along +x
  f.seconds(0.5);
  EXPECT_TRUE(engine::nearly_equal(f.offset_in_car(), {0, 3.5f, -9.5f}, 1e-3f));
  const Vec3 aim = f.car.transform().position() + Vec3{6.0f, f.chase.look_height, 0};
  EXPECT_TRUE(
      engine::nearly_equal(f.view.transform().forward(), (aim - f.view.transform().position()).normalized(), 1e-3f))
      << "looks at the point ahead of the car, along its heading";
}

TEST(ChaseCamera, FollowsSmoothlyAndCutsToANewTarget) {
  Fixture f;
  f.seconds(0.5);
  ASSERT_TRUE(engine::nearly_equal(f.offset_in_car(), {0, 14, -19}, 1e-3f)) << "placed on the first frame";

  f.car.transform().set_rotation(Quat::euler(0, 90, 0));
  f.engine.frame(kFrame);
  const Vec3 after_one_frame = f.view.transform().position();
  EXPECT_LT(after_one_frame.x, -0.05f) << "starts swinging round at once";
  EXPECT_GT(engine::distance(after_one_frame, {-19, 14, 0}), 20.0f) << "but does not jump behind the new heading";

  // Paused (the race's tiny time scale): the camera stays where it is.
  f.engine.time().set_time_scale(1e-8f);
  f.engine.frame(kFrame);
  const Vec3 paused = f.view.transform().position();
  f.seconds(1);
  EXPECT_TRUE(engine::nearly_equal(f.view.transform().position(), paused, 1e-3f));
  f.engine.time().set_time_scale(1);

  // The spectator camera after the finish switches to an opponent far away: a cut, no flight.
  auto& opponent = f.engine.active_scene().create("AI_car2");
  opponent.transform().set_position({500, 0, 500});
  f.chase.target = opponent;
  f.engine.frame(kFrame);
  EXPECT_TRUE(engine::nearly_equal(f.view.transform().position(), {500, 14, 481}, 1e-3f));

  // Without a target the camera stays put.
  f.engine.destroy(opponent);
  f.seconds(0.5);
  EXPECT_TRUE(engine::nearly_equal(f.view.transform().position(), {500, 14, 481}, 1e-3f));
}

TEST(MainCamera, FiltersAreOffUntilSwitchedAndProjectionFindsThePoint) {
  engine::Engine engine;
  auto& object = engine.active_scene().create("MainCamera");
  object.add_component<engine::Camera>().field_of_view = 90;
  auto& main = object.add_component<kit::MainCamera>();
  EXPECT_FALSE(main.radial_blur.enabled);
  EXPECT_FALSE(main.white_flash.enabled);

  object.transform().set_position_and_rotation({0, 5, 0}, Quat::euler(0, 90, 0));  // looking along +x
  const engine::Vec2 screen{1280, 720};
  struct Case {
    Vec3 world;
    Vec3 expected;  // pixels from the bottom-left, and depth
  };
  const Case cases[] = {
      {{10, 5, 0}, {640, 360, 10}},   // straight ahead: the centre
      {{10, 15, 0}, {640, 720, 10}},  // 45 degrees up with a 90-degree view: the top edge
      {{10, 5, -5}, {820, 360, 10}},  // to the right (-z when looking along +x)
  };
  for (const Case& c : cases) {
    const Vec3 p = main.world_to_screen(c.world, screen);
    EXPECT_TRUE(engine::nearly_equal(p, c.expected, 0.01f)) << p.x << " " << p.y << " " << p.z;
  }
  EXPECT_LT(main.world_to_screen({-10, 5, 0}, screen).z, 0.0f) << "behind the camera";
}

}  // namespace
