#pragma once
// Drives a car along a closed waypoint path, lap after lap: the opponents, and the player's car
// after the tutorial's finish. It eases up to its speed and down to a halt, and turns the car
// smoothly to face along the path. It moves the car in the fixed step, through the car's
// physics body (kept kinematic while the mover drives, so that forces and gravity do not fight
// it), so that every physics step sees the move and the trigger volumes on the way fire. A car
// without a body in the simulation is moved by its transform.
//
// A run: start (on the first frame unless play_on_start is off) → driving → stop → eased halt →
// stopped. Orthogonal to that, pause halts the car in place at once and resume lets it go on
// from there, easing up again. Disabling the component freezes everything until it is enabled.
//
// The mover owns the car's placement while a run lasts. When other code moves the car (a
// respawn on a checkpoint) or the mover was disabled for a while, it rejoins the path: it takes
// the nearest point of the path that runs the way the car faces, goes on from there from rest,
// and merges onto the path over the next few metres rather than jumping, keeping the respawn's
// heading and turning from it smoothly. A car handed over while it drives by itself (the mover
// enabled on the player's car) keeps its speed along the path instead of stopping dead. Once
// stopped, the mover lets the car be (its body stays kinematic).

#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "kit/waypoint_path.h"

namespace kit {

class WaypointMover : public engine::Behaviour {
 public:
  float speed = 20.0f;          // cruising speed, metres per second of game time
  float acceleration = 6.0f;    // easing up, m/s^2; 0 or less: full speed at once
  float deceleration = 10.0f;   // easing down after stop, m/s^2; 0 or less: halts at once
  float turn_rate = 5.0f;       // how fast the heading closes in on the path's, per second
  float look_ahead = 5.0f;      // metres ahead on the path that the nose points at
  float merge_distance = 8.0f;  // metres over which a car off the path merges onto it
  bool play_on_start = true;    // starts its run on its first frame

  std::string_view type_name() const override { return "WaypointMover"; }
  const engine::Operations& operations() const override;

  // The path to follow, world positions in driving order. A running mover rejoins the new
  // path from where the car is; a path that cannot be driven ends the run (with a log line).
  void set_path(std::vector<engine::Vec3> points);
  const WaypointPath& path() const { return path_; }

  // Starts a new run from where the car is (laps counted from 0 again). A path that cannot be
  // driven writes one log line and leaves the mover idle.
  void start_run();
  // Halts the car where it is, at once.
  void pause();
  // Lets a paused car go on from where it halted; starts the run if none has started yet. A
  // stopped run stays stopped.
  void resume();
  // Ends the run: the car eases to a halt and the mover lets it be. Stopping again changes nothing.
  void stop();

  bool running() const { return state_ == State::Driving || state_ == State::Stopping; }
  bool paused() const { return paused_; }
  bool stopped() const { return state_ == State::Stopped; }
  // Laps completed in this run (passing the first point).
  int laps() const { return laps_; }
  // Metres along the path from its first point, within the lap.
  float distance_along() const { return along_; }
  // Speed along the path now, m/s.
  float current_speed() const { return current_speed_; }

 protected:
  void start() override;
  void on_enable() override;
  void fixed_update() override;

 private:
  enum class State { Idle, Driving, Stopping, Stopped };

  // Joins the path from the car's present place and heading: at rest, or with `keep_speed` at
  // the speed its own (dynamic) body has along the path.
  void rejoin(bool keep_speed = false);
  // The one log line about a path that cannot be driven.
  void report_no_path() const;
  // True when code other than the mover moved or turned the car since its last move.
  bool moved_by_others() const;
  // Puts the car at a pose: through its physics body when it has one in the simulation (made
  // kinematic), else by its transform.
  void apply_pose(engine::Vec3 position, engine::Quat rotation);

  WaypointPath path_;            // what it follows
  State state_ = State::Idle;    // where the run is
  bool paused_ = false;          // halted in place until resume
  bool rejoin_pending_ = false;  // rejoin at the next step (enabled again)
  int laps_ = 0;                 // laps completed in this run
  float along_ = 0.0f;           // place on the path, metres from the first point
  float current_speed_ = 0.0f;   // m/s along the path
  engine::Vec3 off_path_;        // where the car is from its place on the path; shrinks as it merges
  engine::Vec3 last_position_;   // pose the mover last gave the car
  engine::Quat last_rotation_;   // and the rotation
};

}  // namespace kit
