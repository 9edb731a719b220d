#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_body.h"
#include "engine/physics_collider.h"
#include "engine/physics_layers.h"
#include "engine/physics_world.h"
#include "engine/scene.h"
#include "kit/pedal_button.h"
#include "kit/vehicle_controller.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using kit::VehicleController;
using ::testing::ElementsAre;

constexpr double kFrame = 1.0 / 70.0;  // the race's frame rate

struct Race {
  engine::Engine engine;
  engine::PhysicsWorld physics{engine};
  GameObject* car = nullptr;
  VehicleController* controller = nullptr;
  engine::Rigidbody* body = nullptr;

  engine::Scene& scene() { return engine.active_scene(); }

  // Flat ground, tagged as road unless told otherwise.
  GameObject& ground(const std::string& tag = "Road") {
    auto& g = scene().create("ground");
    g.set_tag(tag);
    g.set_layer(engine::layers::ground());
    g.transform().set_position({0, -0.5f, 0});
    g.add_component<engine::BoxCollider>().set_size({2000, 1, 2000});
    return g;
  }

  // A car set up the way the race sets up the player's: 1000 kg, angular drag 100, no drag, a
  // 2 x 1 x 4 m body whose origin sits at road level.
  void make_car(Vec3 at, float maximum_velocity = 20.0f) {
    car = &scene().create("car");
    car->set_tag("Player");
    car->set_layer(engine::layers::kVehicle);
    car->transform().set_position(at);
    body = &car->add_component<engine::Rigidbody>();
    body->set_mass(1000);
    body->set_angular_drag(100);
    body->set_drag(0);
    auto& shell = car->add_component<engine::BoxCollider>();
    shell.set_size({2, 1, 4});
    shell.set_center({0, 0.5f, 0});
    controller = &car->add_component<VehicleController>();
    controller->maximum_velocity = maximum_velocity;
    controller->acceleration = 8;
    controller->steering_speed = 3;
  }

  void drive(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.frame(kFrame);
  }

  float yaw() const { return car->transform().euler_angles().y; }
  float ground_speed() const {
    const Vec3 v = body->velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
  }
  // Angle between where the car points and where it goes, in degrees.
  float slip() const {
    const Vec3 v = body->velocity();
    const Vec3 f = car->transform().forward();
    const float cosine = (v.x * f.x + v.z * f.z) / std::max(ground_speed(), 1e-6f);
    return std::acos(engine::clamp(cosine, -1.0f, 1.0f)) * engine::kRadToDeg;
  }
};

TEST(VehicleController, ReachesAndHoldsItsMaximumVelocity) {
  Race race;
  race.ground();
  race.make_car({0, 0, 0});
  race.controller->set_gas(1);

  race.drive(1.0);
  EXPECT_NEAR(race.controller->forward_speed(), 8.0f, 0.3f) << "8 m/s^2 for a second";
  EXPECT_TRUE(race.controller->grounded());
  EXPECT_FALSE(race.controller->off_road());

  float fastest = 0;
  for (int frame = 0; frame < 70 * 6; ++frame) {
    race.engine.frame(kFrame);
    fastest = std::max(fastest, race.ground_speed());
  }
  EXPECT_NEAR(race.controller->forward_speed(), 20.0f, 0.01f);
  EXPECT_LE(fastest, 20.0f + 1e-3f) << "never over the maximum";
  EXPECT_NEAR(race.controller->normalized_speed(), 1.0f, 1e-3f);
  EXPECT_NEAR(race.car->transform().position().x, 0.0f, 0.01f) << "straight on, unsteered";
  EXPECT_NEAR(race.car->transform().position().y, 0.1f, 1e-3f) << "at its ride height, not bouncing";
  EXPECT_NEAR(race.controller->gas_pedal_amount(), 1.0f, 0.0f);

  race.controller->set_gas(0);  // coasting: the engine brakes it down
  race.drive(1.0);
  EXPECT_NEAR(race.controller->forward_speed(), 16.0f, 0.3f);
}

TEST(VehicleController, SteeringFollowsTheInputAtTheSteeringSpeedAndTurnsTheCar) {
  Race race;
  race.ground();
  race.make_car({0, 0, 0});
  race.controller->set_gas(1);
  race.drive(4.0);
  ASSERT_NEAR(race.controller->forward_speed(), 20.0f, 0.05f);

  race.controller->set_steering_input(1);  // right button held
  race.drive(0.2);
  EXPECT_NEAR(race.controller->steering_amount(), 0.6f, 0.07f) << "3 per second";
  race.drive(0.2);
  EXPECT_FLOAT_EQ(race.controller->steering_amount(), 1.0f);
  race.drive(0.6);
  const float turned = race.yaw();
  EXPECT_GT(turned, 60.0f) << "a right turn raises the yaw";
  EXPECT_LT(turned, 150.0f);
  EXPECT_GT(race.car->transform().position().x, 1.0f) << "and the car heads off to the right";

  race.controller->set_steering_input(0);
  race.drive(0.4);
  EXPECT_FLOAT_EQ(race.controller->steering_amount(), 0.0f);
  const float settled = race.yaw();
  race.drive(1.0);
  EXPECT_NEAR(race.yaw(), settled, 1.0f) << "no steering, no turning";
  EXPECT_LT(race.slip(), 1.0f) << "the tyres have caught the slide";

  race.controller->set_steering_input(-1);  // and back to the left
  race.drive(0.5);
  EXPECT_LT(race.yaw(), settled - 20.0f);
}

