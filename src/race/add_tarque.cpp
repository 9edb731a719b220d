#include "race/add_tarque.h"

#include "engine/game_object.h"

namespace vortelo {

void AddTarque::on_trigger_enter(engine::GameObject& other) {
  if (!other.compare_tag("HardleCar") || game_object() == nullptr) return;
  // Entering pushes the zone's own body, as the zone was laid out to do.
  if (auto* body = game_object()->get_component<engine::Rigidbody>()) body->add_relative_torque(torque, forcemode);
}

void AddTarque::on_trigger_exit(engine::GameObject& other) {
  if (!other.compare_tag("HardleCar")) return;
  if (auto* body = other.get_component<engine::Rigidbody>()) body->add_relative_torque(torque, forcemode);
}

}  // namespace vortelo
