// The eight cars side by side in a window, as the garage shows them: each in its own paint and
// its own outline. The picture is kept as eight_cars.png in the test's folder to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "render/game_renderer.h"
#include "render/picture.h"
#include "render/window.h"
#include "scenes/car_catalogue.h"
#include "scenes/race_visuals.h"

namespace {

using render::Picture;

TEST(CarModelsWindow, TheEightCarsShowTheirPaintAndEachItsOwnOutline) {
  std::string error;
  auto window = render::Window::open({.size = {1280, 360}, .vsync = 0}, error);
  if (!window)
    GTEST_SKIP() << "no window can be opened here (" << error << "); scripts/test runs these under xvfb-run -a";
  render::GameRenderer renderer(*window, render::RendererSettings{});
  ASSERT_EQ(renderer.error(), "");
  const auto catalogue = vortelo::game_car_catalogue();
  ASSERT_TRUE(catalogue->ok()) << catalogue->error;

  engine::Engine engine;
  engine.log().capture();
  engine.add_system(renderer);
  // Side on, nose to the right, 6.5 m apart along x, seen from 36 m away at wheel height, so every roof stands above
  // the horizon.
  constexpr float kSpacing = 6.5f;
  for (int k = 0; k < 8; ++k) {
    const vortelo::CarEntry& car_spec = catalogue->catalogue->car(k);
    engine::GameObject& car = engine.active_scene().create(car_spec.name_en);
    car.transform().set_position({(static_cast<float>(k) - 3.5f) * kSpacing, 0, 0});
    car.transform().set_rotation(engine::Quat::euler(0, 90, 0));
    vortelo::add_car_look(car, car_spec, car_spec.colour, engine.log(), /*steer=*/true);
    vortelo::add_shadow(car, car_spec.width * 1.15f, car_spec.length * 1.08f);
  }
  engine::GameObject& eye = engine.active_scene().create("Camera");
  eye.transform().set_position({0, 0.6f, -36});
  eye.transform().look_at({0, 0.6f, 0});
  eye.add_component<engine::Camera>().field_of_view = 24;
  engine.frame(1.0 / 70.0);
  const render::PixelSize size = window->drawable_size();
  const Picture picture = render::read_framebuffer(size.width, size.height);
  engine.remove_system(renderer);
  EXPECT_FALSE(engine.log().contains("model")) << "every car has its model";
  std::string written;
  render::write_png(picture, "eight_cars.png", written);

  // Each car's band of columns: its top edge (the first row from the top that is not sky) and
  // the body's colour where the paint shows, just above the wheels.
  const float metres_per_pixel = 2.0f * 36.0f * std::tan(12.0f * engine::kDegToRad) / static_cast<float>(size.height);
  // The outline: the top edge (the first row from the top that is not the blue sky) at nine
  // places along the car, from 2 m behind its middle to 2 m ahead.
  auto top_at = [&](int x) {
    for (int y = 0; y < size.height / 2 + 40; ++y) {
      const auto p = picture.at(x, y);
      if (p.b < p.r + 20 || p.b < 120) return y;
    }
    return size.height;
  };
  std::vector<std::vector<int>> outlines;
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const vortelo::CarEntry& car_spec = catalogue->catalogue->car(k);
    const int centre = size.width / 2 + static_cast<int>((static_cast<float>(k) - 3.5f) * kSpacing / metres_per_pixel);
    std::vector<int> outline;
    for (int step = -4; step <= 4; ++step)
      outline.push_back(top_at(centre + static_cast<int>(static_cast<float>(step) * 0.5f / metres_per_pixel)));
    EXPECT_LT(*std::min_element(outline.begin(), outline.end()), size.height / 2) << "the car rises above the horizon";
    outlines.push_back(outline);
    // The paint: the body's side, half way up from the wheel tops to the waist.
    const float paint_height = (car_spec.wheel_radius * 0.7f + car_spec.height * 0.48f) * 0.5f + 0.05f;
    const int paint_y = size.height / 2 + static_cast<int>((0.6f - paint_height) / metres_per_pixel);
    const auto p = picture.at(centre, paint_y);
    const float brightest = std::max({car_spec.colour.r, car_spec.colour.g, car_spec.colour.b});
    if (brightest == car_spec.colour.r && car_spec.colour.r > car_spec.colour.b + 0.3f) {
      EXPECT_GT(p.r, p.b + 20) << "the paint shows";
    }
    if (brightest == car_spec.colour.b && car_spec.colour.b > car_spec.colour.r + 0.3f) {
      EXPECT_GT(p.b, p.r + 20) << "the paint shows";
    }
    if (brightest == car_spec.colour.g && car_spec.colour.g > car_spec.colour.r + 0.3f) {
      EXPECT_GT(p.g, p.r + 20) << "the paint shows";
    }
  }
  for (size_t i = 0; i < outlines.size(); ++i) {
    for (size_t j = i + 1; j < outlines.size(); ++j) {
      int differ = 0;
      for (size_t c = 0; c < outlines[i].size(); ++c) differ += std::abs(outlines[i][c] - outlines[j][c]);
      EXPECT_GT(differ, 4) << "cars " << i << " and " << j << " have the same outline";
    }
  }
}

}  // namespace
