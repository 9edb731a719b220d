#pragma once
// What every run of the game sets up before its first frame, windowed or headless: where the
// game's data is, where its log goes, and the runtime made from the command line.

#include <string>

#include "app/options.h"
#include "scenes/game_runtime.h"

namespace vortelo::app {

// Finds the game's data folder (see engine::resolve_asset_dir) and points the game at it. A
// folder named by --asset-dir or $VORTELO_ASSET_DIR that holds no game data is a mistake: returns
// false with one line in `error`.
bool choose_asset_dir(const Options& options, std::string& error);

// The runtime's options for this run: the seed, the player's progress file, and the log written
// to the log file (--log-file, else vortelo.log in the state folder) with only warnings and
// errors on the terminal, or every line with --verbose.
RuntimeOptions runtime_options(const Options& options);

// Writes the run's first log lines: where the data and the log are.
void log_startup(engine::Engine& engine, const Options& options);

}  // namespace vortelo::app
