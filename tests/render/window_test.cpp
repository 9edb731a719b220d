// Draws small scenes in a real window and reads the pixels back: the camera in charge, shading,
// the interface's fills, text and button looks, and the scaling of the canvas to the window.
// Needs a display (the test script runs everything under Xvfb); without one these tests skip.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui_space.h"
#include "engine/widgets.h"
#include "render/game_renderer.h"
#include "render/palette.h"
#include "render/picture.h"
#include "render/text.h"
#include "render/window.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using render::Picture;

class WindowTest : public ::testing::Test {
 protected:
  void open(int width, int height) {
    std::string error;
    window_ = render::Window::open({.size = {width, height}, .vsync = 0}, error);
    if (!window_) {
      GTEST_SKIP() << "no window can be opened here (" << error << "); scripts/test runs these under xvfb-run -a";
    }
    renderer_ = std::make_unique<render::GameRenderer>(*window_, settings_);
    ASSERT_EQ(renderer_->error(), "");
    ASSERT_EQ(renderer_->text_error(), "") << "the Chinese font (fonts-wqy-microhei) is missing";
    engine_.add_system(*renderer_);
  }
  void SetUp() override { open(1280, 720); }
  void TearDown() override {
    if (renderer_) engine_.remove_system(*renderer_);
  }

  // Runs a frame (which draws it) and reads it back.
  Picture frame() {
    engine_.frame(1.0 / 70.0);
    const render::PixelSize size = window_->drawable_size();
    return render::read_framebuffer(size.width, size.height);
  }

  GameObject& camera_at(Vec3 position, Vec3 target, float depth = 0.0f) {
    GameObject& eye = engine_.active_scene().create("Camera");
    eye.transform().set_position(position);
    eye.transform().look_at(target);
    eye.add_component<engine::Camera>().depth = depth;
    return eye;
  }

  GameObject& box_at(Vec3 position, Vec3 size, Color color) {
    GameObject& box = engine_.active_scene().create("Box");
    box.transform().set_position(position);
    box.transform().set_local_scale(size);
    box.add_component<engine::Renderer>().color = color;
    return box;
  }

  // A widget with a fixed rectangle, `position` its bottom-left corner on the canvas.
  GameObject& widget(Vec2 position, Vec2 size, GameObject* parent = nullptr) {
    GameObject& object = parent ? parent->create_child("Widget") : engine_.active_scene().create("Widget");
    auto& rt = object.add_component<engine::RectTransform>();
    rt.anchor_min = rt.anchor_max = parent ? Vec2{0.5f, 0.5f} : Vec2{0, 0};
    rt.pivot = {0, 0};
    rt.anchored_position = position;
    rt.size_delta = size;
    return object;
  }

  // A canvas point (y up) in picture coordinates (rows from the top).
  Picture::Pixel at_canvas(const Picture& picture, Vec2 p) const {
    const float scale = static_cast<float>(picture.height) / 720.0f;
    return picture.at(static_cast<int>(p.x * scale), picture.height - 1 - static_cast<int>(p.y * scale));
  }

  render::RendererSettings settings_;  // what the renderer is made with
  engine::Engine engine_;
  engine::Input input_{engine_};
  std::unique_ptr<render::Window> window_;
  std::unique_ptr<render::GameRenderer> renderer_;
};