struct SteerCase {
  const char* name;
  float input;       // steering held at 20 m/s for a second
  float slip_below;  // largest slip angle allowed, degrees
  float slip_above;  // smallest slip angle required
  bool drifting;     // drift_amount above one half
};

class Cornering : public ::testing::TestWithParam<SteerCase> {};

TEST_P(Cornering, GripsWhenSteeredGentlyAndDriftsWhenSteeredHard) {
  Race race;
  race.ground();
  race.make_car({0, 0, 0});
  race.controller->set_gas(1);
  race.drive(4.0);
  race.controller->set_steering_input(GetParam().input);
  float widest = 0;
  for (int frame = 0; frame < 70; ++frame) {
    race.engine.frame(kFrame);
    widest = std::max(widest, race.slip());
    EXPECT_LE(race.ground_speed(), 20.0f + 1e-3f);
  }
  EXPECT_LT(widest, GetParam().slip_below);
  EXPECT_GT(widest, GetParam().slip_above);
  EXPECT_EQ(race.controller->drift_amount() > 0.5f, GetParam().drifting);
}

INSTANTIATE_TEST_SUITE_P(Steering, Cornering,
                         ::testing::Values(SteerCase{"Gentle", 0.4f, 4.0f, 0.5f, false},
                                           SteerCase{"Hard", 1.0f, 60.0f, 15.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VehicleController, OffTheRoadItIsSlower) {
  Race race;
  race.ground("Untagged");
  race.make_car({0, 0, 0});
  race.controller->set_gas(1);
  race.drive(4.0);
  EXPECT_TRUE(race.controller->grounded());
  EXPECT_TRUE(race.controller->off_road());
  EXPECT_NEAR(race.controller->forward_speed(), 20.0f * 0.6f, 0.01f);
}

TEST(VehicleController, AHeldCarDoesNotDriveAndTheGasPedalDrivesIt) {
  Race race;
  race.ground();
  race.make_car({0, 0, 0});
  auto& pedal = race.scene().create("Gas").add_component<kit::PedalButton>();
  race.controller->gas_pedal = &pedal;
  race.body->set_kinematic(true);  // held by the start sequence
  pedal.set_pressed(true);
  race.drive(1.0);
  EXPECT_EQ(race.car->transform().position(), Vec3{});
  EXPECT_TRUE(race.controller->grounded());

  race.body->set_kinematic(false);  // released at the end of the countdown
  race.drive(2.0);
  EXPECT_NEAR(race.controller->gas_pedal_amount(), 1.0f, 1e-6f);
  EXPECT_GT(race.controller->forward_speed(), 10.0f);
}

TEST(VehicleController, WithoutABodyItOnlySaysSo) {
  engine::Engine engine;
  engine::PhysicsWorld physics(engine);
  engine.log().capture();
  auto& controller = engine.active_scene().create("bare").add_component<VehicleController>();
  controller.set_gas(1);
  for (int i = 0; i < 10; ++i) engine.frame(kFrame);
  EXPECT_TRUE(engine.log().contains("has no Rigidbody"));
  EXPECT_FALSE(controller.grounded());
  EXPECT_EQ(controller.forward_speed(), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// A lap's worth of the race's physics: a track mesh, a row of checkpoint volumes, a jump
// trigger and a ramp, and the events the car's handler sees on the way.

// Writes down the trigger volumes, the solid things the car starts and stops touching, and
// when it leaves the ground and comes back to it.
class RideLog : public engine::Behaviour {
 public:
  RideLog(std::vector<std::string>& journal, VehicleController& controller)
      : journal_(journal), controller_(controller) {}
  void on_trigger_enter(GameObject& other) override { journal_.push_back("enter " + other.name()); }
  void on_trigger_exit(GameObject& other) override { journal_.push_back("exit " + other.name()); }
  void on_collision_enter(const engine::Collision& c) override {
    journal_.push_back("touch " + c.other->name());
    if (c.other->name() == "barrier" && crash_speed == 0) crash_speed = c.relative_velocity.length();
  }
  void on_collision_stay(const engine::Collision&) override { ++stays; }
  void on_collision_exit(const engine::Collision& c) override { journal_.push_back("leave " + c.other->name()); }
  void fixed_update() override {
    // The controller has run before this behaviour: its flags are this step's.
    if (controller_.grounded() != on_ground_) journal_.push_back(controller_.grounded() ? "land" : "take off");
    on_ground_ = controller_.grounded();
    if (!on_ground_) ++airborne_steps;
  }
  int airborne_steps = 0;  // physics steps with no ground under the car
  int stays = 0;           // collision stays
  float crash_speed = 0;   // relative speed of the first touch of the barrier

 private:
  std::vector<std::string>& journal_;
  VehicleController& controller_;
  bool on_ground_ = true;  // as the car starts
};

// A flat strip of road, 10 m wide squares from z = -20 to z = 300, two triangles each.
std::shared_ptr<engine::TriangleMesh> road_strip() {
  auto mesh = std::make_shared<engine::TriangleMesh>();
  for (int row = 0; row <= 32; ++row) {
    const float z = -20.0f + 10.0f * static_cast<float>(row);
    for (int column = 0; column <= 4; ++column)
      mesh->vertices.push_back({-20.0f + 10.0f * static_cast<float>(column), 0, z});
  }
  for (uint32_t row = 0; row < 32; ++row) {
    for (uint32_t column = 0; column < 4; ++column) {
      const uint32_t a = row * 5 + column, b = a + 1, c = a + 5, d = a + 6;
      mesh->indices.insert(mesh->indices.end(), {a, c, d, a, d, b});
    }
  }
  return mesh;
}

// A wedge rising to `height` over `length`, starting at z = 0 of its object.
std::shared_ptr<engine::TriangleMesh> ramp(float width, float length, float height) {
  auto mesh = std::make_shared<engine::TriangleMesh>();
  const float w = width / 2;
  mesh->vertices = {{-w, 0, 0}, {w, 0, 0}, {-w, height, length}, {w, height, length}, {-w, 0, length}, {w, 0, length}};
  mesh->indices = {0, 2, 3, 0, 3, 1,   // the slope
                   2, 4, 5, 2, 5, 3};  // the drop at the far end
  return mesh;
}

TEST(VehicleRide, DrivesThroughCheckpointsAndOverARampWithTheEventsInOrder) {
  std::vector<std::string> journal;
  Race race;
  auto& road = race.scene().create("road");
  road.set_tag("Road");
  road.set_layer(engine::layers::ground());
  road.add_component<engine::MeshCollider>().set_mesh(road_strip());

  auto& checkpoints = race.scene().create("Triggers");
  for (int i = 1; i <= 3; ++i) {
    auto& gate = checkpoints.create_child(std::to_string(i));
    gate.set_tag("forward");
    gate.transform().set_position({0, 2, 20.0f * static_cast<float>(i)});
    auto& volume = gate.add_component<engine::BoxCollider>();
    volume.set_trigger(true);
    volume.set_size({20, 4, 1});
  }
  auto& jump = race.scene().create("jumpTrigger");
  jump.set_tag("jumpTrigger");
  jump.transform().set_position({0, 2, 85});
  jump.add_component<engine::BoxCollider>().set_trigger(true);
  jump.get_component<engine::BoxCollider>()->set_size({20, 4, 1});
  auto& slope = race.scene().create("ramp");
  slope.set_tag("Road");
  slope.set_layer(engine::layers::ground());
  slope.transform().set_position({0, 0, 90});
  slope.add_component<engine::MeshCollider>().set_mesh(ramp(12, 10, 2));

  auto& barrier = race.scene().create("barrier");
  barrier.set_tag("hurdels");
  barrier.transform().set_position({0, 1.5f, 150});
  barrier.add_component<engine::BoxCollider>().set_size({20, 3, 1});

  race.make_car({0, 0.1f, 0});  // at its ride height on the start line
  race.car->add_component<RideLog>(journal, *race.controller);
  race.controller->set_gas(1);
  race.drive(8.0);
  const auto& log = *race.car->get_component<RideLog>();
  EXPECT_TRUE(race.controller->grounded());
  EXPECT_GT(race.car->transform().position().z, 125.0f) << "landed well beyond the ramp";
  EXPECT_NEAR(race.car->transform().position().x, 0.0f, 0.05f);
  EXPECT_NEAR(race.yaw() > 180.0f ? race.yaw() - 360.0f : race.yaw(), 0.0f, 0.5f) << "facing ahead";
  EXPECT_NEAR(race.controller->forward_speed(), 20.0f, 0.5f) << "and driving on";
  race.drive(2.0);

  // The ramp's foot may graze the car's nose on the way up; the rest is the lap's story.
  std::vector<std::string> story;
  std::vector<std::string> grazes;
  for (const std::string& line : journal) (line.ends_with(" ramp") ? grazes : story).push_back(line);
  EXPECT_THAT(story,
              ElementsAre("enter 1", "exit 1",                                          //
                          "enter 2", "exit 2",                                          //
                          "enter 3", "exit 3",                                          //
                          "enter jumpTrigger", "exit jumpTrigger", "take off", "land",  // over the ramp and down again
                          "touch barrier"));  // and into the obstacle at the end
  EXPECT_THAT(grazes, ::testing::AnyOf(::testing::IsEmpty(), ElementsAre("touch ramp", "leave ramp")));
  EXPECT_GT(log.airborne_steps, 30) << "a real jump, not a bump";
  EXPECT_NEAR(log.crash_speed, 20.0f, 0.5f) << "the crash comes at the car's full speed";
  EXPECT_GT(log.stays, 50) << "pressed against the barrier with the gas held";
  EXPECT_LT(race.car->transform().position().z, 148.0f);
}

}  // namespace
