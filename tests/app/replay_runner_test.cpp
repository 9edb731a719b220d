// Recordings through the runner binary: every finished race is kept in the data folder's
// replays/, and the recording played again headless prints the race's own summary byte for byte,
// on every level, paying nothing into the store it is played beside; the best run's ghost in a
// later race changes nothing of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scenes/level_data.h"
#include "support/run_game.h"
#include "support/scenario_folder.h"
#include "support/temp_dir.h"

namespace {

using test::GameRun;
using test::run_game;
using test::TempDir;

// What a run printed on standard output: the summary (the log's warnings go to standard error,
// which run_game merges; they are kept out by sending them elsewhere).
GameRun summary_of(const std::string& arguments) { return run_game(arguments + " 2>/dev/null"); }

std::string balances(const std::filesystem::path& data) {
  // A short headless run prints the balances of the store.
  const GameRun run = run_game("--headless --frames 1 --data-dir " + data.string());
  const size_t at = run.output.find("cash ");
  return at == std::string::npos ? run.output : run.output.substr(at);
}

class EveryLevelReplay : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevelReplay, ARecordingPlayedAgainPrintsTheRaceSummaryByteForByte) {
  const std::string level = std::to_string(GetParam());
  const TempDir data("vortelo-replay");
  const GameRun race = summary_of("--headless --race " + level + " --autopilot --data-dir " + data.path().string());
  ASSERT_EQ(race.exit_code, 0) << race.output;
  const std::filesystem::path kept = data / "replays/race-1.vrec";
  ASSERT_TRUE(std::filesystem::is_regular_file(kept)) << "every finished race is kept";
  ASSERT_TRUE(std::filesystem::is_regular_file(data / ("replays/best-level" + std::string(GetParam() < 10 ? "0" : "") +
                                                       level + ".vrec")))
      << "the first finish is the level's best run";

  // Played beside the player's own progress: the same summary, and not a coin paid.
  const std::string before = balances(data.path());
  const GameRun replay = summary_of("--headless --replay " + kept.string() + " --data-dir " + data.path().string());
  ASSERT_EQ(replay.exit_code, 0) << replay.output;
  EXPECT_EQ(replay.output, race.output);
  EXPECT_EQ(balances(data.path()), before) << "a replay pays nothing";
  EXPECT_FALSE(std::filesystem::exists(data / "replays/race-2.vrec")) << "a replay is not kept as a race";
}

INSTANTIATE_TEST_SUITE_P(ReplayLevels, EveryLevelReplay, ::testing::Range(2, 22),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

TEST(ReplayRunner, TheBestRunsGhostChangesNothingOfARace) {
  // The same race twice from fresh progress: the second with the first's best run as its ghost.
  const TempDir first("vortelo-ghost-a");
  const TempDir second("vortelo-ghost-b");
  const GameRun alone = summary_of("--headless --race 7 --autopilot --data-dir " + first.path().string());
  ASSERT_EQ(alone.exit_code, 0) << alone.output;
  std::filesystem::create_directories(second / "replays");
  std::filesystem::copy_file(first / "replays/best-level07.vrec", second / "replays/best-level07.vrec");
  const GameRun with_ghost =
      run_game("--headless --verbose --race 7 --autopilot --data-dir " + second.path().string());
  ASSERT_EQ(with_ghost.exit_code, 0) << with_ghost.output;
  EXPECT_NE(with_ghost.output.find("the ghost: racing the best run of level 7"), std::string::npos)
      << with_ghost.output;
  // The summary is the one printed without a ghost.
  std::string printed;
  std::istringstream lines(with_ghost.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" = ") != std::string::npos) printed += line + "\n";
  }
  EXPECT_EQ(printed, alone.output);
}

TEST(ReplayRunner, ARefusedRecordingSaysWhyMovesAsideAndPlaysNothing) {
  const TempDir data("vortelo-replay-bad");
  ASSERT_EQ(summary_of("--headless --race 2 --autopilot --data-dir " + data.path().string()).exit_code, 0);
  const std::filesystem::path kept = data / "replays/race-1.vrec";
  // Changed by hand: a faster race time, the check sum left as it was.
  std::string text;
  {
    std::ifstream in(kept);
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  const size_t at = text.find("\"race_time\":");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 13, "\"race_time\":1");
  std::ofstream(kept, std::ios::trunc) << text;

  const std::string before = balances(data.path());
  const GameRun replay = run_game("--headless --replay " + kept.string() + " --data-dir " + data.path().string());
  EXPECT_EQ(replay.exit_code, 1);
  EXPECT_NE(replay.output.find("has been changed since the game wrote it"), std::string::npos) << replay.output;
  EXPECT_NE(replay.output.find("moved aside as race-1.vrec.refused"), std::string::npos) << replay.output;
  EXPECT_FALSE(std::filesystem::exists(kept));
  EXPECT_TRUE(std::filesystem::exists(data / "replays/race-1.vrec.refused")) << "nothing is lost";
  EXPECT_EQ(balances(data.path()), before);

  // A file that is not there, or not a file.
  const GameRun missing = run_game("--headless --replay " + (data / "nothing.vrec").string());
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.output.find("nothing.vrec: no such file"), std::string::npos) << missing.output;
  const GameRun folder = run_game("--headless --replay " + data.path().string());
  EXPECT_EQ(folder.exit_code, 1);
  EXPECT_NE(folder.output.find("is a directory, not a file"), std::string::npos) << folder.output;
}

class ReplayScenario : public test::ScenarioFolder {};

// Through the binary as a player goes: level 3 raced and won, its record and its replay in the
// top-players panel, the replay watched to its result (paying nothing), and the race again
// against the best run's ghost.
TEST_F(ReplayScenario, RaceLevel3OpenTheRecordsWatchTheReplayAndRaceTheGhost) {
  const auto script = vortelo::asset_dir() / "scenarios" / "replay_and_ghost.txt";
  const GameRun run = run_game("--verbose --script " + script.string() + " --data-dir " + (dir_ / "data").string());
  ASSERT_EQ(run.exit_code, 0) << run.output;
  auto v = test::numbered_values(run);
  EXPECT_EQ(v["field wrongDirection.pos#1"], "1");
  EXPECT_EQ(v["field RaceRecorder.kept#1"], "1");
  EXPECT_EQ(v["shown recordsPanel#1"], "1");
  EXPECT_EQ(v["field PlayerRecords.races_listed#1"], "1");
  EXPECT_EQ(v["drawn recordsRace0Text#1"].rfind("3 · #1 · 1:", 0), 0u) << v["drawn recordsRace0Text#1"];
  EXPECT_EQ(v["scene#2"], "after");
  EXPECT_EQ(v["shown replayControls#1"], "1");
  EXPECT_EQ(v["field RaceReplay.ended#1"], "1");
  EXPECT_EQ(v["shown completePanel1#1"], "1");
  EXPECT_EQ(v["field wrongDirection.pos#2"], "1") << "the replay finishes where its race did";
  EXPECT_EQ(v["int cash#2"], v["int cash#1"]) << "watching a race again pays nothing";
  EXPECT_EQ(v["shown ghostCar#1"], "1");
  EXPECT_GT(std::stoi(v["field RaceGhost.checkpoints_passed#1"]), 0);
  EXPECT_EQ(run.output.find("the replay finished"), std::string::npos) << "the replay went as its race";
  EXPECT_NE(run.output.find("the ghost: racing the best run of level 3"), std::string::npos);
}

}  // namespace
