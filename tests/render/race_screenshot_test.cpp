// A race in the window, as a player sees it: after the countdown the race is on and the HUD
// shows the lap panel; a tap on the pause button brings the pause panel up over a dimmed world.
// The runs skip the intro, which no picture here looks at. The pictures are the game binary's own screenshots; they
// stay under the test's working folder (the build folder), race_screenshots/, for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "render/picture.h"
#include "support/run_game.h"

namespace {

namespace fs = std::filesystem;

using test::GameRun;
using test::run_game;

using Pixel = render::Picture::Pixel;

// Pixels in the box [x0, x1) x [y0, y1) (rows from the top) for which `match` holds.
int count(const render::Picture& picture, int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& match) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += match(picture.at(x, y)) ? 1 : 0;
  }
  return n;
}

bool white(Pixel p) { return p.r > 215 && p.g > 215 && p.b > 215; }
// The interface's amber accent (1.00, 0.71, 0.00).
bool amber(Pixel p) { return p.r > 200 && p.g > 140 && p.g < 210 && p.b < 70; }
// The slate-blue panel colour, whatever lies behind its slight transparency.
bool panel(Pixel p) { return p.r < 60 && p.g < 70 && p.b < 90 && p.b >= p.r; }

// The mean of r + g + b over the box [x0, x1) x [y0, y1) (rows from the top).
long mean_brightness(const render::Picture& picture, int x0, int y0, int x1, int y1) {
  long sum = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) sum += picture.at(x, y).r + picture.at(x, y).g + picture.at(x, y).b;
  }
  return sum / std::max(1, (x1 - x0) * (y1 - y0));
}

class RaceWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
      GTEST_SKIP() << "no display; scripts/test runs the window tests under xvfb-run -a";
    }
    dir_ = fs::temp_directory_path() / ("vortelo-race-window-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The screenshot of level 2 after `arguments`, read back; fails the test when there is none.
  std::optional<render::Picture> shoot(const std::string& name, const std::string& arguments) {
    fs::create_directories(kShots);
    const fs::path shot = kShots / name;
    const GameRun run = run_game("--level 2 " + arguments + " --screenshot " + shot.string() + " --data-dir " +
                                 (dir_ / "data").string());
    output_ = run.output;
    if (run.output.find("no display") != std::string::npos) return std::nullopt;
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("wrote " + shot.string() + " (1280x720)"), std::string::npos) << run.output;
    std::string error;
    auto picture = render::read_png(shot, error);
    EXPECT_TRUE(picture) << error;
    if (picture) {
      EXPECT_EQ(picture->width, 1280);
      EXPECT_EQ(picture->height, 720);
    }
    return picture;
  }

  inline static const fs::path kShots = "race_screenshots";  // where the pictures are kept
  fs::path dir_;                                             // data folder of this test
  std::string output_;                                       // what the last run printed
};

// The race and its pause panel share one run's frames: the race at 6 s of a run that skips the
// intro (the intro's three seconds are not what these pictures look at) is also the picture
// the paused one is compared with.
TEST_F(RaceWindow, AfterTheCountdownTheRaceShowsTheLapPanelAndThePauseButtonItsPanelOverADimmedWorld) {
  const auto race = shoot("race.png", "--skip-intro --after 6 --frame-stats");
  ASSERT_TRUE(race);
  EXPECT_NE(output_.find("vortelo: 420 frames: median "), std::string::npos) << "the frame times are reported\n"
                                                                             << output_;
  const auto paused = shoot("pause.png", "--skip-intro --press pauseBtn@5 --after 6");
  ASSERT_TRUE(paused);

  {
    SCOPED_TRACE("the race after the countdown");
    // A real picture: the world fills the middle with many colours, not one flat clear colour.
    const Pixel first = race->at(0, 360);
    const int differing = count(*race, 0, 140, 1280, 380, [&](Pixel p) {
      return std::abs(p.r - first.r) + std::abs(p.g - first.g) + std::abs(p.b - first.b) > 40;
    });
    EXPECT_GT(differing, 20000) << "road, grass and cars in the view";

    // The lap panel in the strip along the top (104 x 54, 172 px from the left and 12 from the
    // top): the white lap count above its amber caption, on a see-through dark plate that dims
    // the sky behind it.
    EXPECT_GT(count(*race, 180, 14, 268, 46, white), 100) << "the lap count";
    EXPECT_GT(count(*race, 180, 46, 268, 64, amber), 60) << "the lap caption";
    EXPECT_LT(mean_brightness(*race, 178, 14, 270, 18) * 10, mean_brightness(*race, 178, 72, 270, 76) * 8)
        << "the lap panel dims the sky behind it";
    // No pause panel yet: the middle of the screen is the world, not the pause card.
    EXPECT_LT(count(*race, 300, 200, 980, 360, panel), 50000);
  }

  SCOPED_TRACE("the pause panel");
  // The pause card (760 x 540, centred) covers the middle: mostly dark slate, with its white
  // title at the top. Its foot is the more-games banner, a game's own bright picture, so the
  // count stops above it.
  EXPECT_GT(count(*paused, 270, 95, 1010, 480, [](Pixel p) { return p.r < 90 && p.g < 100 && p.b < 120; }), 200000)
      << "the pause card";
  EXPECT_GT(count(*paused, 480, 110, 800, 180, white), 2500) << "the pause title";
  // The resume button's green face between home and retry.
  const Pixel resume = paused->at(560, 410);
  EXPECT_GT(resume.g, 150) << "the resume button";
  EXPECT_GT(resume.g, resume.r + 60);
  EXPECT_GT(resume.g, resume.b + 30);

  // Outside the card the world is dimmed by the pause panel's veil.
  auto brightness = [](const render::Picture& p) {
    long sum = 0;
    for (int y = 650; y < 720; ++y) {
      for (int x = 0; x < 250; ++x) sum += p.at(x, y).r + p.at(x, y).g + p.at(x, y).b;
    }
    return sum;
  };
  EXPECT_LT(brightness(*paused) * 10, brightness(*race) * 7) << "the world behind the pause panel is dimmed";
}

TEST_F(RaceWindow, HoldingNitroOnTheGasLightsTheRoadUpWithTheBoostFlash) {
  // Just into the boost, while its flash is bright; it fades out within half a second.
  const auto race = shoot("race-before-nitro.png", "--skip-intro --hold Gas@3.5 --after 5.02");
  const auto boost = shoot("nitro.png", "--skip-intro --hold Gas@3.5 --hold NOS@5 --after 5.02");
  ASSERT_TRUE(race && boost);
  // The road under the chase camera, below the player's car: grey asphalt, lit up by the flash
  // by a share of its own light, not veiled in white.
  const long before = mean_brightness(*race, 560, 600, 720, 700);
  const long lit = mean_brightness(*boost, 560, 600, 720, 700);
  EXPECT_GT(lit * 100, before * 104) << "the flash lights the road up";
  EXPECT_LT(lit * 100, before * 130) << "a flash, not a white veil";
  // The interface is not flashed: the lap count and caption keep their colours.
  EXPECT_GT(count(*boost, 180, 14, 268, 46, white), 100) << "the lap count";
  EXPECT_GT(count(*boost, 180, 46, 268, 64, amber), 60) << "the lap caption";
}

}  // namespace
