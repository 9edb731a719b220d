#pragma once
// Debug sliders for the demonstration drivers' speeds: four horizontal sliders from 0 to 10,
// 300 × 30 pixels, one each for the player and the three opponents' drivers.

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace vortelo {

class Player_move;

class Control : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "Control"; }

  engine::Handle<Player_move> player, ai_one, ai_two, ai_three;  // the drivers the sliders set

 protected:
  // The immediate interface draws after all per-frame work.
  void late_update() override;
};

}  // namespace vortelo
