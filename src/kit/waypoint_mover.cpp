#include "kit/waypoint_mover.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_body.h"
#include "engine/transform.h"
#include "kit/smoothing.h"

namespace kit {

namespace {

// How far the car may be from where the mover put it before that counts as moved by others:
// well above float rounding through a parent's transform, well below any deliberate move.
constexpr float kMovedDistance = 1e-3f;  // metres
constexpr float kMovedAngle = 0.1f;      // degrees

}  // namespace

const engine::Operations& WaypointMover::operations() const {
  static const auto table = engine::Operations::of<WaypointMover>({
      {"pause", &WaypointMover::pause},
      {"resume", &WaypointMover::resume},
      {"stop", &WaypointMover::stop},
      {"start_run", &WaypointMover::start_run},
  });
  return table;
}

void WaypointMover::set_path(std::vector<engine::Vec3> points) {
  path_ = WaypointPath(std::move(points));
  if (!running()) return;
  if (path_.drivable()) {
    rejoin();
  } else {
    // Nothing left to follow: the run ends where the car is.
    report_no_path();
    state_ = State::Stopped;
  }
}

void WaypointMover::report_no_path() const {
  engine().log().info("WaypointMover on " + (game_object() ? game_object()->name() : std::string("?")) +
                      ": no path to drive");
}

void WaypointMover::start_run() {
  if (!path_.drivable()) {
    report_no_path();
    return;
  }
  state_ = State::Driving;
  laps_ = 0;
  rejoin(true);
}

void WaypointMover::pause() {
  paused_ = true;
  current_speed_ = 0.0f;
}

void WaypointMover::resume() {
  paused_ = false;
  if (state_ == State::Idle) start_run();
}

void WaypointMover::stop() {
  if (state_ == State::Driving) {
    state_ = State::Stopping;
  } else if (state_ == State::Idle) {
    state_ = State::Stopped;
  }
}

void WaypointMover::start() {
  if (play_on_start && state_ == State::Idle) start_run();
}

void WaypointMover::on_enable() {
  // While disabled the car may have been driven or put somewhere else, and it may be moving:
  // the player's car handed over at the tutorial's finish drives on at the speed it had.
  if (running()) rejoin_pending_ = true;
}

void WaypointMover::fixed_update() {
  if (!running() || transform() == nullptr) return;
  if (rejoin_pending_) {
    rejoin(true);
  } else if (moved_by_others()) {
    rejoin(false);
  }
  if (paused_) return;

  const float dt = engine().time().delta();
  const float target = state_ == State::Driving ? speed : 0.0f;
  const float rate = current_speed_ < target ? acceleration : deceleration;
  current_speed_ = rate > 0.0f ? engine::move_towards(current_speed_, target, rate * dt) : target;
  const float step = std::max(current_speed_, 0.0f) * dt;

  along_ += step;
  while (along_ >= path_.length()) {
    along_ -= path_.length();
    ++laps_;
  }
  // Merging onto the path goes with the distance driven: a car at rest does not slide sideways.
  off_path_ *= merge_distance > 0.0f ? std::exp(-step / merge_distance) : 0.0f;

  const engine::Vec3 position = path_.point_at(along_) + off_path_;
  const engine::Vec3 aim = path_.point_at(along_ + std::max(look_ahead, 0.1f)) - position;
  engine::Quat rotation = transform()->rotation();
  if (aim.sqr_length() > 1e-6f) {
    // The turn rate holds at cruising speed; slower cars turn less, a halted one not at all.
    const float share = closing_share(turn_rate, dt * (step > 0.0f ? current_speed_ / std::max(speed, 1.0f) : 0.0f));
    rotation = engine::slerp(rotation, engine::Quat::look_rotation(aim), share);
  }
  if (state_ == State::Stopping && current_speed_ <= 0.0f) state_ = State::Stopped;
  apply_pose(position, rotation);
}

void WaypointMover::rejoin(bool keep_speed) {
  rejoin_pending_ = false;
  const engine::Transform& place = *transform();
  along_ = path_.nearest_distance(place.position(), place.forward()).value_or(0.0f);
  off_path_ = place.position() - path_.point_at(along_);
  current_speed_ = 0.0f;
  if (keep_speed) {
    // A body that was driving on its own goes on at its speed along the path (never backwards,
    // never faster than the mover's own speed).
    const engine::Rigidbody* body = game_object()->get_component<engine::Rigidbody>();
    if (body != nullptr && body->simulated() && !body->is_kinematic()) {
      current_speed_ = engine::clamp(dot(body->velocity(), path_.direction_at(along_)), 0.0f, std::max(speed, 0.0f));
    }
  }
  last_position_ = place.position();
  last_rotation_ = place.rotation();
}

bool WaypointMover::moved_by_others() const {
  const engine::Transform& place = *transform();
  return engine::distance(place.position(), last_position_) > kMovedDistance ||
         engine::angle(place.rotation(), last_rotation_) > kMovedAngle;
}

void WaypointMover::apply_pose(engine::Vec3 position, engine::Quat rotation) {
  engine::Rigidbody* body = game_object()->get_component<engine::Rigidbody>();
  if (body != nullptr && body->simulated()) {
    // The mover owns the car's placement: forces (the vehicle's, gravity) must not fight it.
    if (!body->is_kinematic()) body->set_kinematic(true);
    // Moved over the step with the velocity that takes, so that it pushes what is in its way
    // and the step's triggers see it pass; the physics step puts the transform there.
    body->move_position(position);
    body->move_rotation(rotation);
  } else {
    transform()->set_position_and_rotation(position, rotation);
  }
  last_position_ = position;
  last_rotation_ = rotation;
}

}  // namespace kit
