#pragma once
// The steering buttons' state and the nitro. The four steering handlers only record which
// button is held; the vehicle behaviour steers the car from that value. The nitro is a tank
// that empties while a nitro button is held, pushes the car along its own forward axis, and
// fills again only while the car drifts.

#include <string_view>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class Image;
}

namespace vortelo {

class GamePlayController : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "GamePlayController"; }
  const engine::Fields& fields() const override;
  const engine::Operations& operations() const override;

  // The one controller of the race scene, set on its first frame; empty once the scene is gone.
  static engine::Handle<GamePlayController> instance;

  // The tank boosts only while it holds more than this.
  static constexpr float kBoostReserve = 5.0f;
  // A full tank; the drift refill stops once it is reached.
  static constexpr float kFullTank = 100.0f;
  // The push of the nitro along the car's forward axis, below level 7 and from level 7 on.
  static constexpr float kBoostForce = 1670.0f;
  static constexpr float kStrongBoostForce = 3270.0f;
  static constexpr int kStrongBoostLevel = 7;

  float NoS = kFullTank;            // nitro in the tank; the scene may give another start value
  int i = 0;                        // 1 while the nitro sound plays for the current boost
  float NoSConsumption = 25.0f;     // rate factor of use and refill
  float NoSRegenerateTime = 10.0f;  // grows while no boost happens; every boost frame resets it
  float mobileSteering = 0.0f;      // -1 left button held, +1 right button held, 0 none

  // The steering buttons' press and release handlers. The button pressed last steers; letting
  // go of one button gives the steering to the other if it is still held (a thumb rolled from
  // one arrow to the other keeps steering), else straightens.
  void steeringleftdown();
  void steeringleftup();
  void steeringrightdown();
  void steeringrightup();
  // One frame of the nitro: boost while a nitro button is held, else drift refill.
  void NOS();

 protected:
  void start() override;
  void update() override;

 private:
  // Either nitro button of the race controller held this frame.
  bool nitro_held() const;
  // The tank's two bars: the one tagged "boostReduce" and the one named "NOSREDUCE".
  engine::Image* boost_bar() const;
  engine::Image* tank_bar() const;

  bool left_held_ = false;   // the left steering button is down
  bool right_held_ = false;  // the right steering button is down
};

}  // namespace vortelo
