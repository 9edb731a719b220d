#include "scenes/race_visuals.h"

#include "engine/game_object.h"
#include "engine/widgets.h"
#include "kit/chase_camera.h"
#include "race/camera_smoothfollow.h"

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

}  // namespace vortelo
