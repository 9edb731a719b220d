// The physics of a race-sized world: a ring road and the terrain around it as triangle meshes
// (about 8000 triangles), 60 trigger volumes across the road (checkpoints and position
// sensors), the player's car driven by the vehicle controller on an autopilot that follows the
// ring, and three kinematic opponents moved along it with move_position, so that triggers fire
// all the way round.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_body.h"
#include "engine/physics_collider.h"
#include "engine/physics_layers.h"
#include "engine/physics_world.h"
#include "engine/scene.h"
#include "kit/vehicle_controller.h"

namespace {

using engine::Vec3;

constexpr float kRadius = 150.0f;  // of the ring road's centre line
constexpr float kTwoPi = 6.28318531f;

Vec3 on_ring(float angle, float radius = kRadius) { return {radius * std::sin(angle), 0, radius * std::cos(angle)}; }

std::shared_ptr<engine::TriangleMesh> ring_road(int segments, float width) {
  auto mesh = std::make_shared<engine::TriangleMesh>();
  for (int i = 0; i < segments; ++i) {
    const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
    mesh->vertices.push_back(on_ring(angle, kRadius - width / 2));
    mesh->vertices.push_back(on_ring(angle, kRadius + width / 2));
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
    const uint32_t a = 2 * i, b = a + 1, c = (a + 2) % (2 * segments), d = (a + 3) % (2 * segments);
    mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
  }
  return mesh;
}

std::shared_ptr<engine::TriangleMesh> terrain(int cells, float cell) {
  auto mesh = std::make_shared<engine::TriangleMesh>();
  const float half = static_cast<float>(cells) * cell / 2;
  for (int row = 0; row <= cells; ++row) {
    for (int column = 0; column <= cells; ++column) {
      const float x = -half + cell * static_cast<float>(column), z = -half + cell * static_cast<float>(row);
      mesh->vertices.push_back({x, -0.3f + 0.2f * std::sin(x * 0.05f) * std::cos(z * 0.05f), z});
    }
  }
  const uint32_t stride = static_cast<uint32_t>(cells) + 1;
  for (uint32_t row = 0; row < static_cast<uint32_t>(cells); ++row) {
    for (uint32_t column = 0; column < static_cast<uint32_t>(cells); ++column) {
      const uint32_t a = row * stride + column, b = a + 1, c = a + stride, d = c + 1;
      mesh->indices.insert(mesh->indices.end(), {a, c, d, a, d, b});
    }
  }
  return mesh;
}

// Steers the player's car round the ring, as the tutorial's autopilot would.
class Autopilot : public engine::Behaviour {
 public:
  explicit Autopilot(kit::VehicleController& controller) : controller_(controller) {}
  void fixed_update() override {
    // Aims at the ring's centre line 20 m ahead, the way the opponents go round.
    const Vec3 p = transform()->position();
    const float angle = std::atan2(p.x, p.z) - 20.0f / kRadius;
    const Vec3 to_target = (on_ring(angle) - p).normalized();
    const float turn = cross(transform()->forward(), to_target).y;  // > 0: the target lies to the right
    controller_.set_steering_input(engine::clamp(turn * 5.0f, -1.0f, 1.0f));
  }

 private:
  kit::VehicleController& controller_;
};

// Moves an opponent along the ring at a steady speed, as a waypoint mover does.
class RingMover : public engine::Behaviour {
 public:
  RingMover(float angle, float speed) : angle_(angle), speed_(speed) {}
  void fixed_update() override {
    angle_ -= speed_ / kRadius * engine::Time::kFixedDelta;
    auto* body = game_object()->get_component<engine::Rigidbody>();
    body->move_position(on_ring(angle_) + Vec3{0, 0.1f, 0});
    body->move_rotation(engine::Quat::euler(0, angle_ * engine::kRadToDeg - 90.0f, 0));
  }

