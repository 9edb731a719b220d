#include "kit/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics_body.h"
#include "engine/widgets.h"
#include "kit/vehicle_controller.h"

namespace kit {

namespace {

using engine::Vec3;

// A car moved further than this between two updates has been put somewhere else (a respawn).
constexpr float kMovedAway = 10.0f;
// Further than this from the stretch of path near its last place, the car looks over the whole path.
constexpr float kLost = 40.0f;
// Below this speed in m/s with the gas held, the car counts as standing.
constexpr float kStanding = 1.0f;

Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }

// The signed angle from `from` to `to` about the up axis, in degrees (positive: clockwise seen
// from above, to the right).
float yaw_between(Vec3 from, Vec3 to) {
  from = flat(from);
  to = flat(to);
  if (from.sqr_length() < 1e-8f || to.sqr_length() < 1e-8f) return 0;
  const float sine = engine::cross(from, to).y;
  const float cosine = engine::dot(from, to);
  return std::atan2(sine, cosine) * engine::kRadToDeg;
}

}  // namespace

void Autopilot::locate(Vec3 car, Vec3 forward, bool anywhere) {
  const size_t n = path.size();
  car = flat(car);
  float best_cost = std::numeric_limits<float>::max();
  float best_distance = best_cost;
  Place best = place_;
  auto consider = [&](size_t i, bool mind_heading) {
    const Vec3 a = flat(path[i]);
    const Vec3 b = flat(path[(i + 1) % n]);
    const Vec3 along = b - a;
    const float length2 = along.sqr_length();
    const float t = length2 > 1e-8f ? engine::clamp01(engine::dot(car - a, along) / length2) : 0.0f;
    const float d = engine::distance(car, a + along * t);
    // Put back onto the track, the car faces its driving direction: a stretch that runs the
    // other way beside it is not where it is.
    const float cost = d + (mind_heading && engine::dot(along, flat(forward)) < 0.0f ? 2.0f * kLost : 0.0f);
    if (cost < best_cost) {
      best_cost = cost;
      best_distance = d;
      best = {i, t};
    }
  };
  if (!anywhere) {
    // The car moves on a little each update: the segments around the last place are enough,
    // and a search there keeps a nearby stretch of the track from pulling the car across.
    for (int k = -2; k <= 6; ++k) {
      consider((place_.segment + n + static_cast<size_t>(k + static_cast<int>(n))) % n, false);
    }
    if (best_distance <= kLost) {
      place_ = best;
      return;
    }
    best_cost = std::numeric_limits<float>::max();
  }
  for (size_t i = 0; i < n; ++i) consider(i, true);
  place_ = best;
}

Vec3 Autopilot::ahead(float metres) const {
  const size_t n = path.size();
  size_t i = place_.segment;
  float left = metres + place_.fraction * engine::distance(path[i], path[(i + 1) % n]);
  for (size_t steps = 0; steps < n; ++steps) {
    const size_t next = (i + 1) % n;
    const float segment = engine::distance(path[i], path[next]);
    if (segment >= left) return path[i] + (path[next] - path[i]) * (left / std::max(segment, 1e-6f));
    left -= segment;
    i = next;
  }
  return path[place_.segment];
}

float Autopilot::steering_for(const VehicleController* vehicle, float speed, float aim_angle, float distance) const {
  // A point behind the car's shoulder: full lock towards it.
  if (std::fabs(aim_angle) > 90.0f) return aim_angle > 0 ? 1.0f : -1.0f;
  if (vehicle == nullptr) return engine::clamp(aim_angle / 30.0f, -1.0f, 1.0f);
  // The circle through the car, tangent to its heading, that passes through the aim point has
  // curvature 2 sin(angle) / distance; the car follows it at a yaw rate of speed * curvature.
  const float curvature = 2.0f * std::sin(aim_angle * engine::kDegToRad) / std::max(distance, 1.0f);
  const float pace =
      vehicle->full_turn_speed > 0.0f ? engine::clamp01(std::fabs(speed) / vehicle->full_turn_speed) : 1.0f;
  const float capacity = vehicle->turn_rate * pace;  // degrees per second at full lock
  if (!(capacity > 1e-3f)) return std::fabs(aim_angle) > 5.0f ? (aim_angle > 0 ? 1.0f : -1.0f) : 0.0f;
  const float yaw_rate = std::fabs(speed) * curvature * engine::kRadToDeg;
  return engine::clamp(yaw_rate / capacity, -1.0f, 1.0f);
}

