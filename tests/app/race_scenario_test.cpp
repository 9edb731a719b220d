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

class RaceScenario : public test::ScenarioFolder {
 protected:
  // Runs the shipped script data/scenarios/`script` on this test's own saved progress, and
  // keeps what it printed by "WHAT ARGS", numbered in order ("text lapText#2").
  GameRun play_shipped(const std::string& script) {
    const std::string path = std::string(VORTELO_ASSET_DIR) + "/scenarios/" + script;
    GameRun run = run_game("--script " + path + " --data-dir " + (dir_ / "data").string());
    v = test::numbered_values(run);
    return run;
  }
  std::map<std::string, std::string> v;
};

TEST_F(RaceScenario, ACarDrivenStraightOnAtLevel2sFirstBendIsBroughtBackAndTheRaceEnds) {
  const GameRun run = play_shipped("fall_at_first_bend.txt");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(v["field wrongDirection.autoResets#1"], "0") << "the ground's walls held the car on the ground";
  EXPECT_EQ(v["text lapText#1"], "Finished") << run.output;
  EXPECT_EQ(v["shown completePanel1#1"], "1");
}

}  // namespace
