/*
 * Turns what happens to the player's car into rumbles. Each physics step compares the car's speed,
 * place and contact with the ground with the step before to find crashes and landings, while the
 * frame end watches the nitro's sound. Both report through `feel`, which drops a rumble in the
 * background, without a receiver, or when the player has turned rumble off.
 */
#include "app/rumble.h"

#include <algorithm>
#include <cmath>

#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/widgets.h"
#include "kit/vehicle_controller.h"
#include "race/gameplay_manager.h"

namespace vortelo::app {

void RumbleWatch::on_physics_step(engine::Engine& engine, float dt) {
  kit::VehicleController* car = car_.get();
  if (car == nullptr || !car->is_active_and_enabled()) {
    engine::GameObject* player = engine.find_with_tag("Player");
    car = player != nullptr ? player->get_component<kit::VehicleController>() : nullptr;
    car_ = car;
    // Without this, a new car would be compared with the old one's speed and place, and the
    // difference could pass for a crash.
    known_ = false;
    airborne_ = 0.0f;
    if (car == nullptr) return;
  }
  const engine::Transform* transform = car->transform();
  if (transform == nullptr) return;
  const engine::Vec3 place = transform->position();
  const float speed = car->forward_speed();
  float moved = 0.0f;
  if (known_) {
    moved = std::hypot(place.x - place_[0], place.y - place_[1], place.z - place_[2]);
    const float lost = std::fabs(speed_) - std::fabs(speed);
    // A jump in place means the car was moved, not stopped by a hit. Of the losses that count, one
    // of 10 gives strength 0.5, and one of 20 or more gives 1.
    if (lost >= kCrashSpeedLoss && moved < kRespawnJump) {
      const float strength = std::clamp(lost / 20.0f, 0.35f, 1.0f);
      feel(engine, {Rumble::Cause::Crash, strength, strength * 0.8f, 250});
    }
  }
  if (car->grounded()) {
    if (airborne_ >= kLandingAirtime) {
      // An airtime of 0.9 s gives 0.6.
      const float strength = std::clamp(airborne_ / 1.5f, 0.3f, 0.9f);
      feel(engine, {Rumble::Cause::Landing, strength, 0.2f, 160});
    }
    airborne_ = 0.0f;
  } else if (known_ && moved > 0.0f) {
    airborne_ += dt;
  } else {
    airborne_ = 0.0f;  // held in place off the ground (the car before the start) is no flight
  }
  known_ = true;
  speed_ = speed;
  place_[0] = place.x;
  place_[1] = place.y;
  place_[2] = place.z;
}

void RumbleWatch::on_frame_end(engine::Engine& engine) {
  gameplayManager* race = gameplayManager::instance.get();
  const engine::AudioSource* booster = race != nullptr ? race->booster.get() : nullptr;
  const bool nitro = booster != nullptr && booster->is_playing();
  // The nitro taken again within a moment (a held button's bursts) is felt once.
  const double now = engine.time().time();
  if (nitro && !nitro_ && (!nitro_felt_ || now - *nitro_felt_ >= kNitroSpacing)) {
    feel(engine, {Rumble::Cause::Nitro, 0.15f, 0.6f, 400});
    nitro_felt_ = now;
  }
  // Updated even when nothing was felt, so only a change from silent to playing can start a
  // rumble.
  nitro_ = nitro;
}

void RumbleWatch::feel(engine::Engine& engine, const Rumble& rumble) {
  if (engine.in_background() || !feel_) return;
  // Turned off in the settings (the panel's rumble switch, "rumble": false).
  if (const engine::Controls* controls = engine::Controls::of(engine); controls != nullptr && !controls->rumble())
    return;
  feel_(rumble);
}

}  // namespace vortelo::app