bool reddish(Picture::Pixel p) { return p.r > 100 && p.r > p.g * 2 && p.r > p.b * 2; }
bool bluish(Picture::Pixel p) { return p.b > 100 && p.b > p.r * 2 && p.b > p.g * 2; }
bool near(Picture::Pixel p, Color c, int tolerance = 6) {
  auto close = [&](uint8_t v, float want) {
    return std::abs(static_cast<int>(v) - static_cast<int>(want * 255.0f + 0.5f)) <= tolerance;
  };
  return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

TEST_F(WindowTest, TheCameraInChargeShowsTheSkyAboveAndItsObjectsInMaterialColours) {
  camera_at({0, 2, -20}, {0, 2, 0});
  box_at({0, 2, 0}, {4, 4, 4}, {0.9f, 0.1f, 0.1f, 1});
  Picture picture = frame();
  const Picture::Pixel top = picture.at(640, 3);
  EXPECT_GT(top.b, top.r) << "the top of the picture is the sky";
  EXPECT_GT(top.b, 150);
  EXPECT_TRUE(reddish(picture.at(640, 360))) << "the box straight ahead is in the middle";
  EXPECT_FALSE(reddish(picture.at(100, 360))) << "and only there";
  const Picture::Pixel ground = picture.at(640, 700);
  EXPECT_GT(ground.g, ground.r) << "the ground is below the horizon";
  EXPECT_GT(ground.g, ground.b);

  // A second camera with a higher depth takes charge; hiding it gives the view back.
  GameObject& other = camera_at({0, 2, 20}, {0, 2, 40}, 1.0f);
  box_at({0, 2, 40}, {4, 4, 4}, {0.1f, 0.2f, 0.9f, 1});
  picture = frame();
  EXPECT_TRUE(bluish(picture.at(640, 360)));
  other.set_active(false);
  picture = frame();
  EXPECT_TRUE(reddish(picture.at(640, 360)));
}

TEST_F(WindowTest, HiddenObjectsAndLayersTheCameraLeavesOutAreNotDrawn) {
  GameObject& eye = camera_at({0, 2, -20}, {0, 2, 0});
  GameObject& box = box_at({0, 2, 0}, {4, 4, 4}, {0.9f, 0.1f, 0.1f, 1});
  box.set_layer(5);
  EXPECT_TRUE(reddish(frame().at(640, 360)));
  eye.get_component<engine::Camera>()->hide_layer(5);
  EXPECT_FALSE(reddish(frame().at(640, 360)));
  eye.get_component<engine::Camera>()->show_layer(5);
  box.get_component<engine::Renderer>()->set_enabled(false);
  EXPECT_FALSE(reddish(frame().at(640, 360)));
}

TEST_F(WindowTest, ImagesFillAsTheirFillMethodSays) {
  struct Case {
    engine::FillMethod method;
    float amount;
    Vec2 filled;  // a point inside the drawn part, relative to the image's corner
    Vec2 empty;   // a point of the image left out
  };
  const Case cases[] = {
      {engine::FillMethod::None, 0.2f, {190, 10}, {-10, -10}},
      {engine::FillMethod::Horizontal, 0.5f, {40, 50}, {160, 50}},
      {engine::FillMethod::Vertical, 0.25f, {100, 10}, {100, 60}},
      // Clockwise from the top: a quarter is the top-right.
      {engine::FillMethod::Radial360, 0.25f, {150, 150}, {50, 150}},
  };
  const Vec2 corner{200, 200};
  GameObject& object = widget(corner, {200, 200});
  auto& image = object.add_component<engine::Image>();
  image.color = {0, 1, 0, 1};
  for (const Case& c : cases) {
    image.fill_method = c.method;
    image.set_fill_amount(c.amount);
    const Picture picture = frame();
    EXPECT_TRUE(near(at_canvas(picture, corner + c.filled), image.color)) << static_cast<int>(c.method);
    EXPECT_FALSE(near(at_canvas(picture, corner + c.empty), image.color)) << static_cast<int>(c.method);
  }
}

TEST_F(WindowTest, ASliderFillsItsTrackUpToItsValueFromItsStart) {
  struct Case {
    engine::Direction direction;
    float value;  // of 0..10
    Vec2 filled;  // a point of the track inside the filled share, relative to the track's corner
    Vec2 empty;   // a point of the track beyond it
  };
  const Case cases[] = {
      {engine::Direction::LeftToRight, 5, {60, 20}, {340, 20}},
      {engine::Direction::LeftToRight, 10, {340, 20}, {-10, 20}},
      {engine::Direction::RightToLeft, 2.5f, {360, 20}, {40, 20}},
      {engine::Direction::LeftToRight, 0, {-10, 20}, {20, 20}},
  };
  const Vec2 corner{300, 300};
  GameObject& object = widget(corner, {400, 40});
  object.add_component<engine::Image>().color = Color::black();
  auto& slider = object.add_component<engine::Slider>();
  slider.set_range(0, 10);
  for (const Case& c : cases) {
    slider.direction = c.direction;
    slider.set_value_without_notify(c.value);
    const Picture picture = frame();
    const auto at = [&](Vec2 p) { return near(at_canvas(picture, corner + p), render::palette::kAccent, 60); };
    if (c.value > 0) {
      EXPECT_TRUE(at(c.filled)) << c.value;
    }
    EXPECT_FALSE(at(c.empty)) << c.value;
  }
}

TEST_F(WindowTest, TextsAreDrawnWithTheChineseFontAndTheirColour) {
  EXPECT_EQ(renderer_->text()->missing_glyphs("加载: 90%"), U"");
  GameObject& panel = widget({100, 300}, {600, 100});
  panel.add_component<engine::Image>().color = Color::black();
  GameObject& label = widget({-300, -50}, {600, 100}, &panel);
  auto& text = label.add_component<engine::Text>();
  text.text = "加载: 90%";
  text.font_size = 60;
  text.color = {1, 1, 0, 1};
  auto count_text_pixels = [&](const Picture& picture) {
    int count = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 600; ++x) {
        if (near(at_canvas(picture, {100.0f + x, 300.0f + y}), text.color, 40)) ++count;
      }
    }
    return count;
  };
  const int drawn = count_text_pixels(frame());
  EXPECT_GT(drawn, 1500) << "the glyphs of the text are there, in its colour";
  const size_t cached = renderer_->text()->glyphs_cached();
  EXPECT_EQ(count_text_pixels(frame()), drawn) << "the same text draws the same way again";
  EXPECT_EQ(renderer_->text()->glyphs_cached(), cached) << "from glyphs made once";
  text.color.a = 0.0f;
  EXPECT_EQ(count_text_pixels(frame()), 0);
}

