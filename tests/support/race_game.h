#pragma once
// The real race scene "after" of one level, built from the level files and the interface
// layout as the game builds it, with the physics, input and tweens a race needs. The car's
// values are published as the garage would.

#include <memory>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics_world.h"
#include "engine/tweens.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "progress/keys.h"
#include "scenes/race_scene.h"

namespace test {

struct RaceGame {
  engine::Engine engine;
  engine::PhysicsWorld physics{engine};
  engine::Input input{engine};
  engine::Tweens tweens{engine};

  RaceGame(int level, int car) {
    engine.log().capture();
    vortelo::MenuManager::instance = std::make_shared<vortelo::MenuManager>();
    vortelo::MenuManager::instance->car_counter = car;
    vortelo::LevelSelection::instance = std::make_shared<vortelo::LevelSelection>();
    vortelo::LevelSelection::instance->currentLevel = level;
    auto& prefs = engine.prefs();
    prefs.set_float(vortelo::keys::velocityIs(car), 26);
    prefs.set_float(vortelo::keys::accelerationIs(car), 8);
    prefs.set_float(vortelo::keys::steeringSpeedIs(car), 3);
    vortelo::register_race_scene(engine);
    engine.scenes().load_now(vortelo::kRaceScene);
  }
  // Runs `n` frames of 1/70 s.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 70);
  }
  // Runs `s` seconds of frames of 1/70 s.
  void seconds(double s) { frames(static_cast<int>(s * 70 + 0.5)); }
  engine::GameObject& player() { return *engine.find_with_tag("Player"); }
};

}  // namespace test
