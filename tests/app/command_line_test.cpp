// Runs the game binary as a player or a script would, and reads what it prints.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/run_game.h"

namespace {

using test::GameRun;
using test::run_game;

TEST(CommandLine, HeadlessRunKeepsProgressInTheDataFolder) {
  const auto dir = std::filesystem::temp_directory_path() / ("vortelo-cli-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const GameRun run = run_game("--headless --frames 70 --seed 3 --data-dir " + dir.string());
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("70 frames, 1.00 s of game time"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("cash 0, gems 0, levels 0"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "progress.db"));
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, BadArgumentsAreClearErrors) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  for (const Case c :
       {Case{"--frobnicate", "unknown option '--frobnicate'"}, Case{"--frames", "--frames needs a value"},
        Case{"--frames ten", "--frames takes a whole number, not 'ten'"},
        Case{"--seed -1", "--seed takes a whole number, not '-1'"},
        Case{"--after soon", "--after takes a number of seconds, not 'soon'"},
        Case{"--frames 5 --after 1", "--frames and --after both say how long to run; give one"},
        Case{"--size 1280", "--size takes a size such as 1280x720, not '1280'"},
        Case{"--size 10x10", "--size takes a size such as 1280x720, not '10x10'"},
        Case{"--headless --screenshot shot.png", "--screenshot needs the window; leave out --headless"},
        Case{"--press pauseBtn", "--press takes a button and a time such as pauseBtn@8, not 'pauseBtn'"},
        Case{"--press @8", "--press takes a button and a time such as pauseBtn@8, not '@8'"},
        Case{"--headless --hold NOS@8", "--press and --hold work buttons in the window; leave out --headless"},
        Case{"--headless --frame-stats", "--frame-stats times the window's frames; leave out --headless"},
        Case{"--script", "--script needs a value"},
        Case{"--race 2 --script s.txt", "--race and --script both say what to play; give one"},
        Case{"--script s.txt --frames 5", "a --script says itself how long to run and who drives"}}) {
    const GameRun run = run_game(c.arguments);
    EXPECT_EQ(run.exit_code, 2) << c.arguments;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage: vortelo"), std::string::npos) << run.output;
  }
}

}  // namespace
