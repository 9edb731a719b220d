// The window's place in settings.json: kept beside the file's other settings, read back as it
// was written, and a file or an entry that cannot be used is said so and never overwritten.

#include "app/window_settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using vortelo::app::chosen_keys;
using vortelo::app::read_window_place;
using vortelo::app::rumble_wanted;
using vortelo::app::settings_file;
using vortelo::app::WindowPlace;
using vortelo::app::write_window_place;

class WindowSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vortelo-window-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = settings_file(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void put(const std::string& text) { std::ofstream(file_) << text; }
  std::string contents() const {
    std::ifstream in(file_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
  fs::path file_;
};

TEST_F(WindowSettings, APlaceWrittenIsReadBackAndTheOtherSettingsStay) {
  std::string error;
  EXPECT_FALSE(read_window_place(file_, error)) << "no file yet";
  EXPECT_EQ(error, "") << "a missing file is no mistake";

  put(R"({"switch_server": "https://switch.vortelo.example.org/a", "x": {"deep": [1]}})");
  EXPECT_FALSE(read_window_place(file_, error)) << "no window entry";
  EXPECT_EQ(error, "");
  const WindowPlace place{.width = 1024, .height = 600, .x = -40, .y = 25, .fullscreen = true};
  ASSERT_TRUE(write_window_place(file_, place, error)) << error;
  EXPECT_EQ(read_window_place(file_, error), place) << error;
  const nlohmann::json all = nlohmann::json::parse(contents());
  EXPECT_EQ(all["switch_server"], "https://switch.vortelo.example.org/a");
  EXPECT_EQ(all["x"]["deep"][0], 1);

  // Written again without a position: centred next time.
  const WindowPlace centred{.width = 800, .height = 450, .x = {}, .y = {}, .fullscreen = false};
  ASSERT_TRUE(write_window_place(file_, centred, error)) << error;
  EXPECT_EQ(read_window_place(file_, error), centred);
  EXPECT_FALSE(fs::exists(file_.string() + ".new-" + std::to_string(::getpid()))) << "no new file left behind";

  // A data folder not made yet is made.
  const fs::path fresh = settings_file(dir_ / "new" / "folder");
  ASSERT_TRUE(write_window_place(fresh, centred, error)) << error;
  EXPECT_EQ(read_window_place(fresh, error), centred);
}

TEST_F(WindowSettings, AFileThatIsNoJsonObjectIsSaidSoAndLeftAsItIs) {
  for (const std::string text : {"not json at all", "[1, 2, 3]", "\"a string\"", "{\"window\": "}) {
    SCOPED_TRACE(text);
    put(text);
    std::string error;
    EXPECT_FALSE(read_window_place(file_, error));
    EXPECT_NE(error.find("is not a JSON object"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(write_window_place(file_, WindowPlace{}, error));
    EXPECT_NE(error.find("the file is left as it is"), std::string::npos) << error;
    EXPECT_EQ(contents(), text) << "nothing of the player's file is lost";
  }
}

TEST_F(WindowSettings, AnEntryThatCannotBeUsedOpensTheWindowAsWithoutIt) {
  struct Case {
    std::string entry;
    bool usable;       // a place comes of it
    bool positioned;   // with its corner
    bool fullscreen;
  };
  const Case cases[] = {
      {R"({"width": 900, "height": 500})", true, false, false},
      {R"({"width": 900, "height": 500, "x": 10})", true, false, false},  // a corner needs both
      {R"({"width": 900, "height": 500, "x": 10, "y": 20, "fullscreen": "yes"})", true, true, false},
      {R"({"width": 900, "height": 500, "x": 10, "y": 1e12})", true, false, false},
      {R"({"width": 5, "height": 500})", false, false, false},
      {R"({"width": 900, "height": 99999999999})", false, false, false},
      {R"({"width": "900", "height": 500})", false, false, false},
      {R"({"width": 900.5, "height": 500})", false, false, false},
      {R"([900, 500])", false, false, false},
      {R"(null)", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    put(R"({"window": )" + c.entry + "}");
    std::string error;
    const auto place = read_window_place(file_, error);
    ASSERT_EQ(place.has_value(), c.usable) << error;
    if (!c.usable) {
      EXPECT_NE(error.find("window has no width and height"), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(place->width, 900);
    EXPECT_EQ(place->x.has_value(), c.positioned);
    EXPECT_EQ(place->y.has_value(), c.positioned);
    EXPECT_EQ(place->fullscreen, c.fullscreen);
  }
}

// The controllers rumble unless the file says "rumble": false; anything else there (no file,
// a broken file, another value) leaves it on.
TEST_F(WindowSettings, TheRumbleIsOnUnlessTheSettingsTurnItOff) {
  EXPECT_TRUE(rumble_wanted(file_)) << "no file";
  const std::pair<std::string, bool> cases[] = {
      {R"({"rumble": false})", false},
      {R"({"rumble": true, "switch_server": "https://a.example.org/"})", true},
      {R"({"switch_server": "https://a.example.org/"})", true},
      {R"({"rumble": "off"})", true},
      {"not json", true},
  };
  for (const auto& [text, wanted] : cases) {
    put(text);
    EXPECT_EQ(rumble_wanted(file_), wanted) << text;
  }
  // Keeping the window's place keeps the choice.
  put(R"({"rumble": false})");
  std::string error;
  ASSERT_TRUE(write_window_place(file_, WindowPlace{}, error)) << error;
  EXPECT_FALSE(rumble_wanted(file_));
}

// The player's own keys: each game key to one key name or a list; what cannot be used is left
// out and named, and keeping the window's place keeps the keys.
TEST_F(WindowSettings, ThePlayersOwnKeysAreReadAndKeptBesideTheWindow) {
  std::string error;
  EXPECT_TRUE(chosen_keys(file_, error).empty());
  EXPECT_EQ(error, "");
  put(R"({"keys": {"nitro": "Left Shift", "camera": ["V", "F"], "jump": "J", "pause": 7, "back": ["X", 3]}})");
  auto keys = chosen_keys(file_, error);
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys["nitro"], std::vector<std::string>{"Left Shift"});
  EXPECT_EQ(keys["camera"], (std::vector<std::string>{"V", "F"}));
  EXPECT_NE(error.find("keys left out (no game key, or no key names): back jump pause"), std::string::npos) << error;

  ASSERT_TRUE(write_window_place(file_, WindowPlace{}, error)) << error;
  error.clear();
  EXPECT_EQ(chosen_keys(file_, error).size(), 2u) << "the keys stay when the window's place is kept";

  put(R"({"keys": ["nitro"]})");
  error.clear();
  EXPECT_TRUE(chosen_keys(file_, error).empty());
  EXPECT_NE(error.find("keys is no object"), std::string::npos) << error;
}

}  // namespace
