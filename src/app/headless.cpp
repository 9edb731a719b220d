/*
 * Builds the game, logs the start, applies the run's settings and loads the controls, then does
 * the first of four jobs that was asked for: a scenario script, a replay, one whole race, or a
 * plain count of frames. Summaries go to stdout and errors to stderr. The exit code is 0 or 1,
 * except that a script's own code is passed on.
 */
#include "app/headless.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/kept_controls.h"
#include "app/scenario.h"
#include "app/startup.h"
#include "app/window_settings.h"
#include "engine/data_dir.h"
#include "engine/engine.h"
#include "engine/pref_store.h"
#include "progress/game.h"
#include "progress/keys.h"
#include "scenes/game_runtime.h"
#include "scenes/headless_race.h"
#include "scenes/race_replay.h"

namespace vortelo::app {

int run_headless(const Options& options) {
  GameRuntime game(runtime_options(options));
  engine::Engine& engine = game.engine();
  log_startup(engine, options);
  apply_run_settings(engine, options);
  // The player's keys and rumble, as the settings panel shows and changes them.
  const std::filesystem::path settings = settings_file(engine::resolve_data_dir(options.data_dir));
  load_controls(engine, game.controls(), settings);
  // Made after load_controls, so whatever loading changed already counts as written. Being
  // declared after `game`, it is destroyed first, while the engine it must leave still exists.
  KeptControls kept_controls(engine, settings);

  if (options.script) return run_scenario_file(engine, *options.script);

  if (options.replay) {
    const HeadlessRaceResult result = play_headless_replay(game, *options.replay);
    if (!result.error.empty()) {
      std::fprintf(stderr, "vortelo: the replay cannot be played: %s\n", printable(result.error).c_str());
      return 1;
    }
    std::fputs(summary(HeadlessRace{.level = result.level, .car = result.car, .autopilot = true}, result).c_str(),
               stdout);
    // A replay that timed out still prints its summary; only the exit code tells.
    return result.timed_out ? 1 : 0;
  }

  if (options.race) {
    const HeadlessRace race{.level = *options.race,
                            .car = options.car,
                            .autopilot = options.autopilot,
                            .autopilot_speed = options.autopilot_speed};
    const HeadlessRaceResult result = play_headless_race(game, race);
    if (!result.error.empty()) {
      std::fprintf(stderr, "vortelo: the race cannot start: %s\n", printable(result.error).c_str());
      return 1;
    }
    std::fputs(summary(race, result).c_str(), stdout);
    if (result.timed_out) {
      std::fprintf(stderr, "vortelo: the %s of level %d was not finished within %.0f s of game time\n",
                   result.tutorial ? "tutorial" : "race", race.level, result.time_limit);
      return 1;
    }
    return 0;
  }

  // 700 frames of 1/70 s are ten seconds of game time. A limit of 0 is a given value, so it runs
  // no frames instead of the default.
  const long frames = options.frame_limit().value_or(700);
  for (long i = 0; i < frames; ++i) engine.frame(kFrameSeconds);

  auto& prefs = engine.prefs();
  std::printf("vortelo headless: %ld frames, %.2f s of game time\n", frames, engine.time().time());
  std::printf("saved progress: %s\n", engine::progress_file(engine::resolve_data_dir(options.data_dir)).c_str());
  std::printf("cash %d, gems %d, levels %d\n", prefs.get_int(vortelo::keys::cash), prefs.get_int(vortelo::keys::gems),
              prefs.get_int(vortelo::keys::levels));
  return 0;
}

}  // namespace vortelo::app
