// The whole game through its binary, as a player goes through it: the boot scene, the menu,
// the level map, an objective, a race won by the autopilot and the ways back to the menu.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "scenes/level_data.h"
#include "support/run_game.h"
#include "support/scenario_folder.h"

namespace {

using test::GameRun;
using test::run_game;

// The printed values by name, each repeat numbered.
const auto values = &test::numbered_values;

class MenuScenario : public test::ScenarioFolder {};

TEST_F(MenuScenario, BootMenuLevelTwoRaceWinNextAndHome) {
  const GameRun run = play(
      "scene boot\n"
      "print scene\n"
      "seconds 0.5\n"
      "print scene\n"
      "print has LockCar7\n"
      "print has LockCar0\n"
      "print has engin0\n"
      "print int levels\n"
      "tap levelsButton\n"
      "seconds 0.6\n"
      "print shown levels\n"
      "tap level2\n"
      "tap levelsNext\n"
      "seconds 0.8\n"
      "print shown objective2\n"
      "print text totallLaps\n"
      "print text CarName\n"
      "tap objective2Play\n"
      "seconds 2.5\n"
      "print text loadingText\n"
      "seconds 0.5\n"
      "print scene\n"
      "autopilot on\n"
      "seconds 200\n"
      "print field wrongDirection.pos\n"
      "tap NextBtn\n"
      "seconds 3\n"
      "print scene\n"
      "print shown levels\n"
      "print shown menu\n"
      "print field LevelSelection.currentLevel\n"
      "print int IsNext\n"
      "print interactable level3\n"
      // Two seconds after the menu is back, the daily prize's notice comes up over the map and
      // takes every tap until it is closed.
      "seconds 1\n"
      "print shown goDailyRewadPanel\n"
      "tap levelsNext\n"
      "frames 1\n"
      "print shown objective3\n"
      "tap goDailyRewadClose\n"
      "frames 1\n"
      "tap levelsNext\n"
      "seconds 0.8\n"
      "print text totallLaps\n"
      "tap objective3Play\n"
      "seconds 3\n"
      "print scene\n"
      "seconds 200\n"
      "print field wrongDirection.pos\n"
      "tap homeBtn\n"
      "seconds 3\n"
      "print scene\n"
      "print shown menu\n"
      "print shown levels\n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  auto v = values(run);
  EXPECT_EQ(v["scene#1"], "boot");
  EXPECT_EQ(v["scene#2"], "Menu");
  EXPECT_EQ(v["has LockCar7#1"], "1");
  EXPECT_EQ(v["has LockCar0#1"], "0");
  EXPECT_EQ(v["has engin0#1"], "0");
  EXPECT_EQ(v["int levels#1"], "1");
  EXPECT_EQ(v["shown levels#1"], "1");
  EXPECT_EQ(v["shown objective2#1"], "1");
  EXPECT_EQ(v["text totallLaps#1"], "3");
  EXPECT_EQ(v["text CarName#1"], "飞燕");
  EXPECT_EQ(v["text loadingText#1"].rfind("Loading: ", 0), 0u) << v["text loadingText#1"];
  EXPECT_EQ(v["scene#3"], "after");
  EXPECT_EQ(v["field wrongDirection.pos#1"], "1") << run.output;
  // Next: the level panel with the next level chosen.
  EXPECT_EQ(v["scene#4"], "Menu");
  EXPECT_EQ(v["shown levels#2"], "1");
  EXPECT_EQ(v["shown menu#1"], "0");
  EXPECT_EQ(v["field LevelSelection.currentLevel#1"], "3");
  EXPECT_EQ(v["int IsNext#1"], "0");
  EXPECT_EQ(v["shown goDailyRewadPanel#1"], "1");
  EXPECT_EQ(v["shown objective3#1"], "0") << "the map under the notice takes no tap";
  EXPECT_EQ(v["interactable level3#1"], "1");
  EXPECT_EQ(v["text totallLaps#2"], "2");
  EXPECT_EQ(v["scene#5"], "after");
  // Home from the second race: the main menu.
  EXPECT_EQ(v["scene#6"], "Menu");
  EXPECT_EQ(v["shown menu#2"], "1");
  EXPECT_EQ(v["shown levels#3"], "0");
}

// A player with a game controller alone: each panel gives the focus to its main button when it
// shows, the pad moves it, A presses it and B goes back, from the main menu into a race.
TEST_F(MenuScenario, AControllerAloneGoesFromTheMenuIntoARaceAndBack) {
  const GameRun run = play(
      "scene boot\n"
      "seconds 0.5\n"
      "print focus\n"
      "focus press\n"
      "seconds 0.8\n"
      "print shown levels\n"
      "print focus\n"
      "back\n"
      "seconds 0.8\n"
      "print shown store\n"
      "back\n"
      "seconds 0.8\n"
      "print shown menu\n"
      "print shown popups\n"
      "print focus\n"
      "back\n"
      "frames 2\n"
      "print shown popups\n"
      "back\n"
      "frames 2\n"
      "print shown quitPanel\n"
      "print focus\n"
      "focus press\n"
      "frames 2\n"
      "print shown quitPanel\n"
      "print focus\n"
      "focus press\n"
      "seconds 0.8\n"
      "focus press\n"
      "seconds 0.8\n"
      "print shown objective1\n"
      "print focus\n"
      "focus press\n"
      "seconds 3\n"
      "print scene\n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  auto v = values(run);
  EXPECT_EQ(v["focus#1"], "levelsButton");
  EXPECT_EQ(v["shown levels#1"], "1");
  EXPECT_EQ(v["focus#2"], "levelsNext");
  EXPECT_EQ(v["shown store#1"], "1") << "B on the level panel goes back to the garage";
  EXPECT_EQ(v["shown menu#1"], "1") << "and from the garage to the main menu";
  EXPECT_EQ(v["shown popups#1"], "1") << "where an offer pops up";
  EXPECT_EQ(v["focus#3"].rfind("popupOffer", 0), 0u) << "with the focus on its close button: " << v["focus#3"];
  EXPECT_EQ(v["shown popups#2"], "0") << "B closes the offer";
  EXPECT_EQ(v["shown quitPanel#1"], "1") << "B on the main menu asks whether to quit";
  EXPECT_EQ(v["focus#4"], "quitNo") << "the quit question offers No first";
  EXPECT_EQ(v["shown quitPanel#2"], "0");
  EXPECT_EQ(v["focus#5"], "levelsButton") << "a closed panel gives the focus back to where it was";
  EXPECT_EQ(v["shown objective1#1"], "1");
  EXPECT_EQ(v["focus#6"], "objective1Play");
  EXPECT_EQ(v["scene#1"], "after");
}

// The shop's example script buys a box of gems through one video, then watches one more for
// three gems; with the stand-in refusing or failing the videos, nothing is granted.
TEST_F(MenuScenario, TheShopExampleBuysGemsThroughAVideo) {
  struct Case {
    const char* ads;
    const char* after_box;    // gems after the box of gems
    const char* after_watch;  // gems after the watch button
  };
  // Answered five frames late, the box's answer comes after the watch button has taken the one
  // success slot: it pays the watch button's three gems, and the box is never granted.
  const Case cases[] = {{"answer", "150", "153"}, {"answer:5", "0", "3"}, {"refuse", "0", "0"}, {"fail", "0", "0"}};
  const auto script = vortelo::asset_dir() / "scenarios" / "shop_video.txt";
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir_ / "data");
    const GameRun run =
        run_game("--script " + script.string() + " --data-dir " + (dir_ / "data").string() + " --ads " + c.ads);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    auto v = values(run);
    EXPECT_EQ(v["scene#1"], "Menu") << c.ads;
    EXPECT_EQ(v["shown inappPanel#1"], "1") << c.ads;
    EXPECT_EQ(v["int gems#1"], c.after_box) << c.ads;
    EXPECT_EQ(v["int gems#2"], c.after_watch) << c.ads;
    EXPECT_EQ(v["field adsManager:AdsManagerInfo.hasInit#1"], "1") << c.ads;
  }
}

}  // namespace