 private:
  float angle_;  // where on the ring, radians
  float speed_;  // m/s
};

engine::GameObject& make_car(engine::Scene& scene, const std::string& name, float angle) {
  auto& car = scene.create(name);
  car.set_layer(engine::layers::kVehicle);
  car.transform().set_position(on_ring(angle) + Vec3{0, 0.1f, 0});
  car.transform().set_rotation(engine::Quat::euler(0, angle * engine::kRadToDeg - 90.0f, 0));
  auto& body = car.add_component<engine::Rigidbody>();
  body.set_mass(1000);
  body.set_angular_drag(100);
  body.set_drag(0);
  auto& shell = car.add_component<engine::BoxCollider>();
  shell.set_size({2, 1, 4});
  shell.set_center({0, 0.5f, 0});
  return car;
}

// The world of one race, built as the race scene would hold it.
struct RaceWorld {
  engine::Engine engine;                         // runs the frames
  engine::PhysicsWorld physics{engine};          // what is measured
  engine::GameObject* player = nullptr;          // the car on the vehicle controller
  kit::VehicleController* controller = nullptr;  // its controller

  RaceWorld() {
    auto& scene = engine.active_scene();
    auto& road = scene.create("road");
    road.set_tag("Road");
    road.set_layer(engine::layers::ground());
    road.add_component<engine::MeshCollider>().set_mesh(ring_road(360, 14));
    auto& ground = scene.create("terrain");
    ground.set_layer(engine::layers::ground());
    ground.add_component<engine::MeshCollider>().set_mesh(terrain(60, 6));

    auto& triggers = scene.create("Triggers");
    for (int i = 0; i < 60; ++i) {
      const float angle = kTwoPi * static_cast<float>(i) / 60.0f;
      auto& gate = triggers.create_child(std::to_string(i + 1));
      gate.set_tag("forward");
      gate.transform().set_position(on_ring(angle) + Vec3{0, 2, 0});
      gate.transform().set_rotation(engine::Quat::euler(0, angle * engine::kRadToDeg - 90.0f, 0));  // across
      auto& volume = gate.add_component<engine::BoxCollider>();
      volume.set_trigger(true);
      volume.set_size({16, 4, 1});
    }

    player = &make_car(scene, "player", 0.0f);
    player->set_tag("Player");
    controller = &player->add_component<kit::VehicleController>();
    controller->maximum_velocity = 30;
    controller->set_gas(1);
    player->add_component<Autopilot>(*controller);
    for (int i = 1; i <= 3; ++i) {
      const float start = -0.05f * static_cast<float>(i);  // ahead of the player
      auto& opponent = make_car(scene, "AI_car" + std::to_string(i), start);
      opponent.get_component<engine::Rigidbody>()->set_kinematic(true);
      opponent.add_component<RingMover>(start, 22.0f + 2.0f * static_cast<float>(i));
    }
  }
};

void BM_PhysicsStep_RaceWorld(benchmark::State& state) {
  RaceWorld race;
  for (int i = 0; i < 150; ++i) race.engine.frame(engine::Time::kFixedDelta);  // up to speed first
  for (auto _ : state) race.engine.frame(engine::Time::kFixedDelta);           // one physics step per frame
  state.counters["bodies"] = static_cast<double>(race.physics.body_count());
  state.counters["colliders"] = static_cast<double>(race.physics.collider_count());
  state.counters["player_speed"] = race.controller->forward_speed();
  state.counters["steps_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhysicsStep_RaceWorld)->Unit(benchmark::kMicrosecond);

// One ground check of a car: a short ray onto the track meshes.
void BM_Raycast_GroundCheck(benchmark::State& state) {
  engine::Engine engine;
  engine::PhysicsWorld physics(engine);
  auto& road = engine.active_scene().create("road");
  road.add_component<engine::MeshCollider>().set_mesh(ring_road(360, 14));
  auto& ground = engine.active_scene().create("terrain");
  ground.add_component<engine::MeshCollider>().set_mesh(terrain(60, 6));
  engine.frame(engine::Time::kFixedDelta);
  float angle = 0;
  for (auto _ : state) {
    angle += 0.01f;
    benchmark::DoNotOptimize(physics.raycast(on_ring(angle) + Vec3{0, 0.5f, 0}, Vec3::down(), 1.0f));
  }
}
BENCHMARK(BM_Raycast_GroundCheck);

}  // namespace
