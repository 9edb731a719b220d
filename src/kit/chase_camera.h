#pragma once
// The camera that follows a car: behind it at a distance and a height, looking at it, or from
// the driver's seat or a front wheel. It sits on the camera object and moves it late in every
// frame, after the cars have moved.
//
// Following is smooth: the heading it looks along and its position close in on their goals at
// fixed rates per second of game time, so a car that turns or drifts swings the camera round
// gently (and a paused race, at a tiny time scale, holds it still). A new target is cut to at
// once, as a broadcast cuts to the next car, rather than flown to across the track.
//
// `distance` and `height` are the kit's settings, the numbers the race's camera button and start
// sequence write; `distance_scale` and `height_scale` turn them into metres, so a game can frame
// its cars lower and closer without changing the settings it steps through.

#include <string_view>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {
class GameObject;
}

namespace kit {

// Where the camera sits.
enum class ChaseMode {
  ThirdPerson,  // behind the car's direction of travel, so it swings out in a drift
  FirstPerson,  // at the driver's seat, looking ahead
  Wheel,        // low beside the front wheel, looking ahead
  Fixed,        // behind the car's heading: the race's view
};

class ChaseCamera : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> target;           // the car followed; nothing moves without one
  float distance = 25.0f;                              // behind the car (third-person and fixed)
  float height = 20.0f;                                // above the car (third-person and fixed)
  ChaseMode mode = ChaseMode::Fixed;                   // where the camera sits
  float follow_rate = 6.0f;                            // how fast the position closes in, per second (higher: stiffer)
  float turn_rate = 4.0f;                              // how fast the heading closes in, per second
  float look_height = 1.0f;                            // the point looked at, above the car's origin
  float look_ahead = 0.0f;                             // and this far ahead of it along the heading, metres
  float distance_scale = 1.0f;                         // metres behind the car per unit of `distance`
  float height_scale = 1.0f;                           // metres above the car per unit of `height`
  engine::Vec3 first_person_offset{0.0f, 1.2f, 0.3f};  // driver's eye, in the car's axes
  engine::Vec3 wheel_offset{1.1f, 0.45f, 1.4f};        // beside the front right wheel, in the car's axes

  std::string_view type_name() const override { return "ChaseCamera"; }

  // Puts the camera straight where it is heading for, without smoothing (after a scene cut).
  void snap();

 protected:
  void late_update() override;

 private:
  // Heading (yaw, degrees) the camera wants to look along for the target as it is now.
  float goal_yaw(const engine::GameObject& car, float dt);
  // Places the camera for `yaw`; `blend` 1 puts it on the goal, less moves it part of the way.
  void place(const engine::GameObject& car, float yaw, float blend);

  engine::Handle<engine::GameObject> followed_;  // the target at the last placement
  engine::Vec3 last_target_position_;            // its position then, to tell its direction of travel
  float yaw_ = 0.0f;                             // smoothed heading
  bool placed_ = false;                          // placed at least once for followed_
};

}  // namespace kit
