// The race interface from data/ui/race.json drawn in a real window over a small world, in the
// states a player meets it: racing, the intro, paused, the result of a win and of a loss with
// the upgrade offer, a tutorial step, the tutorial's end and the loading screen. Each state is
// written as a PNG under the test's working folder (the build folder), ui_previews/, for a
// person to look at; the checks here are the few a picture can answer by its pixels.
// Needs a display (the test script runs everything under Xvfb); without one it skips.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/tweens.h"
#include "engine/widgets.h"
#include "render/game_renderer.h"
#include "render/picture.h"
#include "render/window.h"
#include "scenes/ui_layout.h"

namespace {

using engine::GameObject;
using render::Picture;

class RaceLayoutPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window_ = render::Window::open({.size = {1280, 720}, .vsync = 0}, error);
    if (!window_)
      GTEST_SKIP() << "no window can be opened here (" << error << "); scripts/test runs these under xvfb-run -a";
    renderer_ = std::make_unique<render::GameRenderer>(*window_, render::RendererSettings{});
    ASSERT_EQ(renderer_->error(), "");
    engine_.add_system(*renderer_);
    build_world();
    GameObject& canvas = engine_.active_scene().create("Canvas");
    layout_ = vortelo::load_ui_layout(vortelo::ui_layout_path("race"), canvas);
    ASSERT_TRUE(layout_.ok()) << layout_.error();
    std::filesystem::create_directories(kFolder);
  }
  void TearDown() override {
    if (renderer_) engine_.remove_system(*renderer_);
  }

  void build_world() {
    engine::Scene& scene = engine_.active_scene();
    GameObject& eye = scene.create("Camera");
    eye.transform().set_position({0, 6, -16});
    eye.transform().look_at({0, 1, 10});
    eye.add_component<engine::Camera>();
    auto box = [&](engine::Vec3 at, engine::Vec3 size, engine::Color color) {
      GameObject& b = scene.create("Box");
      b.transform().set_position(at);
      b.transform().set_local_scale(size);
      b.add_component<engine::Renderer>().color = color;
    };
    box({0, -0.05f, 40}, {14, 0.1f, 120}, {0.29f, 0.31f, 0.34f, 1});  // the road ahead
    box({0, 0.75f, 0}, {2, 0.8f, 4.2f}, {0.10f, 0.62f, 0.58f, 1});    // the player's car
    box({-4, 0.75f, 14}, {2, 0.8f, 4.2f}, {0.86f, 0.24f, 0.20f, 1});  // an opponent ahead
  }

  // Shows exactly the named objects among the panels that change with the state.
  void state(std::initializer_list<const char*> shown) {
    for (const char* panel : {"HUD", "newGui", "levelname", "countdown", "final_lap_bar", "finished", "finishedfail",
                              "completePanel1", "upgrade_panel", "pausePanel", "panel1", "rightFocus", "leftFocus",
                              "boosterFocus", "camFocus", "respawnFocus", "tutorialCompletePanel", "loading"}) {
      layout_.object(panel)->set_active(false);
    }
    for (const char* panel : shown) layout_.object(panel)->set_active(true);
  }

  // Lets the entrances play out (tweens run in real time), draws, and keeps the picture.
  Picture shoot(const std::string& name, int frames = 50) {
    for (int i = 0; i < frames; ++i) engine_.frame(1.0 / 70.0);
    const render::PixelSize size = window_->drawable_size();
    Picture picture = render::read_framebuffer(size.width, size.height);
    std::string error;
    EXPECT_TRUE(render::write_png(picture, kFolder / ("race_" + name + ".png"), error)) << error;
    return picture;
  }

  // The pixel at a fraction `across` of a node's rectangle, halfway up (clear of a centred label).
  Picture::Pixel inside(const Picture& picture, const char* name, float across) const {
    const engine::Rect r = engine::canvas_rect(*layout_.object(name));
    return picture.at(static_cast<int>(r.x + r.width * across), picture.height - 1 - static_cast<int>(r.center().y));
  }

  // What the tutorial does to the six controls during a step: the one highlighted, the others
  // dimmed and out of use.
  void tutorial_step(const char* highlighted) {
    for (const char* control : {"arrowLeft", "arrowRight", "NOS", "NOS1", "cameraBtn", "respawnBtn"}) {
      const bool lit = std::string_view(control) == highlighted;
      layout_.component<engine::Image>(control)->color =
          lit ? engine::Color{0.3372549f, 0.8352941f, 1, 1} : engine::Color{86, 213, 255, 0.2f};
      layout_.component<engine::Button>(control)->interactable = lit;
    }
  }

  void set_text(const char* name, const char* text) { layout_.component<engine::Text>(name)->text = text; }

  inline static const std::filesystem::path kFolder = "ui_previews";
  engine::Engine engine_;
  engine::Input input_{engine_};
  engine::Tweens tweens_{engine_};
  std::unique_ptr<render::Window> window_;
  std::unique_ptr<render::GameRenderer> renderer_;
  vortelo::UiLayout layout_;
};

