// The game binary in window mode, as a player or a bug report would run it: the demo scene's
// screenshot, read back and checked, and the one-line answer when there is no display.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "render/picture.h"
#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;

using test::GameRun;
using test::run_game;

class GameWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vortelo-window-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;  // data folder and pictures of this test
};

TEST_F(GameWindow, TheDemoScreenshotShowsSkyWorldAndInterface) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    GTEST_SKIP() << "no display; scripts/test runs the window tests under xvfb-run -a";
  }
  const fs::path shot = dir_ / "demo.png";
  const GameRun run = run_game("--demo --screenshot " + shot.string() + " --frames 35 --data-dir " + dir_.string());
  if (run.output.find("no display") != std::string::npos) GTEST_SKIP() << run.output;
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("wrote " + shot.string() + " (1280x720) after 35 frames"), std::string::npos) << run.output;

  std::string error;
  const auto picture = render::read_png(shot, error);
  ASSERT_TRUE(picture) << error;
  ASSERT_EQ(picture->width, 1280);
  ASSERT_EQ(picture->height, 720);
  const auto sky = picture->at(640, 3);
  EXPECT_GT(sky.b, 180) << "sky at the top";
  EXPECT_GT(sky.b, sky.r + 40);
  const auto tower = picture->at(640, 360);
  EXPECT_GT(tower.r, 120) << "the red tower the camera circles is in the middle";
  EXPECT_GT(tower.r, tower.g * 2);
  EXPECT_GT(tower.r, tower.b * 2);
  // The title bar: white letters on the dark panel.
  int letters = 0;
  int panel = 0;
  for (int y = 22; y < 90; ++y) {
    for (int x = 22; x < 558; ++x) {
      const auto p = picture->at(x, y);
      if (p.r > 220 && p.g > 220 && p.b > 220) ++letters;
      if (p.r < 70 && p.g < 80 && p.b < 100) ++panel;
    }
  }
  EXPECT_GT(letters, 800) << "the title's text is drawn";
  EXPECT_GT(panel, 20000) << "on its panel";
  const auto button = picture->at(1100, 690);
  EXPECT_GT(button.b, 200) << "the click button's face";
  EXPECT_LT(button.r, 90);
}

// A scenario script run in the window draws every frame and writes the screenshots it asks for:
// here the menu after the boot scene, whose gem plate and play button sit where the layout puts
// them. The same script without a window only logs that no picture was written.
TEST_F(GameWindow, AScriptInTheWindowWritesItsScreenshotsOfTheMenu) {
  const fs::path script = dir_ / "menu.txt";
  const fs::path shot = dir_ / "menu.png";
  {
    std::FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "scene boot\nseconds 2.5\nprint scene\nscreenshot %s\nprint log\n", shot.c_str());
    std::fclose(f);
  }
  const GameRun headless = run_game("--script " + script.string() + " --data-dir " + (dir_ / "a").string());
  ASSERT_EQ(headless.exit_code, 0) << headless.output;
  EXPECT_NE(headless.output.find("screenshot " + shot.string() + ": no window, no picture written"), std::string::npos)
      << headless.output;
  EXPECT_FALSE(fs::exists(shot));

  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    GTEST_SKIP() << "no display; scripts/test runs the window tests under xvfb-run -a";
  }
  const GameRun run = run_game("--script " + script.string() + " --window --data-dir " + (dir_ / "b").string());
  if (run.output.find("no display") != std::string::npos) GTEST_SKIP() << run.output;
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("scene = Menu"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("wrote " + shot.string() + " (1280x720)"), std::string::npos) << run.output;
  std::string error;
  const auto picture = render::read_png(shot, error);
  ASSERT_TRUE(picture) << error;
  ASSERT_EQ(picture->width, 1280);
  const auto play = picture->at(150, 640);
  EXPECT_GT(play.r, 200) << "the orange play button at the bottom left";
  EXPECT_GT(play.r, play.b + 80);
  const auto plate = picture->at(300, 40);
  EXPECT_LT(plate.r, 80) << "the dark gem plate of the top bar";
}

TEST_F(GameWindow, WithoutADisplayTheGameSaysSoInOneLine) {
  const GameRun run =
      run_game("--frames 5 --data-dir " + dir_.string(), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output,
            "vortelo: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
            "run with --headless to play without a window\n");
}

}  // namespace
