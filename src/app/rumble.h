#pragma once
// A controller's rumble for what the player's car goes through in a race: a crash (its speed
// gone at once, as against a wall or a car), a landing after a jump, and the nitro coming on.
// The watch reads the race as it runs (the player's car and the race's nitro sound) and hands
// each rumble to the host, which plays it on the game controllers plugged in (off with the
// settings panel's rumble switch, kept as "rumble": false in settings.json). Nothing is felt while the game is in the background. No
// window or controller here: the same race gives the same rumbles headless.

#include <functional>
#include <optional>

#include "engine/handle.h"
#include "engine/system.h"

namespace kit {
class VehicleController;
}

namespace vortelo::app {

struct Rumble {
  enum class Cause { Crash, Landing, Nitro };
  Cause cause = Cause::Crash;
  float low = 0.0f;       // the heavy motor, 0..1
  float high = 0.0f;      // the light motor, 0..1
  int milliseconds = 0;   // how long
};

class RumbleWatch : public engine::EngineSystem {
 public:
  // A crash: the car loses this much forward speed in one physics step...
  static constexpr float kCrashSpeedLoss = 6.0f;  // m/s
  // ...and a landing comes after this long in the air.
  static constexpr float kLandingAirtime = 0.3f;  // seconds
  // A jump of the car's place this long in one step is a respawn, not a crash.
  static constexpr float kRespawnJump = 4.0f;  // metres
  // The nitro is felt at most once in this long.
  static constexpr double kNitroSpacing = 1.5;  // seconds of game time

  explicit RumbleWatch(std::function<void(const Rumble&)> feel) : feel_(std::move(feel)) {}

  void on_physics_step(engine::Engine& engine, float dt) override;
  void on_frame_end(engine::Engine& engine) override;

 private:
  void feel(engine::Engine& engine, const Rumble& rumble);

  std::function<void(const Rumble&)> feel_;
  engine::Handle<kit::VehicleController> car_;  // the player's car being watched
  bool known_ = false;                          // speed_ and place_ are of the last step
  float speed_ = 0.0f;                          // its forward speed at the last step
  float place_[3] = {0, 0, 0};                  // and its place
  float airborne_ = 0.0f;                       // seconds since it left the ground
  bool nitro_ = false;                          // the nitro sound played at the last frame end
  std::optional<double> nitro_felt_;            // game time of the last nitro rumble
};

}  // namespace vortelo::app
