// The sky the race sets per level group, drawn: each sky material has its own look, the
// distance fades into its horizon, the level's theme colours the haze, and a name the renderer
// does not know is the afternoon sky.
// Needs a display; without one it skips.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render_settings.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "render/game_renderer.h"
#include "render/palette.h"
#include "render/picture.h"
#include "render/window.h"

namespace {

using render::Picture;

struct Shot {
  Picture::Pixel high;     // well above the horizon
  Picture::Pixel horizon;  // just above it
  Picture::Pixel far;      // the ground far ahead, fading into the horizon
  Picture::Pixel near;     // the ground at the bottom of the screen
};

int sum(Picture::Pixel p) { return p.r + p.g + p.b; }
int distance(Picture::Pixel a, Picture::Pixel b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class SkyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window_ = render::Window::open({.size = {480, 270}, .vsync = 0}, error);
    if (!window_)
      GTEST_SKIP() << "no window can be opened here (" << error << "); scripts/test runs these under xvfb-run -a";
    renderer_ = std::make_unique<render::GameRenderer>(*window_, render::RendererSettings{});
    ASSERT_EQ(renderer_->error(), "");
  }

  // The view from 2 m over the ground, looking level (away from the sun), under `material`.
  Shot shoot(const std::string& material, const std::string& theme = "") {
    engine::Engine engine;
    engine.add_system(*renderer_);
    engine::GameObject& eye = engine.active_scene().create("Camera");
    eye.transform().set_position({0, 2, 0});
    eye.transform().look_at({0, 2, 100});
    eye.add_component<engine::Camera>();
    engine::render_settings(engine.active_scene()).skybox = material;
    engine::render_settings(engine.active_scene()).theme = theme;
    engine.frame(1.0 / 70.0);
    const render::PixelSize size = window_->drawable_size();
    const Picture picture = render::read_framebuffer(size.width, size.height);
    engine.remove_system(*renderer_);
    return {picture.at(size.width / 2, 4), picture.at(size.width / 2, size.height / 2 - 6),
            picture.at(size.width / 2, size.height / 2 + 1), picture.at(size.width / 2, size.height - 3)};
  }

  std::unique_ptr<render::Window> window_;
  std::unique_ptr<render::GameRenderer> renderer_;
};

TEST_F(SkyTest, EachLevelGroupHasItsOwnSky) {
  const Shot meadow = shoot("sky_meadow");
  const Shot desert = shoot("sky_desert");
  const Shot dusk = shoot("sky_dusk");
  const Shot night = shoot("sky_night");

  EXPECT_GT(meadow.high.b, meadow.high.r + 80) << "the meadow's deep blue sky";
  EXPECT_GT(desert.horizon.r, desert.horizon.b + 25) << "the desert's sandy haze";
  EXPECT_GT(dusk.horizon.r, dusk.horizon.g + 40) << "the dusk's orange horizon";
  EXPECT_GT(dusk.horizon.g, dusk.horizon.b);
  EXPECT_GT(dusk.high.b, dusk.high.g) << "violet above it";
  EXPECT_LT(sum(night.high), 90) << "the night is dark";
  EXPECT_GT(night.horizon.b, night.horizon.r) << "with a blue horizon";

  const std::vector<Shot> skies{meadow, desert, dusk, night};
  for (size_t i = 0; i < skies.size(); ++i) {
    for (size_t j = i + 1; j < skies.size(); ++j) {
      EXPECT_GT(distance(skies[i].horizon, skies[j].horizon) + distance(skies[i].high, skies[j].high), 90)
          << "skies " << i << " and " << j << " look alike";
    }
    // By day the far ground fades into this sky's own horizon (at night both are dark anyway).
    if (i + 1 < skies.size()) {
      EXPECT_LT(distance(skies[i].far, skies[i].horizon) + 30, distance(skies[i].near, skies[i].horizon))
          << "sky " << i;
    }
  }
}

TEST_F(SkyTest, TheLevelsThemeColoursTheHazeUnderItsGroupsSky) {
  // The streets at noon: the noon sky above, a grey smog at the horizon, not the desert's sand.
  const Shot streets = shoot("sky_desert", "city");
  const Shot sand = shoot("sky_desert", "desert");
  EXPECT_GT(sand.horizon.r, sand.horizon.b + 25);
  EXPECT_LT(streets.horizon.r, streets.horizon.b + 12) << "the city wears the desert's haze";
  EXPECT_LT(distance(streets.high, sand.high), 40) << "the same noon sky overhead (the haze reaches up a little)";
  // The far ground fades into the city's own haze.
  EXPECT_LT(distance(streets.far, streets.horizon) + 30, distance(streets.near, streets.horizon));
  // The night stays night whatever the place.
  EXPECT_LT(sum(shoot("sky_night", "city").high), 90);
  EXPECT_LT(sum(shoot("sky_night", "desert").horizon), 200);
}

TEST_F(SkyTest, AnUnknownOrMissingSkyIsTheAfternoonSky) {
  const Shot unknown = shoot("sky_volcano");
  const Shot none = shoot("");
  EXPECT_LT(distance(unknown.high, none.high), 6);
  EXPECT_LT(distance(unknown.horizon, none.horizon), 6);
  EXPECT_GT(none.high.b, 180);
  EXPECT_GT(none.high.b, none.high.r + 40);
}

}  // namespace
