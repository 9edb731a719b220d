// Whole races through the runner binary, as a script or CI would run them: the autopilot
// finishes every level and the race pays what its finishing position earns, the tutorial is
// completed, a race is the same run after run, and a car nobody drives runs out of time.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_game.h"

namespace {

using test::GameRun;
using test::run_game;

// A fresh folder for one run's saved progress, removed again afterwards.
class ProgressFolder {
 public:
  explicit ProgressFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("vortelo-race-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
  }
  ~ProgressFolder() { std::filesystem::remove_all(path_); }
  ProgressFolder(const ProgressFolder&) = delete;
  ProgressFolder& operator=(const ProgressFolder&) = delete;
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Runs `--headless --race ARGUMENTS` with its own fresh progress.
GameRun race(const std::string& arguments, const std::string& name) {
  const ProgressFolder folder(name);
  return run_game("--headless --race " + arguments + " --data-dir " + folder.path());
}

// The summary's lines ("key = value"), in order; the game's log lines have no " = ".
std::vector<std::string> summary_lines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.find(" = ") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// The value of summary item `key`, when the summary has it.
std::optional<std::string> item(const std::string& output, const std::string& key) {
  for (const std::string& line : summary_lines(output)) {
    if (line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3);
  }
  return std::nullopt;
}

// A saved value the summary shows as "key = before -> after".
std::optional<std::pair<int, int>> moved(const std::string& output, const std::string& key) {
  const auto value = item(output, key);
  if (!value) return std::nullopt;
  const size_t arrow = value->find(" -> ");
  if (arrow == std::string::npos) return std::nullopt;
  return std::pair{std::stoi(value->substr(0, arrow)), std::stoi(value->substr(arrow + 4))};
}

class EveryLevel : public ::testing::TestWithParam<int> {};

// Each level is its own test case, so that they run side by side.
TEST_P(EveryLevel, TheAutopilotFinishesItAndTheRacePaysItsPosition) {
  const int level = GetParam();
  const std::string l = std::to_string(level);
  const GameRun run = race(l + " --autopilot", "level" + l);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const auto position = item(run.output, "position");
  ASSERT_TRUE(position) << run.output;
  const int place = std::stoi(*position);
  ASSERT_GE(place, 1) << *position;
  ASSERT_LE(place, 4) << *position;
  ASSERT_TRUE(item(run.output, "race time")) << run.output;

  // Fresh progress: the first-run keys ("levels" 1, the balances 0), no grade yet.
  const auto stars = moved(run.output, "S_level" + l);
  const auto frontier = moved(run.output, "levels");
  const auto cash = moved(run.output, "cash");
  const auto gems = moved(run.output, "gems");
  ASSERT_TRUE(stars && frontier && cash && gems) << run.output;
  EXPECT_GT(cash->second, cash->first) << "every finish pays cash";
  if (place <= 3) {
    EXPECT_EQ(stars->second, 4 - place) << "the star grade of the place";
    // A first win unlocks the next level; the last level has none after it.
    EXPECT_EQ(frontier->first, 1);
    EXPECT_EQ(frontier->second, level == 21 ? 1 : 2);
    EXPECT_GT(gems->second, gems->first) << "a place on the podium pays gems";
  } else {
    EXPECT_EQ(stars->second, 0) << "fourth place grades no stars";
    EXPECT_EQ(frontier->second, frontier->first) << "a loss unlocks nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels2To21, EveryLevel, ::testing::Range(2, 22),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

TEST(RaceRunner, TheAutopilotCompletesTheTutorialAnsweringEveryStep) {
  const GameRun run = race("1 --autopilot", "tutorial");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(item(run.output, "tutorial steps"), "5 of 5");
  EXPECT_EQ(item(run.output, "tutorial"),
            "completed: the finish line was crossed and the tutorial-complete panel shows");
  EXPECT_FALSE(item(run.output, "position")) << "the tutorial has no finishing position";
  EXPECT_EQ(moved(run.output, "S_level1"), (std::pair{0, 3}));
  EXPECT_EQ(moved(run.output, "currentLevelis"), (std::pair{1, 2})) << "the next race is level 2";
}

// The same race twice, at once, with its own progress each: the two summaries.
std::pair<std::vector<std::string>, std::vector<std::string>> twice(const std::string& arguments) {
  auto first = std::async(std::launch::async, [&] { return race(arguments, "first"); });
  const GameRun second = race(arguments, "second");
  const GameRun one = first.get();
  EXPECT_EQ(one.exit_code, 0) << one.output;
  EXPECT_EQ(second.exit_code, 0) << second.output;
  return {summary_lines(one.output), summary_lines(second.output)};
}

TEST(RaceRunner, ARaceRunTwiceWithTheSameSeedPrintsTheSameSummary) {
  const auto [one, two] = twice("7 --autopilot --seed 3");
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(one, two);
}

TEST(RaceRunner, ARaceWithAnotherSeedIsAlsoTheSameRunAfterRun) {
  const auto [one, two] = twice("7 --autopilot --seed 1234567");
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(one, two);
}

TEST(RaceRunner, ACarNobodyDrivesRunsOutOfTimeWithAClearMessage) {
  const GameRun run = race("2", "standing");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_EQ(item(run.output, "position"),
            "none: the race was not finished within 510 s of game time (the car stands without --autopilot)");
  EXPECT_NE(run.output.find("vortelo: the race of level 2 was not finished within 510 s of game time"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(moved(run.output, "cash"), (std::pair{0, 0})) << "an unfinished race pays nothing";
}

}  // namespace
