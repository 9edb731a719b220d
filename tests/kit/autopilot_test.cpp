// The autopilot drives a car round a circle through on-screen buttons alone.

#include <gtest/gtest.h>

#include <cmath>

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

// Turns button presses into the vehicle's steering input, as the game's steering buttons do.
class Steerer : public engine::Behaviour {
 public:
  kit::VehicleController* vehicle = nullptr;  // the car steered
  const engine::Operations& operations() const override {
    static const auto table = engine::Operations::of<Steerer>({
        {"left", &Steerer::left},
        {"right", &Steerer::right},
        {"straight", &Steerer::straight},
    });
    return table;
  }
  void left() { steering = -1; }
  void right() { steering = 1; }
  void straight() { steering = 0; }
  float steering = 0;  // −1, 0 or +1, like the game's steering state

 protected:
  void update() override { vehicle->set_steering_input(steering); }
};

TEST(Autopilot, FollowsACircleThroughTheSteeringButtons) {
  engine::Engine engine;
  engine::PhysicsWorld physics(engine);
  engine::Input input(engine);
  auto& ground = engine.active_scene().create("ground");
  ground.set_tag("Road");
  ground.set_layer(engine::layers::ground());
  ground.transform().set_position({0, -0.5f, 0});
  ground.add_component<engine::BoxCollider>().set_size({600, 1, 600});

  constexpr float kRadius = 60;
  std::vector<Vec3> path;
  for (int i = 0; i < 72; ++i) {
    const float a = static_cast<float>(i) * 5.0f * engine::kDegToRad;
    path.push_back({kRadius * std::sin(a), 0, kRadius * std::cos(a) - kRadius});  // clockwise from the origin
  }
  auto& car = engine.active_scene().create("car");
  car.transform().set_position({0, 0.5f, 0});
  car.transform().set_euler_angles({0, 90, 0});
  car.add_component<engine::Rigidbody>().set_mass(1000);
  auto& box = car.add_component<engine::BoxCollider>();
  box.set_size({1.9f, 0.9f, 4.2f});
  box.set_center({0, 0.6f, 0});
  auto& vehicle = car.add_component<kit::VehicleController>();
  vehicle.maximum_velocity = 18;

  auto& controls = engine.active_scene().create("controls");
  auto& steerer = controls.add_component<Steerer>();
  steerer.vehicle = &vehicle;
  auto make_button = [&](const char* name, const char* down, const char* up) -> engine::Button& {
    auto& b = controls.create_child(name).add_component<engine::Button>();
    b.on_press.push_back({&steerer, down, std::nullopt});
    b.on_release.push_back({&steerer, up, std::nullopt});
    return b;
  };
  auto& left = make_button("left", "left", "straight");
  auto& right = make_button("right", "right", "straight");
  auto& gas_object = controls.create_child("Gas");
  auto& gas = gas_object.add_component<engine::Button>();
  vehicle.gas_pedal = &gas_object.add_component<kit::PedalButton>();

  auto& pilot = car.add_component<kit::Autopilot>();
  pilot.path = path;
  pilot.left = &left;
  pilot.right = &right;
  pilot.gas = &gas;

  float worst = 0;
  for (int frame = 0; frame < 70 * 40; ++frame) {
    engine.frame(1.0 / 70);
    const Vec3 p = car.transform().position();
    const float off_line = std::fabs(std::hypot(p.x, p.z + kRadius) - kRadius);
    if (frame > 70 * 5) worst = std::max(worst, off_line);
  }
  EXPECT_LT(worst, 6.0f) << "stays within a road's half width of its line";
  EXPECT_GT(vehicle.forward_speed(), 10.0f);

  pilot.speed_cap = 0.5f;
  for (int frame = 0; frame < 70 * 15; ++frame) engine.frame(1.0 / 70);
  EXPECT_LT(vehicle.forward_speed(), 0.5f * 18 + 1.5f) << "a speed cap lets go of the gas";
}

}  // namespace