bool greenish(Picture::Pixel p) { return p.g > 120 && p.g > p.r + 40 && p.g > p.b + 40; }
bool amber(Picture::Pixel p) { return p.r > 200 && p.g > 120 && p.b < 80; }

TEST_F(RaceLayoutPreview, EveryStateOfTheRaceInterfaceIsDrawn) {
  state({"HUD", "newGui"});
  set_text("lapText", "2/3");
  set_text("driftPoint", "1342");
  layout_.component<engine::Image>("NOSREDUCE")->set_fill_amount(0.65f);
  Picture racing = shoot("racing");
  EXPECT_TRUE(greenish(inside(racing, "GasFace", 0.1f))) << "the gas pedal is green";
  EXPECT_TRUE(amber(inside(racing, "NOSREDUCE", 0.3f))) << "the nitro bar is filled from the left";
  EXPECT_FALSE(amber(inside(racing, "NOSREDUCE", 0.9f))) << "up to its fill amount";

  set_text("nameOfLevel", "沙漠边境");
  state({"levelname", "countdown"});
  shoot("intro", 30);

  set_text("wrongDirectionText", "Wrong Direction");
  state({"HUD", "newGui", "final_lap_bar"});
  shoot("final_lap_wrong_way");
  set_text("wrongDirectionText", " ");

  state({"finished"});
  shoot("finished");

  for (const char* t : {"DFPauseObj0", "DFPauseObj1", "DFPauseObj2"}) set_text(t, "1400");
  set_text("DFPauseObj1", "1600");
  set_text("DFPauseObj2", "1800");
  state({"HUD", "pausePanel"});
  Picture paused = shoot("paused");
  EXPECT_TRUE(greenish(inside(paused, "resumeBtn", 0.08f))) << "resume is the green button";

  set_text("finishedPosition", "2");
  set_text("show_driftPoints", "1432");
  set_text("cashOnComplete", "300");
  set_text("gemsOnComplete", "3");
  layout_.object("secondPlace")->set_active(true);
  for (const char* s : {"starFilled1", "starFilled2", "crownFilled1", "crownFilled2"})
    layout_.object(s)->set_active(true);
  state({"completePanel1"});
  shoot("result_win");

  set_text("finishedPosition", "4");
  layout_.object("secondPlace")->set_active(false);
  for (const char* s : {"starFilled1", "starFilled2", "crownFilled2"}) layout_.object(s)->set_active(false);
  layout_.component<engine::Button>("NextBtn")->interactable = false;
  set_text("cashOnComplete", "200");
  set_text("gemsOnComplete", "1");
  // A lost race's header: its own picture with its words, all of it in sight.
  layout_.component<engine::Image>("position_final_completePanel")->sprite = "result_lost";
  layout_.object("lostWords")->set_active(true);
  state({"completePanel1"});
  shoot("result_loss");
  state({"completePanel1", "upgrade_panel"});
  shoot("result_loss_upgrade");

  state({"panel1"});
  shoot("tutorial_intro");
  tutorial_step("arrowRight");
  state({"HUD", "newGui", "rightFocus"});
  shoot("tutorial_step_right");
  tutorial_step("cameraBtn");
  state({"HUD", "newGui", "camFocus"});
  shoot("tutorial_step_camera");
  state({"tutorialCompletePanel"});
  shoot("tutorial_complete");

  set_text("loadingText", "加载: 90%");
  state({"loading"});
  shoot("loading");
}

}  // namespace
