#pragma once
// The real race scene "after" of one level, built from the level files and the interface
// layout as the game builds it, with the physics, input and tweens a race needs. The level and
// car are chosen, and the car's values published, as the garage leaves them.

#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics_world.h"
#include "engine/tweens.h"
#include "scenes/race_scene.h"
#include "scenes/race_start.h"

namespace test {

struct RaceGame {
  engine::Engine engine;
  engine::PhysicsWorld physics{engine};
  engine::Input input{engine};
  engine::Tweens tweens{engine};

  explicit RaceGame(int level, int car = 0) {
    engine.log().capture();
    vortelo::choose_race(engine, level, car);
    vortelo::register_race_scene(engine);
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
