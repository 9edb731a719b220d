// The window's habits, in the game binary: the game sent to the background (the window loses
// the focus or is minimised) pauses a race being driven as its pause button does, and comes
// back to the pause panel; and the window opens as the last run left it (size, full screen),
// kept in settings.json of the data folder beside what else that file holds.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;

using test::GameRun;
using test::run_game;

bool has_display() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

class WindowHabits : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vortelo-habits-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& text) {
    const fs::path file = dir_ / name;
    std::ofstream(file) << text;
    return file;
  }
  // The printed lines WHAT = VALUE, in order, as WHAT#N (N from 1) for repeated ones.
  static std::map<std::string, std::string> prints(const GameRun& run) {
    std::map<std::string, std::string> values;
    std::map<std::string, int> seen;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      const size_t eq = line.find(" = ");
      if (eq == std::string::npos) continue;
      const std::string what = line.substr(0, eq);
      values[what + "#" + std::to_string(++seen[what])] = line.substr(eq + 3);
    }
    return values;
  }
  nlohmann::json settings() const {
    std::ifstream in(dir_ / "data" / "settings.json");
    return nlohmann::json::parse(in, nullptr, false);
  }

  fs::path dir_;  // scripts, the data folder and pictures of this test
};

// A race being driven: the window loses the focus, and the next frames show the pause panel,
// with the driving controls gone and the race's time at rest; the focus coming back leaves
// the race paused on its panel (the player resumes it), and the resume button then does.
// Minimising pauses it the same way. The same script without a window takes the same way
// through the game.
TEST_F(WindowHabits, LosingTheFocusPausesTheRaceOnItsPausePanel) {
  const fs::path script = write("focus.txt",
                                "level 2\n"
                                "scene after\n"
                                "seconds 16\n"
                                "print shown pauseBtn\n"
                                "print timescale\n"
                                "window focus-lost\n"
                                "frames 3\n"
                                "print shown pausePanel\n"
                                "print shown pauseBtn\n"
                                "print field gameplayManager.isPause\n"
                                "print timescale\n"
                                "window focus-gained\n"
                                "frames 3\n"
                                "print shown pausePanel\n"
                                "tap resumeBtn\n"
                                "frames 3\n"
                                "print shown pausePanel\n"
                                "print timescale\n"
                                "window minimised\n"
                                "frames 3\n"
                                "print shown pausePanel\n"
                                "window restored\n"
                                "frames 1\n");
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "in the window" : "headless");
    if (window && !has_display()) GTEST_SKIP() << "no display; scripts/test runs the window tests under xvfb-run -a";
    const GameRun run = run_game("--script " + script.string() + (window ? " --window" : "") + " --data-dir " +
                                 (dir_ / (window ? "w" : "h")).string());
    if (run.output.find("no display") != std::string::npos) GTEST_SKIP() << run.output;
    ASSERT_EQ(run.exit_code, 0) << run.output;
    auto v = prints(run);
    EXPECT_EQ(v["shown pauseBtn#1"], "1") << "the race is being driven\n" << run.output;
    EXPECT_EQ(v["timescale#1"], "1");
    EXPECT_EQ(v["shown pausePanel#1"], "1") << "the focus loss pauses the race\n" << run.output;
    EXPECT_EQ(v["shown pauseBtn#2"], "0");
    EXPECT_EQ(v["field gameplayManager.isPause#1"], "1");
    EXPECT_LT(std::stod(v["timescale#2"]), 1e-3) << "the race's time is at rest";
    EXPECT_EQ(v["shown pausePanel#2"], "1") << "back in the foreground the race waits on its panel";
    EXPECT_EQ(v["shown pausePanel#3"], "0") << "resumed";
    EXPECT_EQ(v["timescale#3"], "1");
    EXPECT_EQ(v["shown pausePanel#4"], "1") << "minimising pauses it too";
  }
}

