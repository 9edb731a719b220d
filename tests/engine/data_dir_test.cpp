#include "engine/data_dir.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct DataDirCase {
  const char* name;
  std::optional<std::string> cli;
  std::map<std::string, std::string> env;
  std::filesystem::path expected;
};

TEST(DataDir, TakesTheFirstOfOptionEnvironmentXdgAndHome) {
  const std::map<std::string, std::string> all{
      {"VORTELO_DATA_DIR", "/override"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/ace"}};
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

}  // namespace
