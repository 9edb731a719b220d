// The menu under a player's hands, through the game's binary: quick double presses, Back in the
// middle of a switch, one panel opened over another. Each case is a scenario script and the
// values it must print.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/run_game.h"
#include "support/scenario_folder.h"

namespace {

struct PanelCase {
  const char* name;                                           // the test's name
  const char* script;                                         // what the player does
  std::vector<std::pair<std::string, std::string>> expected;  // printed values, by "WHAT#n"
};

const PanelCase kCases[] = {
    // Quick second, third and fourth presses of the confirmation (0.07, 0.26 and 0.76 s on) buy the engine of car 1
    // once (6 gems of 12), and the owned
    // part asks nothing more.
    {"TheDoubleConfirmationChargesOnce",
     "scene boot\n"
     "seconds 0.5\n"
     "set int gems 12\n"
     "tap garageButton\n"
     "seconds 0.6\n"
     "tap Next\n"
     "frames 2\n"
     "tap Buy1\n"
     "frames 1\n"
     "tap buyConfirmYes\n"
     "frames 5\n"
     "tap buyConfirmYes\n"
     "frames 13\n"
     "tap buyConfirmYes\n"
     "seconds 0.5\n"
     "tap buyConfirmYes\n"
     "seconds 4\n"
     "print int gems\n"
     "print int engin1\n"
     "print shown buyConfirmPanel\n"
     "print shown finalPurchasedPanel\n"
     "tap Buy1\n"
     "frames 2\n"
     "print shown buyConfirmPanel\n",
     {{"int gems#1", "6"}, {"int engin1#1", "2"}, {"shown buyConfirmPanel#1", "0"}, {"shown buyConfirmPanel#2", "0"}}},
    // The spin button pressed between the stop and the prize panel starts nothing: the 2000 cash the wheel stopped on
    // are paid once, and the next spin starts once the prize is settled.
    {"ASecondSpinBeforeThePrizeDoesNothing",
     "seed 8\n"
     "scene boot\n"
     "seconds 0.5\n"
     "set int cash 5000\n"
     "tap wheelButton\n"
     "seconds 0.7\n"
     "tap TurnButton\n"
     "seconds 10.9\n"
     "tap TurnButton\n"
     "frames 2\n"
     "print field FortuneWheelManager.isturn\n"
     "seconds 0.5\n"
     "print shown winPanel\n"
     "tap winPanelAccept\n"
     "seconds 2\n"
     "print int cash\n"
     "print int gems\n"
     "tap TurnButton\n"
     "frames 2\n"
     "print field FortuneWheelManager.isturn\n",
     {{"field FortuneWheelManager.isturn#1", "0"},
      {"shown winPanel#1", "1"},
      {"int cash#1", "6000"},
      {"int gems#1", "0"},
      {"field FortuneWheelManager.isturn#2", "1"}}},
    // Day 1 claimed; the clock set back a day, forward again and back two days opens nothing (the countdown runs from
    // the claim in whole hours); a day after the claim day 2 opens.
    {"TheClockMovedBackAndForthPaysNothingNew",
     "clock 2026-12-22T10:00:00+08:00\n"
     "scene boot\n"
     "seconds 0.5\n"
     "tap dailyButton\n"
     "seconds 0.6\n"
     "tap dailyClaim\n"
     "frames 1\n"
     "tap dailyPrizeClose\n"
     "seconds 0.6\n"
     "print int cash\n"
     "clock -24\n"
     "tap dailyButton\n"
     "seconds 0.6\n"
     "print shown dailyClaim\n"
     "print text dailyTimeDue\n"
     "tap dailyClose\n"
     "seconds 0.6\n"
     "clock +23\n"
     "tap dailyButton\n"
     "seconds 0.6\n"
     "print shown dailyClaim\n"
     "tap dailyClose\n"
     "seconds 0.6\n"
     "clock -48\n"
     "tap dailyButton\n"
     "seconds 0.6\n"
     "print shown dailyClaim\n"
     "tap dailyClose\n"
     "seconds 0.6\n"
     "print int cash\n"
     "print int LastReward\n"
     "clock +73\n"
     "tap dailyButton\n"
     "seconds 0.6\n"
     "print shown dailyClaim\n",
     {{"int cash#1", "500"},
      {"shown dailyClaim#1", "0"},
      {"text dailyTimeDue#1", "48:00:00"},
      {"shown dailyClaim#2", "0"},
      {"shown dailyClaim#3", "0"},
      {"int cash#2", "500"},
      {"int LastReward#1", "1"},
      {"shown dailyClaim#4", "1"}}},
    // BACK and the back key pressed while NEXT's switch is under way are ignored: the objective opens alone, then the
    // back key walks back one panel at a time.
    {"NextThenBackLeavesNoPanelBehind",
     "scene boot\n"
     "seconds 0.5\n"
     "tap levelsButton\n"
     "seconds 0.6\n"
     "tap levelsNext\n"
     "frames 10\n"
     "tap levelsBack\n"
     "back\n"
     "seconds 1.5\n"
     "print shown objective1\n"
     "print shown levels\n"
     "print shown store\n"
     "back\n"
     "seconds 1\n"
     "print shown objective1\n"
     "print shown levels\n"
     "back\n"
     "seconds 1\n"
     "print shown levels\n"
     "print shown store\n"
     "back\n"
     "seconds 1\n"
     "print shown store\n"
     "print shown menu\n",
     {{"shown objective1#1", "1"},
      {"shown levels#1", "0"},
      {"shown store#1", "0"},
      {"shown objective1#2", "0"},
      {"shown levels#2", "1"},
      {"shown levels#3", "0"},
      {"shown store#2", "1"},
      {"shown store#3", "0"},
      {"shown menu#1", "1"}}},
    // A touch on PLAY and a tap on GARAGE beside the quit question reach nothing; Back closes the question as No does.
    {"BesideTheQuitQuestionNothingIsReachedAndBackClosesIt",
     "scene boot\n"
     "seconds 0.5\n"
     "back\n"
     "frames 2\n"
     "print shown quitPanel\n"
     "touch 150 85\n"
     "tap garageButton\n"
     "seconds 0.8\n"
     "print shown levels\n"
     "print shown store\n"
     "print shown quitPanel\n"
     "back\n"
     "frames 2\n"
     "print shown quitPanel\n"
     "print shown menu\n",
     {{"shown quitPanel#1", "1"},
      {"shown levels#1", "0"},
      {"shown store#1", "0"},
      {"shown quitPanel#2", "1"},
      {"shown quitPanel#3", "0"},
      {"shown menu#1", "1"}}},
    // With the wheel's panel open, the settings, profile and achievements buttons beside it are covered.
    {"NothingOpensOverTheWheel",
     "scene boot\n"
     "seconds 0.5\n"
     "tap wheelButton\n"
     "seconds 0.7\n"
     "tap settingsButton\n"
     "tap profileButton\n"
     "tap achievementsButton\n"
     "seconds 1\n"
     "print shown settingPanel\n"
     "print shown profile_report_panel\n"
     "print shown achievementsPanel\n"
     "print shown spinner_panel\n",
     {{"shown settingPanel#1", "0"},
      {"shown profile_report_panel#1", "0"},
      {"shown achievementsPanel#1", "0"},
      {"shown spinner_panel#1", "1"}}},
    // A "currentLevelis" of 22 opens level 1's objective with its play button.
    {"ASavedLevelOutOfRangeOpensLevelOne",
     "set int currentLevelis 22\n"
     "scene boot\n"
     "seconds 0.5\n"
     "tap levelsButton\n"
     "seconds 0.6\n"
     "tap levelsNext\n"
     "seconds 0.8\n"
     "print shown objective1\n"
     "print shown objective1Play\n"
     "print field LevelSelection.currentLevel\n",
     {{"shown objective1#1", "1"}, {"shown objective1Play#1", "1"}, {"field LevelSelection.currentLevel#1", "1"}}},
};

// The share sheet over a finished race: Enter on the focus and a tap on NEXT behind it reach
// nothing, and Back closes it (and pauses nothing).
const PanelCase kRaceCases[] = {
    {"TheShareSheetTakesEveryInputAndBackClosesIt",
     "level 2\n"
     "scene after\n"
     "autopilot on\n"
     "seconds 200\n"
     "print shown completePanel1\n"
     "tap shareMessageBtn\n"
     "frames 2\n"
     "print shown sharePanel\n"
     "focus right\n"
     "focus press\n"
     "frames 2\n"
     "print scene\n"
     "print shown sharePanel\n"
     "tap NextBtn\n"
     "frames 2\n"
     "print scene\n"
     "back\n"
     "frames 3\n"
     "print shown sharePanel\n"
     "print scene\n",
     {{"shown completePanel1#1", "1"},
      {"shown sharePanel#1", "1"},
      {"scene#1", "after"},
      {"shown sharePanel#2", "1"},
      {"scene#2", "after"},
      {"shown sharePanel#3", "0"},
      {"scene#3", "after"}}},
};

class PanelScenario : public test::ScenarioFolder, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelScenario, PlaysSoundly) {
  const PanelCase& c = GetParam();
  const test::GameRun run = play(c.script);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  auto values = test::numbered_values(run);
  for (const auto& [what, value] : c.expected) EXPECT_EQ(values[what], value) << what << "\n" << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Menu, PanelScenario, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Race, PanelScenario, ::testing::ValuesIn(kRaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
