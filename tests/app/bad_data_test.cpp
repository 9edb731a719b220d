// The game's shipped data broken or missing, as a damaged install or a hand edit leaves it: a
// race that cannot be built from its files stops at once with the file's error and a non-zero
// exit, instead of crashing on an empty handle or running for minutes on an empty scene.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/run_game.h"

namespace {

using test::GameRun;
using test::run_game;
namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string read_file(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
void write_file(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
// Changes the JSON of `file` by `edit`.
void edit_json(const fs::path& file, const std::function<void(Json&)>& edit) {
  Json json = Json::parse(read_file(file));
  edit(json);
  write_file(file, json.dump(1));
}

// A copy of the game's levels and layouts that a case may break.
class Assets : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("vortelo-assets-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A fresh copy of data/ without its sounds and pictures, which headless runs do not read.
  fs::path fresh_copy(const std::string& name) {
    const fs::path copy = dir_ / name;
    fs::create_directories(copy);
    for (const auto& entry : fs::directory_iterator(VORTELO_ASSET_DIR)) {
      const std::string part = entry.path().filename().string();
      if (part == "audio" || part == "art") continue;
      fs::copy(entry.path(), copy / part, fs::copy_options::recursive);
    }
    return copy;
  }

  fs::path dir_;  // this test's folder
};

// How a case breaks the copy, and what the run must say.
struct Breakage {
  const char* what;
  std::function<void(const fs::path& assets)> apply;
  const char* error;  // a part of the error line
};

std::vector<Breakage> breakages() {
  auto remove_node = [](Json& nodes, const std::string& name, auto& self) -> void {
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
      if ((*it)["name"] == name) {
        nodes.erase(it);
        return;
      }
      if (it->contains("children")) self((*it)["children"], name, self);
    }
  };
  return {
      {"the race layout missing", [](const fs::path& a) { fs::remove(a / "ui/race.json"); },
       "ui/race.json: no such file"},
      {"the race layout cut short",
       [](const fs::path& a) {
         const std::string text = read_file(a / "ui/race.json");
         write_file(a / "ui/race.json", text.substr(0, text.size() / 2));
       },
       "ui/race.json: not valid JSON"},
      {"the race layout without its HUD",
       [remove_node](const fs::path& a) {
         edit_json(a / "ui/race.json", [&](Json& j) { remove_node(j["nodes"], "HUD", remove_node); });
       },
       "has no object \"HUD\""},
      {"the race layout without the gas pedal",
       [remove_node](const fs::path& a) {
         edit_json(a / "ui/race.json", [&](Json& j) { remove_node(j["nodes"], "Gas", remove_node); });
       },
       "has no pedal \"Gas\""},
      {"the car catalogue missing", [](const fs::path& a) { fs::remove(a / "cars.json"); }, "cars.json: no such file"},
      {"a car catalogue with seven cars",
       [](const fs::path& a) { edit_json(a / "cars.json", [](Json& j) { j["cars"].erase(7); }); }, "cars.json: cars"},
      {"the level file missing", [](const fs::path& a) { fs::remove(a / "levels/level03.json"); },
       "level03.json: no such file"},
      {"the level file cut short",
       [](const fs::path& a) {
         const std::string text = read_file(a / "levels/level03.json");
         write_file(a / "levels/level03.json", text.substr(0, 100));
       },
       "level03.json: not valid JSON"},
      {"a billion laps",
       [](const fs::path& a) {
         edit_json(a / "levels/level03.json", [](Json& j) { j["lap_system"]["laps"] = 1000000000; });
       },
       "level03.json: lap_system.laps: expected 1 to 8 laps, found 1000000000"},
      {"no checkpoints",
       [](const fs::path& a) {
         edit_json(a / "levels/level03.json", [](Json& j) { j["checkpoints"] = Json::array(); });
       },
       "level03.json: checkpoints"},
  };
}

TEST_F(Assets, ARaceWhoseDataCannotBeLoadedStopsAtOnceWithTheFilesError) {
  int n = 0;
  for (const Breakage& b : breakages()) {
    SCOPED_TRACE(b.what);
    const fs::path assets = fresh_copy("assets" + std::to_string(n++));
    b.apply(assets);
    const GameRun run =
        run_game("--race 3 --autopilot --asset-dir " + assets.string() + " --data-dir " + (dir_ / "progress").string());
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("vortelo: the race cannot start: race scene: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(b.error), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("position ="), std::string::npos) << "no race was run: " << run.output;
    EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
  }
}

TEST_F(Assets, AScriptStopsWhenTheSceneItLoadsCannotBeBuilt) {
  const fs::path assets = fresh_copy("assets");
  fs::remove(assets / "ui/race.json");
  const fs::path script = dir_ / "race.txt";
  write_file(script, "level 3\nscene after\nframes 700\nprint scene\n");
  const GameRun run = run_game("--script " + script.string() + " --asset-dir " + assets.string() + " --data-dir " +
                               (dir_ / "progress").string());
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("race.txt:2: scene after cannot be built: race scene: "), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("scene = "), std::string::npos) << run.output;
}

// A race reads its own level's file and no other: a damaged file of another level does not
// stop it (and says nothing), where the chosen level's damage stops it at once (above).
TEST_F(Assets, ARaceReadsOnlyItsOwnLevelsFile) {
  const fs::path assets = fresh_copy("assets");
  fs::remove(assets / "levels/level07.json");
  write_file(assets / "levels/level21.json", read_file(assets / "levels/level21.json").substr(0, 100));
  const fs::path script = dir_ / "race.txt";
  write_file(script, "level 3\nscene after\nframes 70\nprint scene\n");
  const GameRun run = run_game("--script " + script.string() + " --asset-dir " + assets.string() + " --data-dir " +
                               (dir_ / "progress").string());
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("scene = after"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("level07"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("level21"), std::string::npos) << run.output;
}

// Every kind of data file, made into something that is no usable file: each is refused with its
// name at once (a FIFO is never waited on, a huge file never read), the scene that needs it
// stops a script with exit 1, a model is drawn as boxes with one line, and the menu goes on
// without the links of its settings panel.
TEST_F(Assets, EveryDataFileThatIsNoUsableFileIsRefusedWithItsName) {
  struct File {
    const char* path;    // under the assets
    const char* script;  // what loads it
    bool stops;          // the scene cannot be built without it
    const char* named;   // how the message names it
    const char* goes_on = "";  // what the game says as it goes on without it
  };
  const File files[] = {
      {"levels/level03.json", "level 3\nscene after\nprint scene\n", true, "levels/level03.json"},
      {"ui/race.json", "level 3\nscene after\nprint scene\n", true, "ui/race.json"},
      {"ui/menu.json", "scene Menu\nprint scene\n", true, "ui/menu.json"},
      {"ui/menu_shop.json", "scene Menu\nprint scene\n", true, "menu_shop"},
      {"ui/boot.json", "scene boot\nprint scene\n", true, "ui/boot.json"},
      {"cars.json", "scene Menu\nprint scene\n", true, "cars.json"},
      {"models/car_coupe.gltf", "scene Menu\nprint scene\n", false, "models/car_coupe.gltf", "drawn as boxes"},
      // The settings panel's addresses: the menu goes on without them.
      {"links.json", "scene Menu\nprint scene\n", false, "links.json", "scene = Menu"},
  };
  struct Kind {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* says;  // part of the message ("" for the reader's own words on a broken file)
  };
  const Kind kinds[] = {
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "is a directory, not a file"},
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "is a FIFO, not a file"},
      {"a huge sparse file",
       [](const fs::path& f) {
         write_file(f, "{");
         fs::resize_file(f, std::uintmax_t{3} << 30);
       },
       "is 3221225472 bytes, more than the"},
      {"an empty file", [](const fs::path& f) { write_file(f, ""); }, ""},
      {"a file cut short",
       [](const fs::path& f) {
         const std::string text = read_file(f);
         write_file(f, text.substr(0, text.size() / 3));
       },
       ""},
  };
  int n = 0;
  for (const File& file : files) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(file.path) + " as " + kind.what);
      const fs::path assets = fresh_copy("assets" + std::to_string(n++));
      const fs::path broken = assets / file.path;
      if (std::string(kind.what) != "a file cut short") fs::remove(broken);
      kind.make(broken);
      const fs::path script = dir_ / "load.txt";
      write_file(script, file.script);
      // A run that waited on the FIFO would never end: the time limit turns that into a failure.
      const GameRun run = run_game("--script " + script.string() + " --asset-dir " + assets.string() +
                                       " --data-dir " + (dir_ / "progress").string(),
                                   "timeout 20 env");
      EXPECT_EQ(run.exit_code, file.stops ? 1 : 0) << run.output;
      EXPECT_NE(run.output.find(file.named), std::string::npos) << run.output;
      if (*kind.says) {
        EXPECT_NE(run.output.find(kind.says), std::string::npos) << run.output;
      }
      if (file.stops) {
        EXPECT_NE(run.output.find("cannot be built"), std::string::npos) << run.output;
      } else {
        EXPECT_NE(run.output.find(file.goes_on), std::string::npos) << run.output;
      }
      EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
      fs::remove_all(assets);
    }
  }
}

TEST_F(Assets, TheShippedDataStillRaces) {
  const GameRun run = run_game("--race 3 --autopilot --asset-dir " + fresh_copy("assets").string() + " --data-dir " +
                               (dir_ / "progress").string());
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("laps = 2"), std::string::npos) << run.output;
}

}  // namespace