TEST_F(WindowTest, AHiddenTextHasItsGlyphsReadyBeforeItFirstShows) {
  // A panel the scene starts with hidden, as a race's HUD waits for the start, and a shown one.
  widget({100, 100}, {300, 60}).add_component<engine::Text>().text = "加载";
  GameObject& panel = widget({100, 300}, {900, 100});
  panel.set_active(false);
  GameObject& label = widget({-450, -50}, {900, 100}, &panel);
  auto& text = label.add_component<engine::Text>();
  text.text = "沿着赛道行驶，冲过终点线就完成了教程！";
  text.font_size = 48;
  const size_t before = renderer_->text()->glyphs_cached();
  for (int i = 0; i < 12; ++i) frame();
  const size_t ready = renderer_->text()->glyphs_cached();
  EXPECT_GE(ready, before + 15) << "its glyphs were made a few a frame while it was hidden";
  panel.set_active(true);
  frame();
  EXPECT_EQ(renderer_->text()->glyphs_cached(), ready) << "showing it makes no glyph";
}

TEST_F(WindowTest, ButtonsLookPressedWhileHeldAndFadedWhenNotInteractable) {
  GameObject& object = widget({500, 300}, {200, 80});
  object.add_component<engine::Image>().color = {0.2f, 0.6f, 1.0f, 1};
  auto& button = object.add_component<engine::Button>();
  const Vec2 middle{600, 340};
  const Picture::Pixel normal = at_canvas(frame(), middle);
  EXPECT_TRUE(near(normal, {0.2f, 0.6f, 1.0f, 1}));

  input_.hold(button);
  const Picture::Pixel pressed = at_canvas(frame(), middle);
  EXPECT_LT(pressed.b, normal.b - 20) << "held: darker";
  input_.release(button);
  EXPECT_TRUE(near(at_canvas(frame(), middle), {0.2f, 0.6f, 1.0f, 1})) << "let go: as before";

  button.interactable = false;
  const Picture::Pixel faded = at_canvas(frame(), middle);
  const Picture::Pixel background = at_canvas(frame(), {50, 50});
  // Half way between the button's colour, greyed, and what is behind it.
  EXPECT_LT(faded.b, normal.b - 40);
  EXPECT_NE(faded.b, background.b);
}

class PictureWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    settings_.pictures = std::filesystem::temp_directory_path() / ("vortelo-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(settings_.pictures);
    // Two rows: red over blue.
    Picture flag{2, 2, {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}};
    std::string error;
    ASSERT_TRUE(render::write_png(flag, settings_.pictures / "flag.png", error)) << error;
    open(1280, 720);
  }
  void TearDown() override {
    WindowTest::TearDown();
    std::filesystem::remove_all(settings_.pictures);
  }
};

TEST_F(PictureWindowTest, NamedPicturesAreDrawnUprightAndMissingOnesInTheGeneratedLook) {
  GameObject& object = widget({200, 200}, {200, 200});
  auto& image = object.add_component<engine::Image>();
  image.sprite = "flag";
  Picture picture = frame();
  EXPECT_TRUE(near(at_canvas(picture, {300, 350}), {1, 0, 0, 1}, 30)) << "the top row on top";
  EXPECT_TRUE(near(at_canvas(picture, {300, 250}), {0, 0, 1, 1}, 30));
  image.color = {1, 1, 1, 0.5f};
  const Picture::Pixel faded = at_canvas(frame(), {300, 350});
  EXPECT_GT(faded.g, 60) << "the colour's alpha lets what is behind show through";

  image.sprite = "no_such_picture";
  image.color = {0, 1, 0, 1};
  picture = frame();
  EXPECT_GT(at_canvas(picture, {300, 300}).g, 200) << "a plate in the image's colour";
  EXPECT_LT(at_canvas(picture, {300, 300}).r, 40);
  EXPECT_FALSE(near(at_canvas(picture, {201, 201}), {0, 1, 0, 1}, 60)) << "with rounded corners";
}

class SmallWindowTest : public WindowTest {
 protected:
  void SetUp() override { open(854, 480); }
};