// Before the cars are released the pause button is not shown, but losing the focus pauses the
// race all the same: during the intro cameras and during the countdown the pause panel shows
// and the race's time stands still, so the countdown waits (the cars stay held, no HUD) until
// the player resumes; then it runs to its end and the race is driven as usual.
TEST_F(WindowHabits, LosingTheFocusDuringTheStartPausesTheCountdownUntilTheResume) {
  struct Moment {
    const char* name;
    const char* at;  // seconds of game time after the race scene loads
  };
  for (const Moment moment : {Moment{"an intro camera", "1.5"}, Moment{"the countdown", "4"}}) {
    const fs::path script = write("start.txt", std::string("level 2\n"
                                                           "scene after\n"
                                                           "seconds ") +
                                                   moment.at +
                                                   "\n"
                                                   "print shown HUD\n"
                                                   "print shown pauseBtn\n"
                                                   "window focus-lost\n"
                                                   "frames 3\n"
                                                   "print shown pausePanel\n"
                                                   "print field gameplayManager.isPause\n"
                                                   "print timescale\n"
                                                   "window focus-gained\n"
                                                   "frames 560\n"
                                                   "print shown pausePanel\n"
                                                   "print shown HUD\n"
                                                   "tap resumeBtn\n"
                                                   "seconds 7\n"
                                                   "print shown pausePanel\n"
                                                   "print shown HUD\n"
                                                   "print shown pauseBtn\n"
                                                   "print timescale\n");
    for (const bool window : {false, true}) {
      SCOPED_TRACE(std::string(moment.name) + (window ? ", in the window" : ", headless"));
      if (window && !has_display()) continue;
      const GameRun run = run_game("--script " + script.string() + (window ? " --window" : "") + " --data-dir " +
                                   (dir_ / (window ? "w" : "h")).string());
      if (run.output.find("no display") != std::string::npos) continue;
      ASSERT_EQ(run.exit_code, 0) << run.output;
      auto v = prints(run);
      EXPECT_EQ(v["shown HUD#1"], "0") << "the race has not started\n" << run.output;
      EXPECT_EQ(v["shown pauseBtn#1"], "0");
      EXPECT_EQ(v["shown pausePanel#1"], "1") << "the focus loss pauses the start\n" << run.output;
      EXPECT_EQ(v["field gameplayManager.isPause#1"], "1");
      EXPECT_LT(std::stod(v["timescale#1"]), 1e-3) << "the race's time is at rest";
      EXPECT_EQ(v["shown pausePanel#2"], "1") << "back in the foreground the start waits on the pause panel";
      EXPECT_EQ(v["shown HUD#2"], "0") << "the countdown did not run on behind the pause panel";
      EXPECT_EQ(v["shown pausePanel#3"], "0") << "resumed";
      EXPECT_EQ(v["shown HUD#3"], "1") << "the countdown ran to its end after the resume\n" << run.output;
      EXPECT_EQ(v["shown pauseBtn#2"], "1");
      EXPECT_EQ(v["timescale#2"], "1");
    }
  }
}

// The window's size is kept at the end of a run and the next run opens at it; a run that asks
// for a size with --size gets that one, a screenshot run keeps nothing, and a window left full
// screen opens full screen. The file's other settings (the switch server) stay as they were.
TEST_F(WindowHabits, TheWindowOpensAtTheSizeTheLastRunLeftIt) {
  if (!has_display()) GTEST_SKIP() << "no display; scripts/test runs the window tests under xvfb-run -a";
  const fs::path data = dir_ / "data";
  fs::create_directories(data);
  std::ofstream(data / "settings.json") << R"({"switch_server": "http://127.0.0.1:9/switch", "note": [1, 2]})";
  const std::string in_data = " --data-dir " + data.string();

  const GameRun first = run_game("--size 960x540 --frames 20 --demo" + in_data);
  if (first.output.find("no display") != std::string::npos) GTEST_SKIP() << first.output;
  ASSERT_EQ(first.exit_code, 0) << first.output;
  nlohmann::json kept = settings();
  ASSERT_TRUE(kept.is_object()) << "settings.json is still a JSON object";
  EXPECT_EQ(kept.value("switch_server", ""), "http://127.0.0.1:9/switch") << kept.dump();
  EXPECT_EQ(kept["note"], nlohmann::json({1, 2}));
  ASSERT_TRUE(kept["window"].is_object()) << kept.dump();
  EXPECT_EQ(kept["window"].value("width", 0), 960) << kept.dump();
  EXPECT_EQ(kept["window"].value("height", 0), 540) << kept.dump();
  EXPECT_EQ(kept["window"].value("fullscreen", true), false) << kept.dump();
  EXPECT_TRUE(kept["window"].contains("x") && kept["window"].contains("y")) << kept.dump();

  const fs::path shot = dir_ / "shot.png";
  const GameRun second = run_game("--demo --screenshot " + shot.string() + " --frames 3" + in_data);
  ASSERT_EQ(second.exit_code, 0) << second.output;
  EXPECT_NE(second.output.find("wrote " + shot.string() + " (960x540)"), std::string::npos) << second.output;

  const GameRun asked = run_game("--demo --size 800x450 --screenshot " + shot.string() + " --frames 3" + in_data);
  ASSERT_EQ(asked.exit_code, 0) << asked.output;
  EXPECT_NE(asked.output.find("wrote " + shot.string() + " (800x450)"), std::string::npos) << asked.output;
  EXPECT_EQ(settings()["window"].value("width", 0), 960) << "a screenshot run keeps no size";

  kept["window"]["fullscreen"] = true;
  std::ofstream(data / "settings.json") << kept.dump();
  // The screen takes the window over a moment after it asks: a few more frames before the picture.
  const GameRun full = run_game("--demo --screenshot " + shot.string() + " --frames 40" + in_data);
  ASSERT_EQ(full.exit_code, 0) << full.output;
  EXPECT_NE(full.output.find("wrote " + shot.string() + " (1280x720)"), std::string::npos)
      << "full screen on the 1280x720 screen\n" << full.output;
}

}  // namespace
