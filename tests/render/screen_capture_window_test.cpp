// The engine's screen capture answered by the real renderer: a request made by game code comes
// back as a PNG in $XDG_CACHE_HOME/vortelo holding exactly the frame that was drawn, world and
// interface together. Needs a display; without one it skips.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/screen_capture.h"
#include "engine/widgets.h"
#include "render/game_renderer.h"
#include "render/picture.h"
#include "render/window.h"

namespace {

namespace fs = std::filesystem;

TEST(ScreenCaptureWindow, ARequestComesBackAsAPngOfTheDrawnFrameInTheCacheFolder) {
  // The process id keeps runs going at the same time out of each other's folder; clearing it first
  // drops files left by an earlier process that had the same id.
  const fs::path cache = fs::temp_directory_path() / ("vortelo-cache-" + std::to_string(::getpid()));
  fs::remove_all(cache);
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);

  std::string error;
  auto window = render::Window::open({.size = {640, 360}, .vsync = 0}, error);
  if (!window)
    GTEST_SKIP() << "no window can be opened here (" << error << "); scripts/test runs these under xvfb-run -a";
  engine::Engine engine;
  render::GameRenderer renderer(*window, {.font = std::nullopt, .pictures = {}});
  ASSERT_EQ(renderer.error(), "");
  engine.add_system(renderer);
  // The folder is resolved from the environment here, so XDG_CACHE_HOME has to be set before this
  // line.
  engine::ScreenCapture capture(engine, engine::resolve_cache_dir());
  EXPECT_EQ(capture.folder(), cache / "vortelo");

  // A red box in front of the camera and a green panel in the bottom-left corner.
  engine::GameObject& eye = engine.active_scene().create("Camera");
  eye.transform().set_position({0, 2, -8});
  eye.transform().look_at({0, 1, 0});
  eye.add_component<engine::Camera>();
  engine::GameObject& box = engine.active_scene().create("Box");
  box.transform().set_position({0, 1, 0});
  box.transform().set_local_scale({3, 3, 3});
  box.add_component<engine::Renderer>().color = {0.85f, 0.1f, 0.1f, 1.0f};
  engine::GameObject& panel = engine.active_scene().create("Panel");
  auto& rect = panel.add_component<engine::RectTransform>();
  // With anchors, pivot and offset all zero, the panel grows right and up from the canvas's
  // bottom-left corner.
  rect.anchor_min = rect.anchor_max = {0, 0};
  rect.pivot = {0, 0};
  rect.anchored_position = {0, 0};
  rect.size_delta = {200, 120};
  panel.add_component<engine::Image>().color = {0.1f, 0.8f, 0.2f, 1.0f};

  // Stays empty until the callback runs, which tells a request never answered from one answered
  // with an error.
  std::optional<engine::CaptureResult> heard;
  capture.request([&](const engine::CaptureResult& r) { heard = r; });
  // The request is already waiting when this single frame runs, and no later frame follows, so the
  // answer has to arrive within it.
  engine.frame(1.0 / 70.0);
  const render::PixelSize size = window->drawable_size();
  const render::Picture drawn = render::read_framebuffer(size.width, size.height);
  // Detached before the first check that can leave the test early, because the renderer is
  // destroyed before the engine.
  engine.remove_system(renderer);

  ASSERT_TRUE(heard);
  ASSERT_TRUE(heard->ok) << heard->error;
  EXPECT_EQ(heard->path.parent_path(), cache / "vortelo");
  EXPECT_EQ(heard->width, size.width);
  EXPECT_EQ(heard->height, size.height);
  const auto picture = render::read_png(heard->path, error);
  ASSERT_TRUE(picture) << error;
  ASSERT_EQ(picture->width, drawn.width);
  ASSERT_EQ(picture->height, drawn.height);
  // PNG is lossless, so the bytes can be compared exactly.
  EXPECT_TRUE(picture->rgb == drawn.rgb) << "the file holds the frame that was drawn";
  // Equal pictures could still both be blank or upside down, so known pixels are checked too. The
  // camera looks at the box's centre, which puts red in the middle.
  const auto middle = picture->at(picture->width / 2, picture->height / 2);
  EXPECT_GT(middle.r, 120) << "the box, the right way up";
  EXPECT_GT(middle.r, middle.g * 2);
  // Rows count from the top: in a picture 360 rows high this is row 340, inside the panel.
  const auto corner = picture->at(20, picture->height - 20);
  EXPECT_GT(corner.g, 150) << "the interface is in the picture too, at the bottom left";
  EXPECT_LT(corner.r, 80);
  fs::remove_all(cache);
}

}  // namespace
