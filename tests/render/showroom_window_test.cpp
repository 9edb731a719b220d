// The showroom's two lighting tricks in a window: a polished floor mirrors what stands on it, and
// a spot light throws a pool of light on the floor. A red box floats over a dark floor; the
// camera looks down at it, so its reflection lies below it in the picture.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render_settings.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "render/game_renderer.h"
#include "render/picture.h"
#include "render/window.h"

namespace {

using render::Picture;

struct Studio {
  float reflection = 0.0f;  // the floor's
  bool spot = false;        // a spot light over the floor to the right of the box
};

// The studio drawn once, as a picture of 640 x 360.
Picture draw(render::Window& window, const Studio& studio) {
  render::GameRenderer renderer(window, render::RendererSettings{});
  EXPECT_EQ(renderer.error(), "");
  engine::Engine engine;
  engine.add_system(renderer);
  engine::Scene& scene = engine.active_scene();
  engine::RenderSettings& look = engine::render_settings(scene);
  look.skybox = "sky_showroom";
  look.theme = "showroom";
  look.floor_reflection = studio.reflection;
  auto& floor = scene.create("floor").add_component<engine::Renderer>();
  floor.mesh = engine::MeshKind::Ground;
  floor.color = {0.2f, 0.21f, 0.24f, 1};
  engine::GameObject& box = scene.create("box");
  box.transform().set_position({0, 1.5f, 0});
  box.add_component<engine::Renderer>().color = {0.9f, 0.1f, 0.1f, 1};
  if (studio.spot) {
    engine::GameObject& lamp = scene.create("lamp");
    lamp.transform().set_position({3, 6, 0});
    lamp.transform().look_at({3, 0, 0});
    lamp.add_component<engine::SpotLight>().color = {1, 1, 1, 0.5f};
  }
  engine::GameObject& eye = scene.create("Camera");
  eye.transform().set_position({0, 2, -10});
  eye.transform().look_at({0, 0.5f, 0});
  eye.add_component<engine::Camera>().field_of_view = 40;
  engine.frame(1.0 / 70.0);
  const render::PixelSize size = window.drawable_size();
  Picture picture = render::read_framebuffer(size.width, size.height);
  engine.remove_system(renderer);
  return picture;
}

// Pixels of the lower half of the middle column (under the box) that are clearly red.
int red_below_the_box(const Picture& picture) {
  int red = 0;
  for (int y = picture.height / 2; y < picture.height; ++y) {
    const Picture::Pixel p = picture.at(picture.width / 2, y);
    if (p.r > p.g + 30 && p.r > p.b + 30) ++red;
  }
  return red;
}

// How bright the floor is about the point under the spot light, right of the box.
long brightness_right_of_the_box(const Picture& picture) {
  long sum = 0;
  for (int y = picture.height / 2; y < picture.height * 2 / 3; ++y) {
    for (int x = picture.width * 5 / 8; x < picture.width * 7 / 8; ++x) {
      const Picture::Pixel p = picture.at(x, y);
      sum += p.r + p.g + p.b;
    }
  }
  return sum;
}

TEST(ShowroomWindow, APolishedFloorMirrorsTheBoxAndASpotLightThrowsItsPool) {
  std::string error;
  auto window = render::Window::open({.size = {640, 360}, .vsync = 0}, error);
  if (!window)
    GTEST_SKIP() << "no window can be opened here (" << error << "); scripts/test runs these under xvfb-run -a";

  const Picture plain = draw(*window, {});
  const Picture mirrored = draw(*window, {.reflection = 0.4f});
  const Picture lit = draw(*window, {.spot = true});
  std::string written;
  render::write_png(mirrored, "showroom_mirror.png", written);
  render::write_png(lit, "showroom_spot.png", written);

  EXPECT_EQ(red_below_the_box(plain), 0) << "a plain ground mirrors nothing";
  EXPECT_GT(red_below_the_box(mirrored), 10) << "the red box shows in the floor under it";
  EXPECT_GT(brightness_right_of_the_box(lit), brightness_right_of_the_box(plain) * 5 / 4)
      << "the spot light's pool brightens the floor where it falls";
}

}  // namespace
