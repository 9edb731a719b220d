#pragma once
// A torque zone: turns bodies tagged "HardleCar" that drive into or out of it.

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/physics_body.h"

namespace vortelo {

class AddTarque : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "AddTarque"; }

  engine::Vec3 torque;                                     // in the receiving body's own axes
  engine::ForceMode forcemode = engine::ForceMode::Force;  // how it is applied

  void on_trigger_enter(engine::GameObject& other) override;
  void on_trigger_exit(engine::GameObject& other) override;
};

}  // namespace vortelo
