#pragma once
// Where the game keeps the player's files (the progress store) on a desktop, where it writes its
// log, and where it finds the data it ships with.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Name of the progress store inside the data folder.
inline constexpr std::string_view kProgressFileName = "progress.db";

// Reads an environment variable; nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The data folder, first found of: the --data-dir value, $VORTELO_DATA_DIR,
// $XDG_DATA_HOME/vortelo, $HOME/.local/share/vortelo. Empty values count as unset and a
// relative XDG_DATA_HOME is ignored, as the XDG rules ask. Without HOME, the home folder of the
// user's account is used, and without that a "vortelo-data" folder in the working folder.
std::filesystem::path resolve_data_dir(const std::optional<std::string>& cli_dir);
// The same, reading the environment through `env` (tests pass a table).
std::filesystem::path resolve_data_dir(const std::optional<std::string>& cli_dir, const EnvLookup& env);

// The progress store inside `data_dir`.
inline std::filesystem::path progress_file(const std::filesystem::path& data_dir) {
  return data_dir / kProgressFileName;
}

// Name of the log file inside the state folder.
inline constexpr std::string_view kLogFileName = "vortelo.log";

// The folder of the game's own state (its log): $XDG_STATE_HOME/vortelo (when absolute), else
// $HOME/.local/state/vortelo, else a "vortelo-state" folder in the working folder.
std::filesystem::path resolve_state_dir();
std::filesystem::path resolve_state_dir(const EnvLookup& env);

// Where the game's shipped data (levels, layouts, pictures, sounds) was looked for and found.
struct AssetDirChoice {
  std::filesystem::path dir;  // the folder chosen
  bool given = false;         // named by --asset-dir or $VORTELO_ASSET_DIR rather than found
};

// The game's data folder, first of: `cli_dir` (--asset-dir), $VORTELO_ASSET_DIR,
// ../share/vortelo from the folder of `binary` (an installed game: PREFIX/bin/vortelo finds
// PREFIX/share/vortelo), `source_dir` (the source tree's data folder of a developer build). A
// folder found rather than given counts only when it holds `marker` (a file every data folder
// has); when none does, `source_dir` is the answer.
AssetDirChoice resolve_asset_dir(const std::optional<std::string>& cli_dir, const EnvLookup& env,
                                 const std::filesystem::path& binary, const std::filesystem::path& source_dir,
                                 const std::filesystem::path& marker);

// The running program's own file (empty when the system does not say).
std::filesystem::path running_binary();

}  // namespace engine
