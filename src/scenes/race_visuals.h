#pragma once
// How the race looks, apart from what it plays: the cameras' framing and the models the cars and
// the scenery are drawn with. Nothing here touches physics or the race's rules, so a headless
// race runs the same with or without it.

#include <string>

#include "engine/math.h"

namespace engine {
class GameObject;
}
namespace kit {
class ChaseCamera;
}

namespace vortelo {

class Camera_smoothfollow;

// The chase camera low and close behind the car, looking a little ahead of it, so the car and
// the road ahead fill the view with the sky above the horizon; every setting of the camera button
// keeps its place in the cycle (nearer, lower, the race's view), only in metres that frame a car.
void frame_chase_camera(kit::ChaseCamera& camera);
// The jump camera behind and above the car, far enough back to show the ramp and the landing.
void frame_jump_camera(Camera_smoothfollow& camera);

// The level's ground drawn in its theme's colour (sand, grass, concrete), on the ground object.
void add_ground_look(engine::GameObject& ground, const std::string& theme);
// A soft shadow under `object`, `width` by `length` metres, that stays on the ground when it jumps.
void add_shadow(engine::GameObject& object, float width, float length);
// The finish line as a chequered band across the road, on the finish trigger `line`, and the
// start grid's slots painted at each start place (world poses: position and heading).
void add_finish_line_look(engine::GameObject& line, float road_width, float lift);
void add_grid_slot(engine::GameObject& holder, engine::Vec3 position, engine::Quat rotation, float lift);

}  // namespace vortelo
