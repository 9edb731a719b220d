// The autopilot drives a car round a course through on-screen buttons alone: it keeps to its
// line, never holds a steering button that the steering state has let go of, drives on from
// where it is put back, and taps the respawn button when it is wedged.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics_body.h"
#include "engine/physics_collider.h"
#include "engine/physics_layers.h"
#include "engine/physics_world.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "kit/autopilot.h"
#include "kit/pedal_button.h"
#include "kit/vehicle_controller.h"

namespace {

using engine::Vec3;

// Turns button presses into the vehicle's steering input, as the game's steering buttons do:
// pressing sets a side, letting go of either button sets it straight.
class Steerer : public engine::Behaviour {
 public:
  kit::VehicleController* vehicle = nullptr;  // the car steered
  const engine::Operations& operations() const override {
    static const auto table = engine::Operations::of<Steerer>({
        {"left", &Steerer::left},
        {"right", &Steerer::right},
        {"straight", &Steerer::straight},
        {"respawn", &Steerer::respawn},
    });
    return table;
  }
  void left() { steering = -1; }
  void right() { steering = 1; }
  void straight() { steering = 0; }
  // The respawn button's click: counted; the test moves the car itself when it wants to.
  void respawn() { ++respawns; }
  float steering = 0;  // −1, 0 or +1, like the game's steering state
  int respawns = 0;    // clicks of the respawn button

 protected:
  void update() override { vehicle->set_steering_input(steering); }
};

constexpr float kHalfRoad = 6.0f;  // a road's half width

// A flat road, a car on it and the four controls, with the autopilot on the car.
struct Course {
  engine::Engine engine;
  engine::PhysicsWorld physics{engine};
  engine::Input input{engine};
  std::vector<Vec3> path;
  engine::GameObject* car = nullptr;
  kit::VehicleController* vehicle = nullptr;
  Steerer* steerer = nullptr;
  engine::Button* left = nullptr;
  engine::Button* right = nullptr;
  engine::Button* respawn = nullptr;
  kit::Autopilot* pilot = nullptr;

  // The car starts on path[0], facing path[1].
  explicit Course(std::vector<Vec3> line) : path(std::move(line)) {
    auto& ground = engine.active_scene().create("ground");
    ground.set_tag("Road");
    ground.set_layer(engine::layers::ground());
    ground.transform().set_position({0, -0.5f, 0});
    ground.add_component<engine::BoxCollider>().set_size({800, 1, 800});

    car = &engine.active_scene().create("car");
    place_car(0);
    car->add_component<engine::Rigidbody>().set_mass(1000);
    auto& box = car->add_component<engine::BoxCollider>();
    box.set_size({1.9f, 0.9f, 4.2f});
    box.set_center({0, 0.6f, 0});
    vehicle = &car->add_component<kit::VehicleController>();
    vehicle->maximum_velocity = 18;

    auto& controls = engine.active_scene().create("controls");
    steerer = &controls.add_component<Steerer>();
    steerer->vehicle = vehicle;
    auto make_button = [&](const char* name, const char* down, const char* up) -> engine::Button* {
      auto& b = controls.create_child(name).add_component<engine::Button>();
      b.on_press.push_back({steerer, down, std::nullopt});
      b.on_release.push_back({steerer, up, std::nullopt});
      return &b;
    };
    left = make_button("left", "left", "straight");
    right = make_button("right", "right", "straight");
    auto& gas_object = controls.create_child("Gas");
    auto& gas = gas_object.add_component<engine::Button>();
    vehicle->gas_pedal = &gas_object.add_component<kit::PedalButton>();
    respawn = &controls.create_child("respawn").add_component<engine::Button>();
    respawn->on_click.push_back({steerer, "respawn", std::nullopt});

    pilot = &car->add_component<kit::Autopilot>();
    pilot->path = path;
    pilot->left = left;
    pilot->right = right;
    pilot->gas = &gas;
    pilot->respawn = respawn;
  }

  // Puts the car on path point i, facing along the path, standing.
  void place_car(size_t i) {
    const Vec3 from = path[i % path.size()];
    const Vec3 to = path[(i + 1) % path.size()];
    car->transform().set_position(from + Vec3{0, 0.5f, 0});
    car->transform().set_euler_angles({0, std::atan2(to.x - from.x, to.z - from.z) * engine::kRadToDeg, 0});
    if (auto* body = car->get_component<engine::Rigidbody>()) body->set_velocity({});
  }

  Vec3 position() const { return car->transform().position(); }

  // Distance from the car to the path's polyline, and how well the car's heading agrees with
  // the direction of the nearest segment (1: along it, -1: against it).
  std::pair<float, float> off_line() const {
    const Vec3 p{position().x, 0, position().z};
    const Vec3 forward = car->transform().forward();
    float best = std::numeric_limits<float>::max();
    float agreement = 0;
    for (size_t i = 0; i < path.size(); ++i) {
      const Vec3 a = path[i];
      const Vec3 b = path[(i + 1) % path.size()];
      const Vec3 along = b - a;
      const float t = engine::clamp01(engine::dot(p - a, along) / along.sqr_length());
      const float d = engine::distance(p, a + along * t);
      if (d < best) {
        best = d;
        agreement = engine::dot(along.normalized(), Vec3{forward.x, 0, forward.z}.normalized());
      }
    }
    return {best, agreement};
  }

