#include "scenes/race_visuals.h"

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

}  // namespace vortelo