void Autopilot::update() {
  engine::GameObject* car = game_object();
  if (car == nullptr || path.size() < 2) return;
  const Vec3 position = car->transform().position();
  const Vec3 forward = car->transform().forward();
  const bool moved_away = located_ && engine::distance(flat(position), flat(last_position_)) > kMovedAway;
  locate(position, forward, !located_ || moved_away);
  located_ = true;
  last_position_ = position;

  const auto* vehicle = car->get_component<VehicleController>();
  const float speed = vehicle != nullptr ? vehicle->forward_speed() : 0.0f;
  const float reach = std::max(look_ahead, look_ahead_time * std::fabs(speed));
  const Vec3 aim = ahead(reach);
  heading_error_ = yaw_between(forward, aim - position);
  wanted_ = steering_for(vehicle, speed, heading_error_, engine::distance(flat(aim), flat(position)));

  // The buttons give full lock or none; the vehicle's steering amount follows them at its
  // steering speed. Inside a band of the tolerance around the wanted amount it keeps to what it
  // does; below the band it steers more to the right, above it more to the left. Letting go
  // brings the amount back towards straight as fast as the other button would, so it lets go
  // rather than counter-steers while the amount only has to come back towards straight.
  const float amount = vehicle != nullptr ? vehicle->steering_amount() : static_cast<float>(steering_);
  const float half = 0.5f * steering_tolerance;
  if (amount < wanted_ - half) {
    steering_ = amount < 0.0f && wanted_ <= 0.0f ? 0 : 1;
  } else if (amount > wanted_ + half) {
    steering_ = amount > 0.0f && wanted_ >= 0.0f ? 0 : -1;
  }

  const bool under_cap = vehicle == nullptr || speed < speed_cap * vehicle->maximum_velocity;
  const float bend = std::fabs(yaw_between(forward, ahead(std::max(40.0f, 1.5f * std::fabs(speed))) - position));
  const bool boost = std::fabs(wanted_) < 0.15f && bend < 8.0f && under_cap && speed_cap >= 1.0f;

  // Every button let go of before any is pressed: a steering button's release sets the steering
  // straight, so letting go of left after pressing right in the same frame would cancel the
  // right turn, as a player's lifted finger would.
  for (const bool press : {false, true}) {
    auto want = [&](const engine::Handle<engine::Button>& button, bool held) {
      if (held == press) set_held(button, held);
    };
    want(right, steering_ == 1);
    want(left, steering_ == -1);
    want(gas, under_cap);
    for (const auto& button : nitro) want(button, boost);
  }
  watch_for_stuck(speed, under_cap);
}

void Autopilot::watch_for_stuck(float speed, bool gas_held) {
  const engine::Rigidbody* body = game_object()->get_component<engine::Rigidbody>();
  // A car held still by the race (the start, the finish) is not stuck.
  if (!gas_held || body == nullptr || body->is_kinematic() || std::fabs(speed) > kStanding) {
    stood_for_ = 0.0f;
    return;
  }
  stood_for_ += engine().time().delta();
  if (stood_for_ < stuck_time) return;
  stood_for_ = 0.0f;
  auto* input = engine().system<engine::Input>();
  if (engine::Button* button = respawn.get(); button != nullptr && input != nullptr) {
    input->press(*button);
    ++respawns_;
  }
}

void Autopilot::set_held(const engine::Handle<engine::Button>& handle, bool held) {
  engine::Button* button = handle.get();
  auto* input = engine().system<engine::Input>();
  if (button == nullptr || input == nullptr) return;
  std::erase_if(held_, [](const engine::Handle<engine::Button>& b) { return !b; });
  const auto it = std::find_if(held_.begin(), held_.end(), [&](const auto& b) { return b.get() == button; });
  const bool holding = it != held_.end();
  if (held && !holding) {
    input->hold(*button);
    held_.emplace_back(button);
  } else if (held && !button->pressed()) {
    // The input let go of it while it was hidden or disabled (a pause): it takes hold again.
    input->hold(*button);
  } else if (!held && holding) {
    input->release(*button);
    held_.erase(it);
  }
}

void Autopilot::on_disable() {
  // Lets go of everything, as a player taking their hands off would.
  auto* input = engine().system<engine::Input>();
  if (input != nullptr) {
    for (const auto& button : held_) {
      if (button) input->release(*button);
    }
  }
  held_.clear();
  steering_ = 0;
  stood_for_ = 0.0f;
}

}  // namespace kit
