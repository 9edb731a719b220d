// The tutorial's focus panels in data/ui/race.json point at their own controls: each arrow of a
// panel, followed from where it is drawn in the direction it is drawn pointing, reaches the
// control its step highlights before any other control of the race, and it sits close to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui_space.h"
#include "engine/widgets.h"
#include "scenes/ui_layout.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// The way an arrow glyph points before any turn of its element.
Vec2 glyph_direction(const std::string& glyph) {
  if (glyph == "◀") return {-1, 0};
  if (glyph == "▶") return {1, 0};
  if (glyph == "▼") return {0, -1};
  if (glyph == "▲") return {0, 1};
  if (glyph == "↙") return Vec2{-1, -1} * std::sqrt(0.5f);
  return {0, 0};
}

TEST(TutorialHints, EveryFocusPanelsArrowsPointAtTheControlsOfItsStep) {
  engine::Engine engine;
  GameObject& canvas = engine.active_scene().create("Canvas");
  const vortelo::UiLayout layout = vortelo::load_ui_layout(vortelo::ui_layout_path("race"), canvas);
  ASSERT_TRUE(layout.ok()) << layout.error();

  // Everything on the race screen a finger can press.
  const std::vector<std::string> controls = {"arrowLeft", "arrowRight", "NOS1",      "NOS",
                                             "Gas",       "respawnBtn", "cameraBtn", "pauseBtn"};
  struct Step {
    const char* focus;                 // the step's focus panel
    std::vector<std::string> pointed;  // the controls its arrows must reach, one arrow each
  };
  const Step steps[] = {
      {"rightFocus", {"arrowRight"}}, {"leftFocus", {"arrowLeft"}},     {"boosterFocus", {"NOS", "NOS1"}},
      {"camFocus", {"cameraBtn"}},    {"respawnFocus", {"respawnBtn"}},
  };
  constexpr float kNear = 120.0f;  // canvas pixels from an arrow to its control, at most
  for (const Step& step : steps) {
    GameObject* focus = layout.object(step.focus);
    ASSERT_NE(focus, nullptr) << step.focus;
    focus->set_active(true);
    std::vector<std::string> reached;
    for (size_t k = 0; k < focus->child_count(); ++k) {
      GameObject& arrow = *focus->child(k);
      const auto* text = arrow.get_component<engine::Text>();
      if (text == nullptr) continue;
      const Vec2 way = glyph_direction(text->text);
      if (way.x == 0 && way.y == 0) continue;
      // Where the arrow is drawn and where it points once its turns are applied.
      const engine::CanvasAffine drawn = engine::canvas_affine(arrow);
      const Vec2 from = engine::drawn_quad(arrow).center();
      const Vec2 ahead = drawn.apply(engine::canvas_pivot(arrow) + way) - drawn.apply(engine::canvas_pivot(arrow));
      std::string hit;
      float distance = 0.0f;
      for (; distance < 1500.0f && hit.empty(); distance += 2.0f) {
        const Vec2 at = from + ahead * distance;
        for (const std::string& name : controls) {
          if (engine::canvas_rect(*layout.object(name)).contains(at)) hit = name;
        }
      }
      EXPECT_FALSE(hit.empty()) << arrow.name() << " points at no control";
      if (hit.empty()) continue;
      EXPECT_LE(distance, kNear) << arrow.name() << " is far from " << hit;
      reached.push_back(hit);
    }
    std::sort(reached.begin(), reached.end());
    std::vector<std::string> wanted = step.pointed;
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(reached, wanted) << step.focus;
    focus->set_active(false);
  }
}

}  // namespace