  // Runs `seconds` of frames, checking after each that a held steering button is what the
  // steering state says.
  void run(float seconds) {
    const int frames = static_cast<int>(seconds * 70);
    for (int i = 0; i < frames; ++i) {
      engine.frame(1.0 / 70);
      if (right->pressed()) {
        ASSERT_EQ(steerer->steering, 1) << "right held, steering let go, at " << engine.time().time();
      }
      if (left->pressed()) {
        ASSERT_EQ(steerer->steering, -1) << "left held, steering let go, at " << engine.time().time();
      }
    }
  }
};

constexpr float kRadius = 60;

// A circle of radius 60 driven clockwise from the origin.
std::vector<Vec3> circle() {
  std::vector<Vec3> path;
  for (int i = 0; i < 72; ++i) {
    const float a = static_cast<float>(i) * 5.0f * engine::kDegToRad;
    path.push_back({kRadius * std::sin(a), 0, kRadius * std::cos(a) - kRadius});
  }
  return path;
}

TEST(Autopilot, FollowsACircleThroughTheSteeringButtons) {
  Course course(circle());
  float worst = 0;
  for (int second = 0; second < 40; ++second) {
    course.run(1);
    if (second > 5) worst = std::max(worst, course.off_line().first);
  }
  EXPECT_LT(worst, kHalfRoad) << "stays within a road's half width of its line";
  EXPECT_GT(course.vehicle->forward_speed(), 10.0f);

  course.pilot->speed_cap = 0.5f;
  course.run(15);
  EXPECT_LT(course.vehicle->forward_speed(), 0.5f * 18 + 1.5f) << "a speed cap lets go of the gas";
}

// A figure of eight turns right round one loop and left round the other: the autopilot goes
// from one steering button to the other at every crossing and drives the two loops in turn.
TEST(Autopilot, DrivesAFigureOfEightRoundBothLoopsInTurn) {
  constexpr float kSize = 90;
  std::vector<Vec3> path;
  for (int i = 0; i < 160; ++i) {
    const float t = static_cast<float>(i) / 160.0f * 360.0f * engine::kDegToRad;
    path.push_back({kSize * std::sin(t), 0, 0.5f * kSize * std::sin(2 * t)});
  }
  Course course(path);
  float worst = 0;
  float worst_agreement = 1;
  int loop_changes = 0;  // from one loop of the eight to the other
  float loop = 1;        // the side of the loop driven last
  for (int tenth = 0; tenth < 10 * 70; ++tenth) {
    course.run(0.1f);
    const Vec3 p = course.position();
    if (std::fabs(p.x) > 0.5f * kSize && p.x * loop < 0) {
      loop = -loop;
      ++loop_changes;
    }
    if (tenth < 50) continue;
    const auto [off, agreement] = course.off_line();
    worst = std::max(worst, off);
    if (std::hypot(p.x, p.z) > 20) worst_agreement = std::min(worst_agreement, agreement);
  }
  EXPECT_LT(worst, kHalfRoad);
  EXPECT_GT(worst_agreement, 0.7f) << "never drives a stretch the wrong way";
  EXPECT_GE(loop_changes, 3) << "crosses over into the other loop every time, never round the same loop again";
}

// Knocked round to the other side of its line while it holds one steering button, it goes
// over to the other button at once, and the steering follows it.
TEST(Autopilot, KnockedToTheOtherSideItChangesStraightToTheOtherButton) {
  Course course(circle());
  course.run(3);
  const Vec3 angles = course.car->transform().euler_angles();
  for (const float knock : {35.0f, -35.0f, 35.0f, -35.0f}) {
    course.car->transform().set_euler_angles({0, angles.y + knock, 0});
    engine::Button* const expected = knock > 0 ? course.left : course.right;
    for (int frame = 0; frame < 35 && !expected->pressed(); ++frame) course.run(1.0f / 70);
    ASSERT_TRUE(expected->pressed()) << "turned " << knock << " degrees off its line";
    course.run(0.1f);
    EXPECT_EQ(course.steerer->steering, knock > 0 ? -1 : 1);
  }
}

TEST(Autopilot, PutBackElsewhereOnItsLineItDrivesOnFromThere) {
  Course course(circle());
  course.run(10);
  course.place_car(40);  // a respawn: across the circle, standing, facing the driving direction
  course.run(6);
  const auto [off, agreement] = course.off_line();
  EXPECT_LT(off, kHalfRoad);
  EXPECT_GT(agreement, 0.9f) << "goes on round the same way";
  EXPECT_GT(course.vehicle->forward_speed(), 10.0f);
}

TEST(Autopilot, WedgedAgainstAWallItTapsTheRespawnButton) {
  Course course(circle());
  // A pen too tight to turn in, round the car at the start (it faces +x).
  struct Wall {
    Vec3 centre, size;
  };
  for (const Wall w : {Wall{{3.0f, 1, 0}, {1, 3, 5}}, Wall{{-3.0f, 1, 0}, {1, 3, 5}}, Wall{{0, 1, 1.8f}, {7, 3, 1}},
                       Wall{{0, 1, -1.8f}, {7, 3, 1}}}) {
    auto& wall = course.engine.active_scene().create("wall");
    wall.transform().set_position(w.centre);
    wall.add_component<engine::BoxCollider>().set_size(w.size);
  }

  // Held still (a race's start), it is not stuck.
  course.car->get_component<engine::Rigidbody>()->set_kinematic(true);
  course.run(5);
  EXPECT_EQ(course.steerer->respawns, 0);
  course.car->get_component<engine::Rigidbody>()->set_kinematic(false);

  course.run(1);
  ASSERT_LT(std::fabs(course.vehicle->forward_speed()), 1.0f) << "the pen holds the car";
  EXPECT_EQ(course.steerer->respawns, 0) << "no respawn before it has stood for a while";
  course.run(course.pilot->stuck_time + 1);
  EXPECT_EQ(course.steerer->respawns, 1);
  EXPECT_EQ(course.pilot->respawns(), 1);
}

}  // namespace
