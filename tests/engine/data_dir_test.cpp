/*
 * Checks how the game picks its data, state and asset folders from a command-line option,
 * environment variables and fallbacks. The resolvers receive the environment as a lookup function,
 * so the tests feed them small maps and leave the real environment alone. The data and state tests
 * only compare paths, while the asset test builds a folder tree on disk, because that choice
 * depends on whether a marker file exists.
 */
#include "engine/data_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>

namespace {

// One row for both the data and the state tests. The state test leaves cli unset, as
// resolve_state_dir takes no option.
struct DataDirCase {
  const char* name;
  std::optional<std::string> cli;
  std::map<std::string, std::string> env;
  std::filesystem::path expected;
};

TEST(DataDir, TakesTheFirstOfOptionEnvironmentXdgAndHome) {
  const std::map<std::string, std::string> all{
      {"VORTELO_DATA_DIR", "/override"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/ace"}};
  // The option and VORTELO_DATA_DIR are used as they stand, while the XDG and HOME bases get the
  // game's own subfolder added. With nothing set the result is a relative path, so it depends on
  // the working directory.
  const DataDirCase cases[] = {
      {"option wins", "/from/cli", all, "/from/cli"},
      {"then VORTELO_DATA_DIR", std::nullopt, all, "/override"},
      {"then XDG_DATA_HOME", std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/ace"}}, "/xdg/vortelo"},
      {"then HOME", std::nullopt, {{"HOME", "/home/ace"}}, "/home/ace/.local/share/vortelo"},
      {"empty values count as unset",
       "",
       {{"VORTELO_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
       "/h/.local/share/vortelo"},
      {"a relative XDG_DATA_HOME is ignored",
       std::nullopt,
       {{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}},
       "/h/.local/share/vortelo"},
      {"nothing at all", std::nullopt, {}, "vortelo-data"},
  };
  for (const auto& c : cases) {
    const auto env = [&c](const char* name) -> std::optional<std::string> {
      const auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(engine::resolve_data_dir(c.cli, env), c.expected) << c.name;
  }
}

TEST(DataDir, TheStoreFileLivesInTheDataFolder) {
  EXPECT_EQ(engine::progress_file("/data"), std::filesystem::path("/data/progress.db"));
}

engine::EnvLookup lookup(const std::map<std::string, std::string>& table) {
  // Captures the table by value, so the returned function stays usable after the caller's map is
  // gone.
  return [table](const char* name) -> std::optional<std::string> {
    const auto it = table.find(name);
    if (it == table.end()) return std::nullopt;
    return it->second;
  };
}

TEST(StateDir, TakesXdgStateHomeThenHome) {
  const DataDirCase cases[] = {
      {"XDG_STATE_HOME", std::nullopt, {{"XDG_STATE_HOME", "/st"}, {"HOME", "/h"}}, "/st/vortelo"},
      {"a relative XDG_STATE_HOME is ignored",
       std::nullopt,
       {{"XDG_STATE_HOME", "st"}, {"HOME", "/h"}},
       "/h/.local/state/vortelo"},
      {"empty counts as unset", std::nullopt, {{"XDG_STATE_HOME", ""}, {"HOME", "/h"}}, "/h/.local/state/vortelo"},
      {"nothing at all", std::nullopt, {}, "vortelo-state"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::resolve_state_dir(lookup(c.env)), c.expected) << c.name;
}

// An installed game's folders: PREFIX/bin/vortelo and PREFIX/share/vortelo holding the data.
TEST(AssetDir, TakesTheOptionThenTheEnvironmentThenTheInstalledFolderThenTheSourceTree) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that overlap from sharing a folder. The removal that follows
  // clears what an earlier run with the same id may have left.
  const fs::path prefix = fs::temp_directory_path() / ("vortelo-prefix-" + std::to_string(::getpid()));
  fs::remove_all(prefix);
  fs::create_directories(prefix / "share" / "vortelo" / "levels");
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "lonely" / "bin");
  // The temporary stream closes at the end of this statement, so the marker is on disk before the
  // first lookup.
  std::ofstream(prefix / "share" / "vortelo" / "levels" / "level01.json") << "{}";
  const fs::path marker = fs::path("levels") / "level01.json";
  const fs::path installed = prefix / "bin" / "vortelo";
  const fs::path elsewhere = prefix / "lonely" / "bin" / "vortelo";  // no share/vortelo beside it

  struct Case {
    const char* name;
    std::optional<std::string> cli;
    std::map<std::string, std::string> env;
    fs::path binary;
    fs::path expected;
    // True when the folder came from the option or the variable, false when it was found or fell
    // back.
    bool given;
  };
  const Case cases[] = {
      {"the option wins", "/opt/data", {{"VORTELO_ASSET_DIR", "/env/data"}}, installed, "/opt/data", true},
      {"then VORTELO_ASSET_DIR", std::nullopt, {{"VORTELO_ASSET_DIR", "/env/data"}}, installed, "/env/data", true},
      {"an empty option and variable count as unset",
       "",
       {{"VORTELO_ASSET_DIR", ""}},
       installed,
       prefix / "share" / "vortelo",
       false},
      {"then the installed folder beside the binary", std::nullopt, {}, installed, prefix / "share" / "vortelo", false},
      {"a folder beside the binary without the data does not count", std::nullopt, {}, elsewhere, "/src/data", false},
      {"no binary known: the source tree", std::nullopt, {}, fs::path(), "/src/data", false},
  };
  for (const Case& c : cases) {
    const engine::AssetDirChoice choice =
        engine::resolve_asset_dir(c.cli, lookup(c.env), c.binary, "/src/data", marker);
    // EXPECT and not ASSERT, so that a failed case still reaches the clean-up after the loop.
    EXPECT_EQ(choice.dir, c.expected) << c.name;
    EXPECT_EQ(choice.given, c.given) << c.name;
  }
  fs::remove_all(prefix);
}

}  // namespace
