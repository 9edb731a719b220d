/*
 * Picks folders by trying candidates from most to least explicit and returning the first usable
 * one. Environment reads go through an EnvLookup, with process_env as the real one, so the choice
 * depends on the arguments alone when a table is passed. Nothing here creates a folder, and only
 * the asset search looks at the disk.
 */
#include "engine/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// The process environment; HOME falls back to the account's home folder when unset, as on a
// service started without a login shell.
std::optional<std::string> process_env(const char* name) {
  if (const char* value = std::getenv(name); value && *value) return std::string(value);
  if (std::string_view(name) == "HOME") {
    // sysconf gives -1 when the system states no limit, so a fixed size stands in.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir) {
      // pw_dir points into buffer, so it is copied out before buffer goes away.
      return std::string(found->pw_dir);
    }
  }
  return std::nullopt;
}

// Needed because a caller's own EnvLookup may return an empty string, which process_env already
// filters out.
std::optional<std::string> non_empty(std::optional<std::string> value) {
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

std::filesystem::path resolve_data_dir(const std::optional<std::string>& cli_dir) {
  return resolve_data_dir(cli_dir, process_env);
}

std::filesystem::path resolve_data_dir(const std::optional<std::string>& cli_dir, const EnvLookup& env) {
  if (cli_dir && !cli_dir->empty()) return *cli_dir;
  if (auto dir = non_empty(env("VORTELO_DATA_DIR"))) return *dir;
  // A relative value falls through to HOME.
  if (auto xdg = non_empty(env("XDG_DATA_HOME")); xdg && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg) / "vortelo";
  }
  if (auto home = non_empty(env("HOME"))) return std::filesystem::path(*home) / ".local" / "share" / "vortelo";
  return "vortelo-data";
}

std::filesystem::path resolve_state_dir() { return resolve_state_dir(process_env); }

std::filesystem::path resolve_state_dir(const EnvLookup& env) {
  if (auto xdg = non_empty(env("XDG_STATE_HOME")); xdg && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg) / "vortelo";
  }
  if (auto home = non_empty(env("HOME"))) return std::filesystem::path(*home) / ".local" / "state" / "vortelo";
  return "vortelo-state";
}

AssetDirChoice resolve_asset_dir(const std::optional<std::string>& cli_dir, const EnvLookup& env,
                                 const std::filesystem::path& binary, const std::filesystem::path& source_dir,
                                 const std::filesystem::path& marker) {
  // A given folder is returned without looking for the marker; `given` lets the caller tell.
  if (cli_dir && !cli_dir->empty()) return {*cli_dir, true};
  if (auto dir = non_empty(env("VORTELO_ASSET_DIR"))) return {*dir, true};
  std::error_code ec;
  if (!binary.empty()) {
    // For /opt/bin/vortelo this is /opt/bin/../share/vortelo, returned as /opt/share/vortelo.
    const std::filesystem::path installed = binary.parent_path() / ".." / "share" / "vortelo";
    // With ec, a failed lookup counts as not found instead of throwing.
    if (std::filesystem::is_regular_file(installed / marker, ec)) return {installed.lexically_normal(), false};
  }
  return {source_dir, false};
}

std::filesystem::path running_binary() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An empty path makes resolve_asset_dir skip the installed folder.
  return ec ? std::filesystem::path() : self;
}

}  // namespace engine
