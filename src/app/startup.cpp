#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/data_dir.h"
#include "scenes/level_data.h"

namespace vortelo::app {

namespace {

// A file every data folder holds: the first level.
const std::filesystem::path kDataMarker = std::filesystem::path("levels") / "level01.json";

std::filesystem::path log_file(const Options& options) {
  if (options.log_file) return *options.log_file;
  return engine::resolve_state_dir() / engine::kLogFileName;
}

}  // namespace

bool choose_asset_dir(const Options& options, std::string& error) {
  const engine::AssetDirChoice choice = engine::resolve_asset_dir(
      options.asset_dir,
      [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
      },
      engine::running_binary(), VORTELO_ASSET_DIR, kDataMarker);
  std::error_code ec;
  if (choice.given && !std::filesystem::is_regular_file(choice.dir / kDataMarker, ec)) {
    error = "the game's data folder " + choice.dir.string() + " (from " +
            (options.asset_dir ? "--asset-dir" : "$VORTELO_ASSET_DIR") + ") has no " + kDataMarker.string();
    return false;
  }
  set_asset_dir(choice.dir);
  return true;
}

RuntimeOptions runtime_options(const Options& options) {
  std::string error;
  engine::Log::Sink sink = engine::file_and_terminal_sink(
      log_file(options), options.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning, error);
  if (!error.empty()) {
    std::fprintf(stderr, "vortelo: %s; the log goes to the terminal only%s\n", error.c_str(),
                 options.verbose ? "" : ", its warnings and errors");
  }
  return {.seed = options.seed,
          .progress_file = engine::progress_file(engine::resolve_data_dir(options.data_dir)),
          .threaded_loads = false,
          .log_sink = std::move(sink)};
}

void log_startup(engine::Engine& engine, const Options& options) {
  engine.log().info("game data: " + asset_dir().string());
  engine.log().info("log file: " + log_file(options).string());
}

}  // namespace vortelo::app
