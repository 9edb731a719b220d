#pragma once
// Where the game keeps the player's files (the progress store) on a desktop.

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

}  // namespace engine
