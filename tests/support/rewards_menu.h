#pragma once
// The real menu scene on an in-memory store with a clock the test moves, for the fortune wheel
// and the daily prizes as the player meets them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/panels.h"
#include "engine/scene.h"
#include "engine/tweens.h"
#include "engine/widgets.h"
#include "scenes/menu_scene.h"

namespace test {

struct RewardsMenu {
  static constexpr double kFrame = 1.0 / 70.0;

  engine::Engine engine;
  engine::Input input{engine};
  engine::Tweens tweens{engine};
  engine::PanelStack panels{engine};  // as in the game: modal panels take every tap
  engine::ManualClock* clock = nullptr;  // the engine's clock, which the test moves

  explicit RewardsMenu(engine::LocalTime start = *engine::LocalTime::from_parts(2026, 12, 22, 10, 0, 0, 0, 480)) {
    engine.log().capture();
    auto manual = std::make_unique<engine::ManualClock>(start);
    clock = manual.get();
    engine.set_clock(std::move(manual));
  }

  // Opens the menu and runs its first frame.
  void open() {
    vortelo::register_menu_scene(engine);
    ASSERT_TRUE(engine.scenes().load_now("Menu"));
    frame();
  }
  void frame() { engine.frame(kFrame); }
  void run(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) frame();
  }
  engine::GameObject& object(std::string_view name) {
    engine::GameObject* found = engine.find_including_hidden(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  bool shown(std::string_view name) { return object(name).active_in_hierarchy(); }
  void tap(std::string_view name) {
    ASSERT_TRUE(input.press(name)) << name;
    frame();
  }
  void back() {
    input.press_key(engine::Key::Back);
    frame();
    input.release_key(engine::Key::Back);
    frame();
  }
  std::string text(std::string_view name) { return object(name).get_component<engine::Text>()->text; }
  std::string sprite(std::string_view name) { return object(name).get_component<engine::Image>()->sprite; }
  int cash() { return engine.prefs().get_int("cash"); }
  int gems() { return engine.prefs().get_int("gems"); }
  // Any error line of the menu's build.
  bool errors() {
    for (const std::string& line : engine.log().lines()) {
      if (line.find("menu scene") != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace test
