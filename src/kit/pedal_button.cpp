/*
 * Ramps the pedal's amount through the base class's once-per-frame sync.
 */
#include "kit/pedal_button.h"

#include "engine/math.h"

namespace kit {

float PedalButton::amount() {
  sync();
  return amount_;
}

void PedalButton::advance(float seconds, bool was_pressed) {
  if (!(seconds > 0.0f)) return;
  // At the default press_rate of 4, 0.1 seconds held adds 0.4.
  amount_ = was_pressed ? engine::move_towards(amount_, 1.0f, press_rate * seconds)
                        : engine::move_towards(amount_, 0.0f, release_rate * seconds);
}

}  // namespace kit
