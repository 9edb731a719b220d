#pragma once
// How the race looks, apart from what it plays: the cameras' framing and the models the cars and
// the scenery are drawn with. Nothing here touches physics or the race's rules, so a headless
// race runs the same with or without it.

#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/widgets.h"

namespace engine {
class GameObject;
class Log;
}  // namespace engine
namespace kit {
class ChaseCamera;
}

namespace vortelo {

class Camera_smoothfollow;
struct CarSpec;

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

// Builds the parts of the model `name` (data/models/<name>.gltf) under `parent` as objects named
// like the parts, each drawn with its own mesh, in the file's order; a car's body is its first
// part. Parts painted "paint" take `paint`. Returns false (and builds nothing) when the model
// cannot be read, with the reason in `error`.
bool add_model(engine::GameObject& parent, const std::string& name, engine::Color paint, std::string& error);

// A car's look from its catalogue model (car_<body kind>): the painted body as the car's first
// child, the four wheels after it (front left, front right, rear left, rear right), their tyres
// rolled by CarWheels, which also steers the front wheels when `steer` is set (the player's car
// has the game's vehicle behaviour to steer them). Without the model file the car gets a painted
// box with four wheel discs, and `log` says why.
void add_car_look(engine::GameObject& car, const CarSpec& car_spec, engine::Color paint, engine::Log& log, bool steer);
// A prop's, obstacle's or parked car's look: its model (prop_<kind>) scaled to `size`, standing
// on the object's origin; a box of `fallback` colour without the model file.
void add_prop_look(engine::GameObject& object, const std::string& kind, engine::Vec3 size, engine::Color fallback,
                   engine::Log& log);

// Rolls a car's tyres as it moves and, when `steers`, turns its front wheels into its turns: read
// from how the car moves, so every car's wheels look alive. Only the wheels' own turns change.
class CarWheels : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> front_left, front_right, rear_left, rear_right;  // the wheel parts
  float radius = 0.35f;     // wheel radius, metres: one turn per 2 pi r rolled
  float steer_gain = 0.6f;  // degrees of steering per degree a second of turning
  float spin = 0.0f;        // the wheels' roll, degrees
  float steer = 0.0f;       // the front wheels' steering, degrees (positive: to the right)
  bool steers = true;       // turns the front wheels; off where the game's own vehicle behaviour does

  std::string_view type_name() const override { return "CarWheels"; }
  const engine::Fields& fields() const override;

  // Finds the four wheel parts among the car's children by their names; each one's first child
  // is its tyre.
  void find_wheels();

 protected:
  void late_update() override;

 private:
  engine::Vec3 last_position_;  // the car's place at the last frame
  float last_heading_ = 0.0f;   // and its heading, degrees
  bool seen_ = false;           // a last frame exists
};

}  // namespace vortelo
