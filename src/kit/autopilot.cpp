#include "kit/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/widgets.h"
#include "kit/vehicle_controller.h"

namespace kit {

namespace {

// The signed angle from `from` to `to` about the up axis, in degrees (positive: clockwise seen
// from above, to the right).
float yaw_between(engine::Vec3 from, engine::Vec3 to) {
  from.y = 0;
  to.y = 0;
  if (from.sqr_length() < 1e-8f || to.sqr_length() < 1e-8f) return 0;
  const float sine = engine::cross(from, to).y;
  const float cosine = engine::dot(from, to);
  return std::atan2(sine, cosine) * engine::kRadToDeg;
}

}  // namespace

engine::Vec3 Autopilot::ahead(engine::Vec3 car, float metres) {
  const size_t n = path.size();
  // The nearest point moves on a little each frame: a search around the last one is enough,
  // and keeps a crossing of the track from pulling the car onto another stretch.
  const size_t window = std::min<size_t>(n, 24);
  size_t best = nearest_;
  float best_distance = engine::distance(path[nearest_ % n], car);
  for (size_t k = 1; k < window; ++k) {
    const size_t i = (nearest_ + k) % n;
    const float d = engine::distance(path[i], car);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  if (best_distance > 60.0f) {  // far off its line (just put back): look everywhere
    for (size_t i = 0; i < n; ++i) {
      const float d = engine::distance(path[i], car);
      if (d < best_distance) {
        best = i;
        best_distance = d;
      }
    }
  }
  nearest_ = best;
  float left = metres;
  size_t i = best;
  for (size_t steps = 0; steps < n; ++steps) {
    const size_t next = (i + 1) % n;
    const float segment = engine::distance(path[i], path[next]);
    if (segment >= left) return path[i] + (path[next] - path[i]) * (left / std::max(segment, 1e-6f));
    left -= segment;
    i = next;
  }
  return path[best];
}

void Autopilot::update() {
  engine::GameObject* car = game_object();
  if (car == nullptr || path.size() < 2) return;
  const engine::Vec3 position = car->transform().position();
  const engine::Vec3 forward = car->transform().forward();
  heading_error_ = yaw_between(forward, ahead(position, look_ahead) - position);
  const float bend = std::fabs(yaw_between(forward, ahead(position, 3.5f * look_ahead) - position));

  const auto* vehicle = car->get_component<VehicleController>();
  const bool under_cap = vehicle == nullptr || vehicle->forward_speed() < speed_cap * vehicle->maximum_velocity;
  const bool straight = std::fabs(heading_error_) < deadband && bend < 8.0f;
  const bool boost = straight && under_cap && speed_cap >= 1.0f;

  // Every button let go of before any is pressed: a steering button's release sets the steering
  // straight, so letting go of left after pressing right in the same frame would cancel the
  // right turn, as a player's lifted finger would.
  for (const bool press : {false, true}) {
    auto want = [&](const engine::Handle<engine::Button>& button, bool held) {
      if (held == press) set_held(button, held);
    };
    want(right, heading_error_ > deadband);
    want(left, heading_error_ < -deadband);
    want(gas, under_cap);
    for (const auto& button : nitro) want(button, boost);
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
}

}  // namespace kit
