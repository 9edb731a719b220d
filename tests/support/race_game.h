#pragma once
// The real race scene "after" of one level, in the game's own runtime (physics, input, tweens,
// every scene registered), built from the level files and the interface layout as the game
// builds it. The level and car are chosen, and the car's values published, as the garage leaves
// them; the log keeps every line for the test to read.

#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics_world.h"
#include "engine/tweens.h"
#include "scenes/game_runtime.h"
#include "scenes/race_scene.h"
#include "scenes/race_start.h"

namespace test {

struct RaceGame {
  vortelo::GameRuntime runtime;                       // the game, with an in-memory store
  engine::Engine& engine = runtime.engine();          // its engine
  engine::PhysicsWorld& physics = runtime.physics();  // its physics world
  engine::Input& input = runtime.input();             // its input state, which tests feed
  engine::Tweens& tweens = runtime.tweens();          // its tweens

  explicit RaceGame(int level, int car = 0) {
    vortelo::choose_race(engine, level, car);
    engine.scenes().load_now(vortelo::kRaceScene);
  }
  // Runs `n` frames of 1/70 s.
  void frames(int n) {
    for (int k = 0; k < n; ++k) engine.frame(1.0 / 70);
  }
  // Runs `s` seconds of frames of 1/70 s.
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 70))); }
  double now() const { return engine.time().time(); }
  engine::GameObject& player() const { return *engine.find_with_tag("Player"); }
};

}  // namespace test
