#pragma once
// Speed zones on the player's car: a zone tagged "speedPicker" caps the car's maximum velocity
// at 31.2 m/s and remembers what it was; a zone tagged "speedDowner" gives that value back.

#include <string_view>

#include "engine/behaviour.h"

namespace vortelo {

class speedPicker : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "speedPicker"; }
  const engine::Fields& fields() const override;

  // The maximum velocity inside a capping zone.
  static constexpr float kCappedVelocity = 31.2f;

  float MaximumVelocityTemp = 0.0f;  // the maximum velocity before the first capping zone
  int i = 0;                         // 1 while a saved value is held

  void on_trigger_enter(engine::GameObject& other) override;
};

}  // namespace vortelo
