// The main camera's nitro filters, drawn: the white flash lays white over the world with its
// intensity and fades out, the radial blur smears the picture towards its centre while the
// centre stays sharp, the interface stays crisp over both, and nothing changes while they are off.
// Needs a display; without one it skips.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render_settings.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "kit/main_camera.h"
#include "render/game_renderer.h"
#include "render/picture.h"
#include "render/window.h"

namespace {

using render::Picture;

class CameraFiltersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window_ = render::Window::open({.size = {640, 360}, .vsync = 0}, error);
    if (!window_)
      GTEST_SKIP() << "no window can be opened here (" << error << "); scripts/test runs these under xvfb-run -a";
    renderer_ = std::make_unique<render::GameRenderer>(*window_, render::RendererSettings{});
    ASSERT_EQ(renderer_->error(), "");
    engine_.add_system(*renderer_);
    engine::GameObject& eye = engine_.active_scene().create("Main Camera");
    eye.transform().set_position({0, 2, -10});
    eye.transform().look_at({0, 2, 0});
    eye.add_component<engine::Camera>();
    camera_ = &eye.add_component<kit::MainCamera>();
    engine::GameObject& box = engine_.active_scene().create("Box");
    box.transform().set_position({0, 2, 0});
    box.transform().set_local_scale({4, 4, 4});
    box.add_component<engine::Renderer>().color = {0.9f, 0.1f, 0.1f, 1.0f};
    // A dark interface panel in the bottom-left corner.
    engine::GameObject& panel = engine_.active_scene().create("Panel");
    auto& rect = panel.add_component<engine::RectTransform>();
    rect.anchor_min = rect.anchor_max = {0, 0};
    rect.pivot = {0, 0};
    rect.size_delta = {200, 120};
    panel.add_component<engine::Image>().color = {0.05f, 0.05f, 0.05f, 1.0f};
  }
  void TearDown() override {
    if (renderer_) engine_.remove_system(*renderer_);
  }

  Picture frame() {
    engine_.frame(1.0 / 70.0);
    const render::PixelSize size = window_->drawable_size();
    return render::read_framebuffer(size.width, size.height);
  }

  engine::Engine engine_;
  std::unique_ptr<render::Window> window_;
  std::unique_ptr<render::GameRenderer> renderer_;
  kit::MainCamera* camera_ = nullptr;
};

// What the flash makes of a channel at `intensity`: a third of its own light more at full
// intensity, so black stays black and a colour keeps its hue.
int flashed_channel(int before, float intensity) {
  return std::min(255, static_cast<int>(std::lround(static_cast<float>(before) * (1.0f + 0.35f * intensity))));
}

TEST_F(CameraFiltersTest, TheFlashBrightensTheWorldByItsIntensityAndLeavesBlackBlack) {
  const Picture plain = frame();
  camera_->white_flash.enabled = true;
  camera_->white_flash.intensity = 0.5f;
  const Picture flashed = frame();
  for (const auto& [x, y] : {std::pair{320, 180}, std::pair{600, 20}}) {
    const auto before = plain.at(x, y);
    const auto after = flashed.at(x, y);
    EXPECT_NEAR(after.r, flashed_channel(before.r, 0.5f), 3) << x << "," << y;
    EXPECT_NEAR(after.g, flashed_channel(before.g, 0.5f), 3) << x << "," << y;
    EXPECT_NEAR(after.b, flashed_channel(before.b, 0.5f), 3) << x << "," << y;
  }
  // The red box's dark channels stay as dark: no grey veil over what is dark.
  EXPECT_LE(flashed.at(320, 180).b, plain.at(320, 180).b + 4);
  EXPECT_GT(flashed.at(320, 180).r, plain.at(320, 180).r) << "but what is lit, lights up";
  EXPECT_LT(flashed.at(20, 340).r, 30) << "the interface is drawn over the flash";

  // Held on, the flash fades: paler after a few frames, gone within half a second.
  for (int i = 0; i < 5; ++i) frame();
  const Picture fading = frame();
  EXPECT_LT(fading.at(320, 180).r, flashed.at(320, 180).r) << "the flash fades while held";
  EXPECT_GT(fading.at(320, 180).r, plain.at(320, 180).r) << "but not at once";
  for (int i = 0; i < 35; ++i) frame();
  EXPECT_TRUE(frame().rgb == plain.rgb) << "faded out while still on";

  // Off and on again, it flashes anew.
  camera_->white_flash.enabled = false;
  EXPECT_TRUE(frame().rgb == plain.rgb) << "off again: the picture is as before";
  camera_->white_flash.enabled = true;
  EXPECT_NEAR(frame().at(320, 180).r, flashed.at(320, 180).r, 3) << "switched on again, it flashes anew";

  // With the blur, as the nitro draws them, the flash lies over the sharp middle too.
  camera_->white_flash.enabled = false;
  frame();
  camera_->white_flash.enabled = camera_->radial_blur.enabled = true;
  const auto middle = frame().at(320, 180);
  EXPECT_NEAR(middle.r, flashed_channel(plain.at(320, 180).r, 0.5f), 3);
  EXPECT_NEAR(middle.g, flashed_channel(plain.at(320, 180).g, 0.5f), 3);
}

TEST_F(CameraFiltersTest, TheBlurSmearsTowardsTheCentreAndKeepsTheCentreSharp) {
  // A wide box: its sides reach out of the sharp middle, where the streaks are.
  engine_.find("Box")->transform().set_local_scale({11, 4, 4});
  const Picture plain = frame();
  // The box's right edge on the middle row.
  int edge = 320;
  while (edge < 639 && plain.at(edge, 180).r > 150 && plain.at(edge, 180).b < 100) ++edge;
  ASSERT_LT(edge, 600) << "the box ends inside the picture";
  const int outside = edge + 6;
  ASSERT_LT(plain.at(outside, 180).r, plain.at(outside, 180).b) << "sky beyond the box";

  camera_->radial_blur.enabled = true;
  camera_->radial_blur.strength = 1.0f;
  // The streaks are worked out on a quarter-size copy by default, a half-size one for the finest
  // graphics: the picture reads the same.
  for (const float scale : {0.25f, 0.5f}) {
    SCOPED_TRACE(scale);
    engine::draw_quality(engine_).blur_scale = scale;
    const Picture blurred = frame();
    const auto centre_before = plain.at(320, 180);
    const auto centre_after = blurred.at(320, 180);
    EXPECT_NEAR(centre_after.r, centre_before.r, 3) << "the centre stays sharp";
    EXPECT_NEAR(centre_after.b, centre_before.b, 3);
    // Where the chase camera shows the car, below the middle, the picture stays sharp too.
    for (const auto& [x, y] : {std::pair{320, 240}, std::pair{320, 262}, std::pair{345, 250}}) {
      EXPECT_NEAR(blurred.at(x, y).r, plain.at(x, y).r, 1) << "below the centre at " << x << "," << y;
      EXPECT_NEAR(blurred.at(x, y).b, plain.at(x, y).b, 1) << "below the centre at " << x << "," << y;
    }
    EXPECT_LT(int{blurred.at(outside, 180).b} + 25, int{plain.at(outside, 180).b})
        << "the red box smears outwards into the sky";
    const auto corner = blurred.at(20, 340);
    EXPECT_LT(corner.r, 30) << "the interface is not blurred";
    EXPECT_TRUE(blurred.at(20, 340).r == plain.at(20, 340).r);
  }

  camera_->set_enabled(false);
  EXPECT_TRUE(frame().rgb == plain.rgb) << "a switched-off main camera draws no filters";
}

}  // namespace
