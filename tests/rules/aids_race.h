#pragma once
// The race scene "after" of a real level with the driving aids, run as the game runs it, for
// the driving aids', the tutorial's and the scene behaviours' tests.

#include <cmath>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics_world.h"
#include "engine/scene.h"
#include "engine/tweens.h"
#include "engine/widgets.h"
#include "kit/vehicle_controller.h"
#include "race/gameplay_manager.h"
#include "rules/car_behaviour.h"
#include "rules/game_play_controller.h"
#include "scenes/race_scene.h"
#include "support/race_game.h"

namespace test {

// The race scene with the accessors the driving aids' tests use.
struct AidsRace : RaceGame {
  using RaceGame::RaceGame;

  // Runs until the countdown has released the cars (the HUD shows).
  void until_racing() {
    frames(1);
    while (!race().HUD->active_self() && now() < 20) frames(1);
  }

  vortelo::gameplayManager& race() const { return *vortelo::gameplayManager::instance; }
  vortelo::GamePlayController& controls() const { return *vortelo::GamePlayController::instance; }
  vortelo::CarBehaviour& car() const { return *vortelo::CarBehaviour::instance; }
  kit::VehicleController& vehicle() const { return *player().get_component<kit::VehicleController>(); }
  engine::GameObject& object(std::string_view name) const { return *engine.find(name); }
  float yaw() const { return player().transform().euler_angles().y; }
};

}  // namespace test
