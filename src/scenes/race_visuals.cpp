#include "scenes/race_visuals.h"

#include <cmath>
#include <functional>
#include <mutex>
#include <set>

#include "engine/engine.h"
#include "engine/fields.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/model_file.h"
#include "engine/widgets.h"
#include "kit/chase_camera.h"
#include "race/camera_smoothfollow.h"
#include "scenes/car_catalogue.h"
#include "scenes/level_data.h"

namespace vortelo {

void frame_chase_camera(kit::ChaseCamera& camera) {
  // The race's view (25, 20) sits 7 m behind and 3 m above the car, the nearer settings closer
  // and lower, the start's wide view (34, 28) about 9.5 m back and 4 m up.
  camera.distance_scale = 0.28f;
  camera.height_scale = 0.15f;
  camera.look_height = 1.0f;
  // Looking 5 m ahead of the car puts it in the lower half of the picture and the horizon in the
  // upper half, with the sky over it.
  camera.look_ahead = 5.0f;
}

void frame_jump_camera(Camera_smoothfollow& camera) {
  camera.distance = 11.0f;
  camera.height = 4.0f;
}

namespace {

engine::GameObject& flat_look(engine::GameObject& parent, const char* name, engine::Vec3 size, engine::Vec3 offset,
                              engine::Color colour) {
  engine::GameObject& shape = parent.create_child(name);
  shape.transform().set_local_position(offset);
  shape.transform().set_local_scale(size);
  shape.add_component<engine::Renderer>().color = colour;
  return shape;
}

}  // namespace

void add_ground_look(engine::GameObject& ground, const std::string& theme) {
  struct ThemeGround {
    const char* theme;
    engine::Color colour;
  };
  static constexpr ThemeGround kGrounds[] = {
      {"desert", {0.86f, 0.70f, 0.46f, 1}},      {"canyon", {0.78f, 0.52f, 0.34f, 1}},
      {"city", {0.40f, 0.41f, 0.42f, 1}},        {"town", {0.42f, 0.56f, 0.31f, 1}},
      {"countryside", {0.50f, 0.62f, 0.30f, 1}}, {"swamp", {0.32f, 0.42f, 0.27f, 1}},
      {"highway", {0.52f, 0.58f, 0.34f, 1}},     {"arena", {0.44f, 0.60f, 0.33f, 1}},
  };
  engine::Color colour{0.42f, 0.63f, 0.34f, 1};  // meadow grass
  for (const ThemeGround& g : kGrounds) {
    if (theme == g.theme) colour = g.colour;
  }
  auto& renderer = ground.add_component<engine::Renderer>();
  renderer.mesh = engine::MeshKind::Ground;
  renderer.color = colour;
}

void add_shadow(engine::GameObject& object, float width, float length) {
  engine::GameObject& shadow = object.create_child("shadow");
  shadow.transform().set_local_scale({width, 1.0f, length});
  auto& renderer = shadow.add_component<engine::Renderer>();
  renderer.mesh = engine::MeshKind::Shadow;
  renderer.color = {0, 0, 0, 0.62f};
}

void add_finish_line_look(engine::GameObject& line, float road_width, float lift) {
  flat_look(line, "finish line", {road_width, 0.04f, 1.6f}, {0, lift, 0}, engine::Color::white())
      .get_component<engine::Renderer>()
      ->material = "chequered";
}

void add_grid_slot(engine::GameObject& holder, engine::Vec3 position, engine::Quat rotation, float lift) {
  // A slot: a bar across in front of the car's nose and two short lines back along its sides.
  engine::GameObject& slot = holder.create_child("grid slot");
  slot.transform().set_position_and_rotation(position, rotation);
  const engine::Vec3 ground{0, lift - position.y, 0};
  const engine::Color paint{0.92f, 0.92f, 0.88f, 1};
  flat_look(slot, "grid line", {3.0f, 0.03f, 0.25f}, ground + engine::Vec3{0, 0, 3.0f}, paint);
  flat_look(slot, "grid line", {0.2f, 0.03f, 1.6f}, ground + engine::Vec3{-1.4f, 0, 2.2f}, paint);
  flat_look(slot, "grid line", {0.2f, 0.03f, 1.6f}, ground + engine::Vec3{1.4f, 0, 2.2f}, paint);
}

bool add_model(engine::GameObject& parent, const std::string& name, engine::Color paint, std::string& error) {
  const std::string file = (asset_dir() / "models" / (name + ".gltf")).string();
  const engine::ModelLoad& load = engine::shared_model(file);
  if (!load.model) {
    error = load.error;
    return false;
  }
  const engine::ModelData& model = *load.model;
  std::function<void(engine::GameObject&, int, int)> build = [&](engine::GameObject& holder, int index, int depth) {
    const engine::ModelNode& node = model.nodes[static_cast<size_t>(index)];
    engine::GameObject& part = holder.create_child(node.name);
    part.transform().set_local_position(node.translation);
    part.transform().set_local_rotation(node.rotation);
    part.transform().set_local_scale(node.scale);
    if (node.mesh >= 0) {
      auto& renderer = part.add_component<engine::Renderer>();
      renderer.mesh = engine::MeshKind::Model;
      renderer.model = file;
      renderer.model_part = node.mesh;
      renderer.color = paint;
    }
    // A file that loops its nodes would never end; a model is never this deep.
    if (depth < 32) {
      for (int child : node.children) build(part, child, depth + 1);
    }
  };
  for (int root : model.roots) build(parent, root, 0);
  return true;
}

namespace {

// Says once per model that it is missing, not once per car or prop.
void missing_model(engine::Log& log, const std::string& name, const std::string& error) {
  static std::mutex mutex;
  static std::set<std::string> said;
  std::lock_guard lock(mutex);
  if (said.insert(name).second) log.error("race scene: model " + name + ": " + error + "; drawn as boxes");
}

}  // namespace

void add_car_look(engine::GameObject& car, const CarSpec& car_spec, engine::Color paint, engine::Log& log, bool steer) {
  const std::string name = "car_" + std::string(body_name(car_spec.body));
  std::string error;
  if (!add_model(car, name, paint, error)) {
    missing_model(log, name, error);
    flat_look(car, "body", {car_spec.width, 0.9f, car_spec.length}, {0, 0.55f, 0}, paint);
    for (int w = 0; w < 4; ++w) {
      static const char* kNames[4] = {"wheel_front_left", "wheel_front_right", "wheel_rear_left", "wheel_rear_right"};
      const float x = (w % 2 ? 0.5f : -0.5f) * car_spec.width;
      const float z = (w < 2 ? 0.33f : -0.33f) * car_spec.length;
      engine::GameObject& wheel = car.create_child(kNames[w]);
      wheel.transform().set_local_position({x, car_spec.wheel_radius, z});
      flat_look(wheel, (std::string(kNames[w]) + "_tyre").c_str(),
                {0.35f, 2 * car_spec.wheel_radius, 2 * car_spec.wheel_radius}, {}, {0.1f, 0.1f, 0.1f, 1})
          .get_component<engine::Renderer>()
          ->mesh = engine::MeshKind::Cylinder;
    }
  }
  auto& wheels = car.add_component<CarWheels>();
  wheels.radius = car_spec.wheel_radius;
  wheels.steers = steer;
  wheels.find_wheels();
}

void add_prop_look(engine::GameObject& object, const std::string& kind, engine::Vec3 size, engine::Color fallback,
                   engine::Log& log) {
  engine::GameObject& holder = object.create_child("look");
  holder.transform().set_local_scale(size);
  const std::string name = "prop_" + kind;
  std::string error;
  if (!add_model(holder, name, fallback, error)) {
    missing_model(log, name, error);
    flat_look(holder, kind.c_str(), {1, 1, 1}, {0, 0.5f, 0}, fallback);
  }
}

const engine::Fields& CarWheels::fields() const {
  static const auto table = engine::Fields::of<CarWheels>({
      {"radius", &CarWheels::radius},
      {"steer_gain", &CarWheels::steer_gain},
      {"spin", &CarWheels::spin},
      {"steer", &CarWheels::steer},
      {"steers", &CarWheels::steers},
  });
  return table;
}

void CarWheels::find_wheels() {
  engine::GameObject* car = game_object();
  if (car == nullptr) return;
  for (size_t i = 0; i < car->child_count(); ++i) {
    engine::GameObject* part = car->child(i);
    const std::string& n = part->name();
    if (n == "wheel_front_left") front_left = part;
    if (n == "wheel_front_right") front_right = part;
    if (n == "wheel_rear_left") rear_left = part;
    if (n == "wheel_rear_right") rear_right = part;
  }
}

void CarWheels::late_update() {
  const engine::Transform& body = game_object()->transform();
  const engine::Vec3 position = body.position();
  const engine::Vec3 nose = body.forward();
  const float heading = std::atan2(nose.x, nose.z) * engine::kRadToDeg;
  const float dt = engine().time().delta();
  if (seen_ && dt > 0.0f) {
    const float rolled = engine::dot(position - last_position_, nose);
    if (radius > 0.0f) spin = std::fmod(spin + rolled / radius * engine::kRadToDeg, 360.0f);
    float turn = heading - last_heading_;
    if (turn > 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    // Standing still the wheels keep their last steering; rolling, they follow the turn rate.
    if (std::abs(rolled) > 1e-3f) {
      const float goal = engine::clamp(turn / dt * steer_gain * (rolled >= 0.0f ? 1.0f : -1.0f), -32.0f, 32.0f);
      steer += (goal - steer) * engine::clamp01(dt * 10.0f);
    }
  }
  last_position_ = position;
  last_heading_ = heading;
  seen_ = true;
  const engine::Quat roll = engine::Quat::euler(spin, 0, 0);
  for (engine::GameObject* wheel : {front_left.get(), front_right.get(), rear_left.get(), rear_right.get()}) {
    if (wheel != nullptr && wheel->child_count() > 0) wheel->child(0)->transform().set_local_rotation(roll);
  }
  if (steers) {
    for (engine::GameObject* wheel : {front_left.get(), front_right.get()}) {
      if (wheel) wheel->transform().set_local_rotation(engine::Quat::euler(0, steer, 0));
    }
  }
}

}  // namespace vortelo
