// The boot scene: the log line of the stored cash, the loading text while "Menu" prepares, the
// hold at 90 % and the hand-over 0.1 s later.

#include <gtest/gtest.h>

#include <string>

#include "ads/aa.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/tweens.h"
#include "engine/widgets.h"
#include "scenes/boot_scene.h"

namespace {

// One frame advances the engine by about 14.3 ms, so the 0.1 s hold is seven frames long.
constexpr double kFrame = 1.0 / 70.0;

TEST(BootScene, HoldsAtNinetyPercentAndHandsOverATenthOfASecondLater) {
  engine::Engine engine;
  engine.log().capture();
  engine.prefs().set_int("cash", 1234);
  vortelo::register_boot_scene(engine);
  int menus = 0;
  engine.scenes().register_scene("Menu", {.prepare =
                                              [](const engine::SceneRecipe::Progress& progress, const std::any&) {
                                                progress(0.5f);
                                                return std::any();
                                              },
                                          .build =
                                              [&](engine::Scene& s, std::any&) {
                                                ++menus;
                                                s.create("menu");
                                              }});
  ASSERT_TRUE(engine.scenes().load_now(vortelo::kBootScene));
  // Looks the object up afresh at each call and dereferences the result, so it may run only while
  // the boot scene is loaded; the loop tests menus == 0 first for that reason.
  auto text = [&] { return engine.find("bootText")->get_component<engine::Text>()->text; };
  const std::string before = text();
  engine.frame(kFrame);  // first frame: the log line; the sequence waits one frame
  EXPECT_TRUE(engine.log().contains("score is: 1234"));
  EXPECT_EQ(text(), before);
  double held_at = -1;
  // At most 40 frames, about 0.57 s of engine time, so a boot that never hands over fails the
  // checks instead of looping forever.
  for (int i = 0; i < 40 && menus == 0; ++i) {
    engine.frame(kFrame);
    // The held_at < 0 test keeps the time at which 90% first appeared; later frames of the hold do
    // not move it.
    if (menus == 0 && text() == "加载: 90%" && held_at < 0) held_at = engine.time().time();
  }
  ASSERT_GE(held_at, 0) << "the text reached 90";
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(engine.active_scene().name(), "Menu");
  // The 1e-9 absorbs rounding in the summed frame times. The upper bound allows three extra
  // frames, so the hand-over must fall between 0.1 s and about 0.143 s after the hold began.
  EXPECT_GE(engine.time().time() - held_at, 0.1 - 1e-9);
  EXPECT_LE(engine.time().time() - held_at, 0.1 + 3 * kFrame);
  EXPECT_TRUE(engine.log().contains("Pro :"));
}

TEST(BootScene, TheLoadingTextRoundsHalvesToTheEvenNeighbour) {
  // 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 goes down to 12 and 37.5
  // up to 38. Rounding halves upward would show 13 for the first.
  EXPECT_EQ(vortelo::AA::progress_text(0.125f), "加载: 12%");
  EXPECT_EQ(vortelo::AA::progress_text(0.375f), "加载: 38%");
  EXPECT_EQ(vortelo::AA::progress_text(0.0f), "加载: 0%");
  EXPECT_EQ(vortelo::AA::progress_text(0.9f), "加载: 90%");
}

}  // namespace
