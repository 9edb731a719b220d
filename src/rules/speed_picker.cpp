/*
 * Lowers the car's maximum velocity on entering one kind of zone and writes the remembered value
 * back on entering the other. The saved value and its flag are also listed in the field table.
 */
#include "rules/speed_picker.h"

#include "engine/engine.h"
#include "engine/format.h"
#include "engine/game_object.h"
#include "kit/vehicle_controller.h"

namespace vortelo {

const engine::Fields& speedPicker::fields() const {
  static const auto table = engine::Fields::of<speedPicker>({
      {"MaximumVelocityTemp", &speedPicker::MaximumVelocityTemp},
      {"i", &speedPicker::i},
  });
  return table;
}

void speedPicker::on_trigger_enter(engine::GameObject& other) {
  auto* car = game_object()->get_component<kit::VehicleController>();
  if (other.compare_tag("speedPicker")) {
    // A second zone before a restore keeps the first saved value.
    if (i == 0) {
      // The save must come before the cap below, or 31.2 itself would be remembered.
      if (car != nullptr) MaximumVelocityTemp = car->maximum_velocity;
      i = 1;
    }
    engine().log().info("downer speed is: " + engine::format_general(MaximumVelocityTemp));
    if (car != nullptr) car->maximum_velocity = kCappedVelocity;
  }
  if (other.compare_tag("speedDowner")) {
    // Clearing the flag lets the next capping zone save afresh.
    i = 0;
    engine().log().info("downer speeddddddd is: " + engine::format_general(MaximumVelocityTemp));
    if (car != nullptr) car->maximum_velocity = MaximumVelocityTemp;
  }
}

}  // namespace vortelo
