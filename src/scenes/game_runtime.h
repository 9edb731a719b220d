#pragma once
// The game, assembled once: the engine with its preference store, the physics world, the input
// state and the tweens, at the game's frame rate, with every scene recipe registered. The
// desktop game, the headless runner, the tests and the benchmarks all start from here, so a new
// scene or engine system is added in one place. The window, the renderer and the sound are the
// desktop's own and attach to the runtime's engine from src/app.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "ads/ads_host.h"
#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/panels.h"
#include "engine/physics_world.h"
#include "engine/tweens.h"
#include "progress/race_recordings.h"

namespace vortelo {

struct RuntimeOptions {
  uint64_t seed = 0;                                     // seed of the random source
  std::optional<std::filesystem::path> progress_file{};  // the saved progress; none: an in-memory store (tests)
  // Where the race recordings are kept (the data folder's "replays"); none: nothing is kept.
  std::optional<std::filesystem::path> recordings_dir{};
  bool threaded_loads = false;                           // background scene loads prepare on a worker thread
  // Where the engine log's lines go. Empty: the log keeps them in memory, where tests read them.
  engine::Log::Sink log_sink{};
  // The native advertising library's host; none: the headless host, answering every video and
  // interstitial at once.
  std::shared_ptr<AdsHost> ads_host{};
};

// Registers the recipe of every scene of the game with `engine`'s scene manager, here and
// nowhere else: the boot scene, "Menu" and the race "after".
void register_game_scenes(engine::Engine& engine);

class GameRuntime {
 public:
  explicit GameRuntime(RuntimeOptions options = {});
  ~GameRuntime();
  GameRuntime(const GameRuntime&) = delete;
  GameRuntime& operator=(const GameRuntime&) = delete;

  engine::Engine& engine() { return engine_; }
  engine::PhysicsWorld& physics() { return physics_; }
  engine::Input& input() { return input_; }
  engine::Tweens& tweens() { return tweens_; }
  engine::PanelStack& panels() { return panels_; }
  engine::Controls& controls() { return controls_; }
  RaceRecordings& recordings() { return recordings_; }

 private:
  engine::Engine engine_;         // scenes, time, store, log; first made, last gone
  engine::PhysicsWorld physics_;  // rigid bodies, triggers and contacts of the race
  engine::Input input_;           // touches, keys and button clicks, fed by the window or a script
  engine::Tweens tweens_;         // the interface's entrances and fades
  engine::PanelStack panels_;     // which panel is on top: modal panels take every input while up
  engine::Controls controls_;     // the player's keys and rumble, shown and changed in settings
  RaceRecordings recordings_;     // the races kept to be watched again, and the best runs' ghosts
};

}  // namespace vortelo
