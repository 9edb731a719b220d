// Turned and scaled interface elements are touched where they are drawn, and panels' groups
// and masks decide what can be touched at all.

#include "engine/ui_space.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "probe.h"

using engine::Vec2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr double kFrame = 1.0 / 70.0;

engine::GameObject& card(engine::Scene& scene, engine::GameObject* parent, std::string name, Vec2 center, Vec2 size) {
  engine::GameObject& o = parent ? parent->create_child(std::move(name)) : scene.create(std::move(name));
  auto& rt = o.add_component<engine::RectTransform>();
  rt.anchor_min = rt.anchor_max = {0, 0};
  rt.pivot = {0.5f, 0.5f};
  rt.anchored_position = center;
  rt.size_delta = size;
  o.add_component<engine::Image>();
  return o;
}

TEST(UiSpace, ATurnedCardIsHitWhereItIsDrawn) {
  engine::Engine engine;
  // A 200 x 40 bar about (600, 300), turned a quarter anticlockwise: it stands upright, 40 wide
  // and 200 high.
  engine::GameObject& bar = card(engine.active_scene(), nullptr, "bar", {600, 300}, {200, 40});
  engine::set_canvas_turn(bar, 90.0f);
  EXPECT_NEAR(engine::canvas_turn(bar), 90.0f, 1e-3f);
  struct Case {
    Vec2 point;
    bool hit;
    const char* what;
  };
  const Case cases[] = {
      {{600, 300}, true, "the middle"},
      {{605, 390}, true, "near the top of the standing bar"},
      {{690, 300}, false, "where its right end would be upright"},
      {{580, 210}, true, "near its bottom"},
      {{625, 300}, false, "just off its side"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::hit_test(bar, c.point), c.hit) << c.what;

  const engine::CanvasQuad quad = engine::drawn_quad(bar);
  // Its layout bottom-left corner (500, 280) turns round to (620, 200).
  EXPECT_NEAR(quad.corners[0].x, 620.0f, 1e-3f);
  EXPECT_NEAR(quad.corners[0].y, 200.0f, 1e-3f);
}

TEST(UiSpace, ChildrenTurnWithTheirParentAboutItsPivot) {
  engine::Engine engine;
  engine::Input input(engine);
  std::vector<std::string> journal;
  auto& probe = engine.active_scene().create("controller").add_component<test::Probe>(journal);
  // A wheel of 400 x 400 about (640, 360), half turned, with a button near its top edge.
  engine::GameObject& wheel = card(engine.active_scene(), nullptr, "wheel", {640, 360}, {400, 400});
  engine::GameObject& knob = card(engine.active_scene(), &wheel, "knob", {200, 360}, {60, 60});
  auto& button = knob.add_component<engine::Button>();
  button.on_click = {{engine::Handle<engine::Behaviour>(probe), "a", std::nullopt}};
  engine::set_canvas_turn(wheel, 180.0f);
  // Upright the knob is at (640, 520); turned half round the wheel's middle it is at (640, 200).
  EXPECT_FALSE(engine::hit_test(knob, {640, 520}));
  EXPECT_TRUE(engine::hit_test(knob, {640, 200}));
  input.begin_touch(1, {640, 200});
  engine.frame(kFrame);
  input.end_touch(1, {645, 205});
  engine.frame(kFrame);
  EXPECT_THAT(journal, ElementsAre("a")) << "the tap and the lift both land on the turned knob";

  // Scaled too: the wheel at half size puts the knob at (640, 280).
  wheel.transform().set_local_scale({0.5f, 0.5f, 1.0f});
  EXPECT_TRUE(engine::hit_test(knob, {640, 280}));
  EXPECT_FALSE(engine::hit_test(knob, {640, 200}));
}

TEST(UiSpace, GroupsAndMasksDecideWhatATouchReaches) {
  struct Case {
    const char* what;
    bool blocks = true;        // the panel's group blocks touches
    bool interactable = true;  // the panel's group lets its controls act
    bool masked = false;       // the panel clips its children
    Vec2 tap{};                // where
    bool clicks = false;       // the button under the panel runs its click
    bool behind = false;       // the button behind the panel does
  };
  // The panel covers 400..800 x 200..500; its button is at 700..900 x 300..400, half outside it;
  // a button behind the panel lies under all of it.
  const Case cases[] = {
      {"a plain panel: its button", true, true, false, {750, 350}, true, false},
      {"its button's part outside the panel", true, true, false, {850, 350}, true, false},
      {"a mask clips that part: the touch reaches what lies behind", true, true, true, {850, 350}, false, true},
      {"inside the mask still works", true, true, true, {750, 350}, true, false},
      {"a group that is not interactable", true, false, false, {750, 350}, false, false},
      {"a fading panel that lets touches through", false, true, false, {750, 350}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine engine;
    engine::Input input(engine);
    std::vector<std::string> journal;
    auto& probe = engine.active_scene().create("controller").add_component<test::Probe>(journal);
    engine::GameObject& back = card(engine.active_scene(), nullptr, "back", {640, 360}, {1280, 720});
    back.add_component<engine::Button>().on_click = {{engine::Handle<engine::Behaviour>(probe), "b", std::nullopt}};
    engine::GameObject& panel = card(engine.active_scene(), nullptr, "panel", {600, 350}, {400, 300});
    auto& group = panel.add_component<engine::CanvasGroup>();
    group.blocks_raycasts = c.blocks;
    group.interactable = c.interactable;
    if (c.masked) panel.add_component<engine::RectMask>();
    engine::GameObject& inner = card(engine.active_scene(), &panel, "inner", {400, 150}, {200, 100});
    auto& button = inner.add_component<engine::Button>();
    button.on_click = {{engine::Handle<engine::Behaviour>(probe), "a", std::nullopt}};
    EXPECT_EQ(button.usable(), c.interactable);
    input.begin_touch(1, c.tap);
    engine.frame(kFrame);
    input.end_touch(1, c.tap);
    engine.frame(kFrame);
    std::vector<std::string> wanted;
    if (c.clicks) wanted.push_back("a");
    if (c.behind) wanted.push_back("b");
    EXPECT_EQ(journal, wanted);
  }
}

TEST(CanvasGroup, AlphasMultiplyDownTheTree) {
  engine::Engine engine;
  auto& outer = engine.active_scene().create("outer");
  auto& inner = outer.create_child("inner");
  auto& leaf = inner.create_child("leaf");
  outer.add_component<engine::CanvasGroup>().set_alpha(0.5f);
  auto& g = inner.add_component<engine::CanvasGroup>();
  g.set_alpha(0.4f);
  EXPECT_FLOAT_EQ(engine::group_alpha(leaf), 0.2f);
  g.set_alpha(7.0f);
  EXPECT_FLOAT_EQ(g.alpha(), 1.0f);
  g.set_alpha(std::nanf(""));
  EXPECT_FLOAT_EQ(g.alpha(), 0.0f);
  g.set_enabled(false);
  EXPECT_FLOAT_EQ(engine::group_alpha(leaf), 0.5f) << "a disabled group counts for nothing";
}

}  // namespace
