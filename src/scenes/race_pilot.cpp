#include "scenes/race_pilot.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/widgets.h"
#include "kit/autopilot.h"
#include "kit/waypoint_mover.h"
#include "race/gameplay_manager.h"
#include "scenes/tutorial_pilot.h"

namespace vortelo {

namespace {

// The controls are hidden during the intro; the autopilot may be put on before they show.
engine::Button* button_named(engine::Engine& engine, const char* name) {
  engine::GameObject* object = engine.find_including_hidden(name);
  return object ? object->get_component<engine::Button>() : nullptr;
}

}  // namespace

bool engage_autopilot(engine::Engine& engine, float speed_cap) {
  engine::GameObject* car = engine.find_with_tag("Player");
  if (car == nullptr) {
    engine.log().warning("autopilot: there is no player car to drive");
    return false;
  }
  if (auto* pilot = car->get_component<kit::Autopilot>()) {
    pilot->speed_cap = speed_cap;
    auto* reader = car->get_component<TutorialPilot>();
    if (reader != nullptr) reader->set_enabled(true);
    // While a hint is being read the reader gives the controls back itself.
    if (reader == nullptr || !reader->holds_controls()) pilot->set_enabled(true);
    return true;
  }
  // On the tutorial level the hints are answered as a player would; the reader is made first,
  // so it updates before the autopilot and takes its hands off in the frame a hint comes up.
  const gameplayManager* race = gameplayManager::instance.get();
  TutorialPilot* reader = race != nullptr && race->tutorial ? &car->add_component<TutorialPilot>() : nullptr;
  auto& pilot = car->add_component<kit::Autopilot>();
  if (reader != nullptr) reader->autopilot = &pilot;
  if (const auto* mover = car->get_component<kit::WaypointMover>()) pilot.path = mover->path().points();
  pilot.speed_cap = speed_cap;
  pilot.left = button_named(engine, "arrowLeft");
  pilot.right = button_named(engine, "arrowRight");
  pilot.gas = button_named(engine, "Gas");
  pilot.respawn = button_named(engine, "respawnBtn");
  for (const char* nitro : {"NOS", "NOS1"}) {
    if (engine::Button* b = button_named(engine, nitro)) pilot.nitro.emplace_back(b);
  }
  if (!pilot.left || !pilot.right) engine.log().warning("autopilot: the steering buttons are missing; it cannot steer");
  return true;
}

void disengage_autopilot(engine::Engine& engine) {
  for (engine::Behaviour* behaviour : engine.behaviours()) {
    if (auto* pilot = dynamic_cast<kit::Autopilot*>(behaviour)) pilot->set_enabled(false);
    if (auto* reader = dynamic_cast<TutorialPilot*>(behaviour)) reader->set_enabled(false);
  }
}

}  // namespace vortelo
