#pragma once
// The on-screen gas pedal (the control named "Gas"): a hold button whose pressed flag the
// vehicle reads as its throttle, with an amount that goes up and down smoothly, so that
// touching the pedal does not jerk the car.

#include <string_view>

#include "kit/hold_button.h"

namespace kit {

class PedalButton : public HoldButton {
 public:
  float press_rate = 4.0f;    // amount gained per second of game time while held
  float release_rate = 6.0f;  // amount lost per second of game time while not held

  PedalButton() { key = engine::Key::Gas; }

  std::string_view type_name() const override { return "PedalButton"; }

  // How far the pedal is down, 0..1; brought up to this frame first, like pressed().
  float amount();

 protected:
  void advance(float seconds, bool was_pressed) override;

 private:
  float amount_ = 0.0f;  // 0 up, 1 fully down
};

}  // namespace kit
