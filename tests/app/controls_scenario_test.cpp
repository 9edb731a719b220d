// The controls of the settings panel through the game binary, as a player changes them: the
// rows list each game key's keys and the controller's button, pressing a row and then a key
// gives the game key that key (Escape leaves it as it was, a key taken from another game key
// leaves that one its fixed key), the rumble switch turns the rumble off, and the next run
// reads both back from settings.json, which keeps everything else it held.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_game.h"
#include "support/scenario_folder.h"

namespace {

using test::GameRun;

// Feeds the game a script of taps, key presses and prints, then looks the printed values up by
// name and turn: the second print of controlKeys_nitro is found under #2. Adding or moving a print
// therefore shifts the numbers the checks rely on. Between its two runs the test reads the
// settings file directly, so a failure shows whether a change was lost in the writing or in the
// reading back. The fixture's folder is what carries the changes from the first run to the second.
const auto values = &test::numbered_values;

class ControlsScenario : public test::ScenarioFolder {
 protected:
  // Parsing with exceptions turned off gives a discarded value for a missing or broken file. That
  // value is not an object, so is_object has to be checked before anything is looked up in it. The
  // file is read anew at each call.
  nlohmann::json settings() const {
    std::ifstream in(dir_ / "data" / "settings.json");
    return nlohmann::json::parse(in, nullptr, false);
  }
};

// Opens the settings panel on its controls tab.
constexpr const char* kOpenControls =
    "scene Menu\n"
    "seconds 1\n"
    "tap settingsButton\n"
    "seconds 1\n"
    "tap tabControls\n"
    "frames 2\n";

TEST_F(ControlsScenario, ARowPressedTakesTheNextKeyAndTheChangeIsKeptForTheNextRun) {
  std::filesystem::create_directories(dir_ / "data");
  // A setting this panel does not deal with is put in first, to show that saving the controls
  // leaves it in place.
  std::ofstream(dir_ / "data" / "settings.json") << R"({"switch_server": "http://127.0.0.1:9/switch"})";
  // The order of the steps matters. Camera takes A only after the left row has been printed with
  // it, and the gas row is still waiting when the panel closes, so the G pressed afterwards must
  // not be stored.
  const GameRun first = play(std::string(kOpenControls) +
                                 "print shown controlsPage\n"
                                 "print drawn controlKeys_nitro\n"
                                 "print drawn controlPad_nitro\n"
                                 "print drawn controlKeys_back\n"
                                 "print drawn rumbleText\n"
                                 "tap controlRow_nitro\n"
                                 "frames 2\n"
                                 "print drawn controlKeys_nitro\n"
                                 "press Left Shift\n"
                                 "frames 2\n"
                                 "print drawn controlKeys_nitro\n"
                                 "tap controlRow_left\n"
                                 "frames 2\n"
                                 "press Escape\n"
                                 "frames 2\n"
                                 "print drawn controlKeys_left\n"
                                 "print shown settingPanel\n"
                                 "tap controlRow_camera\n"
                                 "frames 2\n"
                                 "press A\n"
                                 "frames 2\n"
                                 "print drawn controlKeys_camera\n"
                                 "print drawn controlKeys_left\n"
                                 "tap rumbleSwitch\n"
                                 "frames 2\n"
                                 "print drawn rumbleText\n"
                                 "tap controlRow_gas\n"
                                 "frames 2\n"
                                 "tap settingPanelClose\n"
                                 "seconds 1\n"
                                 "press G\n"
                                 "frames 2\n",
                             "--language cn");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  auto v = values(first);
  EXPECT_EQ(v["shown controlsPage#1"], "1") << first.output;
  EXPECT_EQ(v["drawn controlKeys_nitro#1"], "Space");
  EXPECT_EQ(v["drawn controlPad_nitro#1"], "A");
  // Escape belongs to a game key itself, which is why pressing it during a wait is worth testing:
  // it must end the wait without also going back.
  EXPECT_EQ(v["drawn controlKeys_back#1"], "Backspace / Esc");
  EXPECT_EQ(v["drawn rumbleText#1"], "开 ON");
  EXPECT_EQ(v["drawn controlKeys_nitro#2"], "请按键 PRESS KEY") << "the row waits for its key";
  EXPECT_EQ(v["drawn controlKeys_nitro#3"], "Left Shift");
  EXPECT_EQ(v["drawn controlKeys_left#1"], "A / ←") << "Escape gave the wait up";
  EXPECT_EQ(v["shown settingPanel#1"], "1") << "and did not close the panel";
  EXPECT_EQ(v["drawn controlKeys_camera#1"], "A");
  EXPECT_EQ(v["drawn controlKeys_left#2"], "←") << "A means the camera now, not also steering";
  EXPECT_EQ(v["drawn rumbleText#2"], "关 OFF");

  const nlohmann::json kept = settings();
  ASSERT_TRUE(kept.is_object());
  EXPECT_EQ(kept.value("switch_server", ""), "http://127.0.0.1:9/switch") << kept.dump();
  // The whole object is compared, so one entry too many fails as well. The left row lost A but has
  // no entry of its own; only the two keys the player chose are written. The order of the entries
  // does not matter.
  EXPECT_EQ(kept["keys"], nlohmann::json({{"nitro", "Left Shift"}, {"camera", "A"}}))
      << "closing the panel gave the gas row's wait up: G was no key of its\n"
      << kept.dump();
  EXPECT_EQ(kept["rumble"], false);

  // A new process with no changes in its script, so the rows can only show what was kept.
  const GameRun second = play(std::string(kOpenControls) +
                                  "print drawn controlKeys_nitro\n"
                                  "print drawn controlKeys_camera\n"
                                  "print drawn controlKeys_left\n"
                                  "print drawn controlKeys_gas\n"
                                  "print drawn rumbleText\n",
                              "--language en");
  ASSERT_EQ(second.exit_code, 0) << second.output;
  // The map is replaced and the numbering starts again, so #1 now means the first print of the
  // second run.
  v = values(second);
  EXPECT_EQ(v["drawn controlKeys_nitro#1"], "Left Shift") << second.output;
  EXPECT_EQ(v["drawn controlKeys_camera#1"], "A");
  // Nothing is stored for left, so its missing A has to be worked out again from the camera's
  // stored key.
  EXPECT_EQ(v["drawn controlKeys_left#1"], "←");
  // Both of the gas keys are still there, which shows from the player's side that G was not taken.
  EXPECT_EQ(v["drawn controlKeys_gas#1"], "W / ↑");
  EXPECT_EQ(v["drawn rumbleText#1"], "OFF") << "in English";
}

}  // namespace
