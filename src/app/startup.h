#pragma once
// What every run of the game sets up before its first frame, windowed or headless: where the
// game's data is, where its log goes, and the runtime made from the command line.

#include <optional>
#include <string>

#include "ads/headless_ads_host.h"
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

// How the advertising stand-in answers in this run: --ads, else $VORTELO_ADS, else cards in the
// window (`window`) and an answer at once without one. A $VORTELO_ADS the game does not know
// is one line on the terminal and the default.
AdsAnswer ads_setting(const Options& options, bool window);
// Whether the run chose how the advertising host answers (--ads or $VORTELO_ADS), rather than
// taking the default.
bool ads_asked(const Options& options);

// What the run sets once the runtime is made: the language (--language, else the stored
// choice) and the advertising switch request when a switch server is configured.
void apply_run_settings(engine::Engine& engine, const Options& options);

// The advertising switch server of this run: --switch-server, else $VORTELO_SWITCH_SERVER, else
// "switch_server" in settings.json in the data folder; none: nullopt (no request is made). A
// setting that is there but unusable is nullopt with one line in `error`.
std::optional<std::string> switch_server(const Options& options, std::string& error);

}  // namespace vortelo::app
