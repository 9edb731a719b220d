#include "scenes/game_runtime.h"

#include <utility>

#include "ads/ads_manager.h"
#include "engine/pref_store.h"
#include "menu/ads_rewards_connection.h"
#include "progress/game.h"
#include "progress/keys.h"
#include "scenes/boot_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/race_replay.h"
#include "scenes/race_scene.h"
#include "scenes/save_notice.h"
#include "services/settings.h"

namespace vortelo {

void register_game_scenes(engine::Engine& engine) {
  // The boot scene, the first scene the game loads; it loads "Menu" by name.
  register_boot_scene(engine);
  // "Menu": the main menu, the level map and the garage; it loads "after" by name.
  register_menu_scene(engine);
  // The race scene "after", loaded by the menu, Retry and the next level; it goes home to "Menu".
  register_race_scene(engine);
}

GameRuntime::GameRuntime(RuntimeOptions options)
    : engine_(engine::EngineOptions{.seed = options.seed, .threaded_loads = options.threaded_loads}),
      physics_(engine_),
      input_(engine_),
      tweens_(engine_),
      panels_(engine_),
      controls_(engine_),
      recordings_(options.recordings_dir) {
  engine_.add_system(recordings_);
  // The records' replay buttons watch a race again: the race scene plays it back.
  recordings_.watch = [](engine::Engine& engine, const std::filesystem::path& file) {
    std::string error = watch_replay(engine, file);
    if (error.empty()) {
      engine.time().set_time_scale(1.0f);
      engine.scenes().load(std::string(kRaceScene));
    }
    return error;
  };
  if (options.log_sink) {
    engine_.log().set_sink(std::move(options.log_sink));
  } else {
    engine_.log().capture();
  }
  if (options.progress_file) {
    engine_.set_prefs(engine::PrefStore::open(*options.progress_file, engine_.log()));
    // A store on disk that cannot save says so on the screen too, in every scene (a store kept in
    // memory on purpose, for tests and tools, needs no notice).
    add_save_notice(engine_);
  }
  engine_.time().set_target_frame_rate(kFrameRate);
  // Every scene is drawn as the player's graphics choice says, from the first one on.
  apply_graphics_choice(engine_, engine_.prefs().get_int(keys::myGraphics));
  register_game_scenes(engine_);
  // The advertising bridge and facade live for the whole run, before any scene asks for them.
  connect_ads_rewards();
  ensure_ads(engine_, std::move(options.ads_host));
}

GameRuntime::~GameRuntime() {
  // A replay under way gives the player's store back, to be closed as the game closes it.
  if (recordings_.player_store) engine_.exchange_prefs(std::move(recordings_.player_store));
  engine_.remove_system(recordings_);
}

}  // namespace vortelo
