/*
 * Each late update moves the camera part of the way towards the target's heading and height, then
 * aims it at the target; without a target it stays put.
 */
#include "race/camera_smoothfollow.h"

#include "engine/engine.h"
#include "engine/game_object.h"

namespace vortelo {

const engine::Fields& Camera_smoothfollow::fields() const {
  static const auto table = engine::Fields::of<Camera_smoothfollow>({
      {"distance", &Camera_smoothfollow::distance},
      {"height", &Camera_smoothfollow::height},
      {"heightDamping", &Camera_smoothfollow::heightDamping},
      {"rotationDamping", &Camera_smoothfollow::rotationDamping},
  });
  return table;
}

void Camera_smoothfollow::late_update() {
  engine::GameObject* followed = target.get();
  if (followed == nullptr) return;
  const auto& goal = followed->transform();
  auto& own = *transform();
  const float dt = engine().time().delta();

  // The share of the gap closed grows with frame time: damping 3 at 0.02 s gives 0.06.
  const float yaw = engine::lerp_angle(own.euler_angles().y, goal.euler_angles().y, rotationDamping * dt);
  const float y = engine::lerp(own.position().y, goal.position().y + height, heightDamping * dt);
  // Only yaw turns the offset, so the target's pitch and roll don't swing the camera.
  engine::Vec3 place = goal.position() - engine::Quat::euler(0, yaw, 0) * engine::Vec3::forward() * distance;
  place.y = y;
  own.set_position(place);
  // Must follow the move, since the aim depends on the new position.
  own.look_at(goal.position());
}

}  // namespace vortelo
