// The race under a player's hands, through the game's binary and the scenario scripts that ship
// with it (data/scenarios): a car driven off the road is brought back and the race still ends,
// the steering buttons under a rolling thumb, the race end acting once, nitro over the line and
// the tutorial's clock.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/run_game.h"
#include "support/scenario_folder.h"

namespace {

using test::GameRun;
using test::run_game;

// Each test plays one shipped script, then reads what it printed from `v`. Numbers count the
// prints of one item from 1, so "#2" of two different items need not be the same moment, and
// adding or removing a print in a script shifts the later numbers of that item here.
class RaceScenario : public test::ScenarioFolder {
 protected:
  // Runs the shipped script data/scenarios/`script` on this test's own saved progress, and
  // keeps what it printed by "WHAT ARGS", numbered in order ("text lapText#2").
  GameRun play_shipped(const std::string& script) {
    const std::string path = std::string(VORTELO_ASSET_DIR) + "/scenarios/" + script;
    GameRun run = run_game("--script " + path + " --data-dir " + (dir_ / "data").string());
    // This replaces the whole map, so a second play in one test drops the first one's values.
    v = test::numbered_values(run);
    return run;
  }
  // Reading with [] gives "" for an item the script never printed, so a missing print fails
  // against any non-empty expected value.
  std::map<std::string, std::string> v;
};

TEST_F(RaceScenario, ACarDrivenStraightOnAtLevel2sFirstBendIsBroughtBackAndTheRaceEnds) {
  const GameRun run = play_shipped("fall_at_first_bend.txt");
  // A failed run stops the test here with its output, before missing values add a mismatch for
  // each line below.
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // A race that ends only after an automatic reset fails here, even if the finish checks below
  // pass.
  EXPECT_EQ(v["field wrongDirection.autoResets#1"], "0") << "the ground's walls held the car on the ground";
  EXPECT_EQ(v["text lapText#1"], "Finished") << run.output;
  EXPECT_EQ(v["shown completePanel1#1"], "1");
}

TEST_F(RaceScenario, NitroHeldOverTheLineEndsAtTheFinish) {
  const GameRun run = play_shipped("nitro_over_the_line.txt");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(v["shown NosFlame#1"], "1") << "the boost is on before the line";
  EXPECT_EQ(v["field cameraEffectManager.isBoostEffectOn#1"], "1");
  EXPECT_EQ(v["text lapText#2"], "Finished");
  // Both later prints must read 0, so a boost that goes off and comes back by the third print
  // still fails.
  for (const char* k : {"#2", "#3"}) {
    EXPECT_EQ(v[std::string("shown NosFlame") + k], "0") << k;
    EXPECT_EQ(v[std::string("field cameraEffectManager.isBoostEffectOn") + k], "0") << k;
  }
  EXPECT_EQ(v["field GamePlayController.i#1"], "0") << "the nitro sound has stopped";
  EXPECT_EQ(v["shown completePanel1#1"], "1");
}

TEST_F(RaceScenario, RetryPressedTwiceInOneFrameRetriesTheLevelRacedOnce) {
  const GameRun run = play_shipped("double_retry.txt");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(v["shown completePanel1#1"], "1");
  EXPECT_EQ(v["field LevelSelection.currentLevel#1"], "4") << "the win moved the level on";
  EXPECT_EQ(v["scene#1"], "after");
  // The win moved the level from 3 to 4 and one retry takes it back to 3; a second press acting as
  // well would take it to 2.
  EXPECT_EQ(v["field LevelSelection.currentLevel#2"], "3") << "level 3 again, not level 2";
}

TEST_F(RaceScenario, APauseInTheFinishFrameResumesToTheFinishWithoutTheDrivingControls) {
  const GameRun run = play_shipped("pause_at_the_finish.txt");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(v["field wrongDirection.pos#1"], "0");
  // The place goes from 0, not finished, to 1 between these two prints.
  EXPECT_EQ(v["field wrongDirection.pos#2"], "1") << "the pause and the finish fell in one frame";
  EXPECT_EQ(v["shown pausePanel#1"], "1");
  EXPECT_EQ(v["shown pausePanel#2"], "0");
  EXPECT_EQ(v["shown newGui#1"], "0");
  EXPECT_EQ(v["shown completePanel1#1"], "1");
  // Resuming in mid-race brings newGui back, as the pad test below expects; after the finish it
  // has to stay hidden.
  EXPECT_EQ(v["shown newGui#2"], "0") << "no driving controls over the result panel";
  EXPECT_EQ(v["shown HUD#1"], "0");
}

TEST_F(RaceScenario, AThumbRolledFromLeftToRightKeepsSteeringRight) {
  const GameRun run = play_shipped("thumb_roll.txt");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(v["field GamePlayController.mobileSteering#1"], "-1");
  EXPECT_EQ(v["field GamePlayController.mobileSteering#2"], "1");
  // Letting go of left must not zero the steering while right is down; only the last release gives
  // 0.
  EXPECT_EQ(v["field GamePlayController.mobileSteering#3"], "1") << "→ is still held";
  EXPECT_EQ(v["field GamePlayController.mobileSteering#4"], "0");
}

TEST_F(RaceScenario, TheTutorialsClockHoldsBehindItsWelcomePanelUntilStart) {
  const GameRun run = play_shipped("tutorial_clock.txt");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(v["shown panel1#1"], "1");
  EXPECT_EQ(v["timescale#1"], "0.04");
  EXPECT_EQ(v["shown panel1#2"], "1") << "half a minute later the welcome still shows";
  // This tells a held clock from a slowed one: 30 s at a scale of 0.04 would already show about
  // 1.2 s.
  EXPECT_EQ(v["text raceTimeText#2"], "0:00.0");
  EXPECT_EQ(v["shown panel1#3"], "0");
  EXPECT_EQ(v["text raceTimeText#4"], "0:02.0") << "the clock runs from START on";
}

TEST_F(RaceScenario, TheLostRacesPanelHasTheFocusOnRetryAndShowsTheCashPaid) {
  const GameRun run = play_shipped("lost_race_panel.txt");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(v["field wrongDirection.pos#1"], "4");
  EXPECT_EQ(v["shown completePanel1#1"], "1");
  EXPECT_EQ(v["shown upgrade_panel#1"], "0");
  EXPECT_EQ(v["interactable NextBtn#1"], "0");
  EXPECT_EQ(v["focus#1"], "retryBtn") << "not the greyed-out Next";
  // "int cash" is the whole balance, so it equals the race's pay only while the script starts from
  // fresh progress with 0 cash.
  EXPECT_EQ(v["text cashOnComplete#1"], v["int cash#1"]) << "the panel shows all the cash the race paid";
  // Two missing prints would pass the comparison above as equal empty strings, but std::stoi
  // throws on "", so this line also proves the cash was printed.
  EXPECT_GT(std::stoi(v["int cash#1"]), 100) << "the consolation and the crowns' cash";
}

TEST_F(RaceScenario, ThePadSteersWithoutPressingAnythingAndEscapePausesAndResumes) {
  const GameRun run = play_shipped("pad_in_race.txt");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(v["focus#1"], "") << "no driving control took the focus";
  EXPECT_EQ(v["field gameplayManager.isPause#1"], "0") << "A pressed no pause button";
  EXPECT_EQ(v["shown pausePanel#1"], "0");
  EXPECT_EQ(v["shown newGui#1"], "1");
  EXPECT_EQ(v["field gameplayManager.isPause#2"], "1") << "Escape pauses";
  EXPECT_EQ(v["shown pausePanel#2"], "1");
  // A second focus value also proves that the empty first one was really printed and not just
  // absent from the map.
  EXPECT_NE(v["focus#2"], "") << "the focus walks the pause panel";
  EXPECT_EQ(v["field gameplayManager.isPause#3"], "0") << "Escape resumes";
  EXPECT_EQ(v["shown pausePanel#3"], "0");
  EXPECT_EQ(v["shown newGui#2"], "1");
}

}  // namespace