TEST_F(SmallWindowTest, TheCanvasIsScaledToTheWindow) {
  // At 854 x 480 the canvas is 1281 x 720: a widget at canvas (300, 300) sits at two thirds of that.
  GameObject& object = widget({300, 300}, {120, 60});
  object.add_component<engine::Image>().color = {1, 0, 1, 1};
  const Picture picture = frame();
  ASSERT_EQ(picture.width, 854);
  const float s = 480.0f / 720.0f;
  auto pixel = [&](float cx, float cy) { return picture.at(static_cast<int>(cx * s), 479 - static_cast<int>(cy * s)); };
  EXPECT_TRUE(near(pixel(310, 310), {1, 0, 1, 1}));
  EXPECT_TRUE(near(pixel(410, 350), {1, 0, 1, 1}));
  EXPECT_FALSE(near(pixel(440, 350), {1, 0, 1, 1}));
  EXPECT_FALSE(near(pixel(310, 370), {1, 0, 1, 1}));
}

}  // namespace

namespace {

// The menu's interface pieces as drawn: a turned bar, a panel faded as one, a mask clipping a
// strip, a scroll bar's handle and the focus ring.
TEST_F(WindowTest, TurnedFadedMaskedAndFocusedWidgetsAreDrawnAsTheyAre) {
  const Color red{0.9f, 0.1f, 0.1f, 1};
  const Color green{0.1f, 0.8f, 0.2f, 1};
  // A bar 200 x 40 from (300, 300), turned a quarter about its corner: it stands up, to the left.
  GameObject& bar = widget({300, 300}, {200, 40});
  bar.add_component<engine::Image>().color = red;
  engine::set_canvas_turn(bar, 90.0f);
  // A panel with a green plate and a green child, faded by its group.
  GameObject& panel = widget({600, 400}, {120, 120});
  panel.add_component<engine::Image>().color = green;
  auto& group = panel.add_component<engine::CanvasGroup>();
  GameObject& child = widget({0, 0}, {40, 40}, &panel);
  child.add_component<engine::Image>().color = red;  // at the panel's middle
  // A window of 100 x 100 at (900, 100) that clips a strip three times as wide.
  GameObject& window = widget({900, 100}, {100, 100});
  window.add_component<engine::RectMask>();
  GameObject& strip = widget({-50, -50}, {300, 100}, &window);
  strip.add_component<engine::Image>().color = green;
  // A scroll bar at (100, 600), its handle a quarter long at the end.
  GameObject& scroll = widget({100, 600}, {400, 20});
  scroll.add_component<engine::Image>().color = {0.1f, 0.1f, 0.1f, 1};
  auto& scroll_bar = scroll.add_component<engine::ScrollBar>();
  scroll_bar.direction = engine::Direction::LeftToRight;
  scroll_bar.set_size(0.25f);
  scroll_bar.set_value(1.0f);
  // A button at (700, 100) that will take the focus.
  GameObject& button = widget({700, 100}, {120, 60});
  button.add_component<engine::Image>().color = {0.1f, 0.2f, 0.9f, 1};
  button.add_component<engine::Button>();

  Picture picture = frame();
  EXPECT_TRUE(reddish(at_canvas(picture, {280, 450}))) << "the turned bar stands up to the left of its corner";
  EXPECT_FALSE(reddish(at_canvas(picture, {450, 320}))) << "nothing where it would lie upright";
  EXPECT_TRUE(near(at_canvas(picture, {610, 410}), green));
  EXPECT_TRUE(reddish(at_canvas(picture, {660, 460})));
  EXPECT_TRUE(near(at_canvas(picture, {950, 150}), green)) << "the strip inside its window";
  EXPECT_FALSE(near(at_canvas(picture, {1100, 150}), green)) << "the strip is clipped outside it";
  EXPECT_TRUE(near(at_canvas(picture, {450, 610}), render::palette::kAccent, 40)) << "the handle at the bar's end";
  EXPECT_FALSE(near(at_canvas(picture, {150, 610}), render::palette::kAccent, 40));
  EXPECT_FALSE(near(at_canvas(picture, {693, 130}), render::palette::kFocusRing, 40)) << "no focus yet";

  group.set_alpha(0.0f);
  input_.select(&button);
  picture = frame();
  EXPECT_FALSE(near(at_canvas(picture, {610, 410}), green)) << "the faded panel is gone";
  EXPECT_FALSE(reddish(at_canvas(picture, {660, 460}))) << "with its child";
  EXPECT_TRUE(near(at_canvas(picture, {693, 130}), render::palette::kFocusRing, 40)) << "the ring round the focus";
  EXPECT_TRUE(near(at_canvas(picture, {760, 130}), {0.1f, 0.2f, 0.9f, 1}, 10)) << "and the button inside it";

  group.set_alpha(0.5f);
  picture = frame();
  const auto half = at_canvas(picture, {610, 410});
  EXPECT_FALSE(near(half, green));
  EXPECT_GT(half.g, 60) << "half faded: some green shows";
}

}  // namespace
