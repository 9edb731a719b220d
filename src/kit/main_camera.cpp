/*
 * Projects a world point to screen pixels by turning it into the camera's axes and dividing by its
 * depth.
 */
#include "kit/main_camera.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/widgets.h"

namespace kit {

engine::Vec3 MainCamera::world_to_screen(engine::Vec3 world, engine::Vec2 screen) const {
  const engine::Transform* view = transform();
  if (view == nullptr) return {0.0f, 0.0f, -1.0f};
  const engine::Camera* camera = game_object()->get_component<engine::Camera>();
  const float fov = camera != nullptr ? camera->field_of_view : 60.0f;

  // Camera space: x right, y up, z forward (the engine's frame), scale ignored.
  const engine::Vec3 local = view->rotation().inverse() * (world - view->position());
  // The negated test also turns away a NaN depth before the divisions by z.
  if (!(local.z > 1e-6f)) return {0.0f, 0.0f, local.z};
  const float half_height = std::tan(fov * 0.5f * engine::kDegToRad);
  const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
  const float ndc_x = local.x / (local.z * half_height * aspect);
  const float ndc_y = local.y / (local.z * half_height);
  // Not clamped, so off-screen points land outside 0..size. With ndc_x 0.5 on an 800 pixel width,
  // x is 600.
  return {(ndc_x + 1.0f) * 0.5f * screen.x, (ndc_y + 1.0f) * 0.5f * screen.y, local.z};
}

}  // namespace kit
