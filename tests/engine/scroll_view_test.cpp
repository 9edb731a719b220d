// The scroll view as the level map uses it: a 400 x 200 window onto a strip of content four
// times as wide, with level buttons on it and a scroll bar under it. Drags move the strip and
// stop at its ends, a fling coasts and dies away, the bar shows the place and moves the strip,
// and a drag that starts on a level button scrolls without choosing the level.

#include "engine/scroll_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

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

engine::RectTransform& fixed_rect(engine::GameObject& object, Vec2 corner, Vec2 size) {
  auto& rt = object.add_component<engine::RectTransform>();
  rt.anchor_min = rt.anchor_max = {0, 0};
  rt.pivot = {0, 0};
  rt.anchored_position = corner;
  rt.size_delta = size;
  return rt;
}

// The map: "map" (the scroll view) holds "window" (400 x 200 at 100,100, masked), which holds
// "strip" (1600 x 200); level buttons sit on the strip every 200 pixels; "bar" is the
// horizontal scroll bar under the window.
struct Map {
  engine::Engine engine;
  engine::Input input{engine};
  std::vector<std::string> journal;
  engine::GameObject& controller = engine.active_scene().create("controller");
  test::Probe& probe = controller.add_component<test::Probe>(journal);
  engine::GameObject& map = engine.active_scene().create("map");
  engine::ScrollView& view = map.add_component<engine::ScrollView>();
  engine::GameObject& window = map.create_child("window");
  engine::GameObject& strip = window.create_child("strip");
  engine::GameObject& bar_object = map.create_child("bar");
  engine::ScrollBar& bar = bar_object.add_component<engine::ScrollBar>();
  std::vector<engine::Button*> levels;

  Map() {
    engine.log().capture();
    fixed_rect(map, {100, 100}, {400, 200});
    auto& w = window.add_component<engine::RectTransform>();
    w.anchor_min = {0, 0};
    w.anchor_max = {1, 1};
    w.size_delta = {0, 0};
    window.add_component<engine::RectMask>();
    fixed_rect(strip, {0, 0}, {1600, 200});
    for (int i = 0; i < 8; ++i) {
      auto& level = strip.create_child("level" + std::to_string(i + 1));
      fixed_rect(level, {50.0f + 200.0f * i, 50}, {100, 100});
      level.add_component<engine::Image>();
      auto& button = level.add_component<engine::Button>();
      button.on_click = {{engine::Handle<engine::Behaviour>(probe), "count", i + 1}};
      levels.push_back(&button);
    }
    fixed_rect(bar_object, {0, -40}, {400, 30});  // 100..500 x 60..90 on the canvas
    bar_object.add_component<engine::Image>();
    bar.direction = engine::Direction::LeftToRight;
    view.content = strip.get_component<engine::RectTransform>();
    view.viewport = window;
    view.vertical = false;
    view.set_horizontal_bar(&bar);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  // The strip's left edge on the canvas.
  float strip_x() const { return engine::canvas_rect(strip).x; }
  // A drag from `from` to `to` in `steps` frames, with the lift in the frame after the last move.
  void drag(Vec2 from, Vec2 to, int steps = 10) {
    input.begin_touch(1, from);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      input.move_touch(1, from + (to - from) * (static_cast<float>(i) / steps));
      frames(1);
    }
    input.end_touch(1, to);
    frames(1);
  }
};

TEST(ScrollView, DragsMoveTheContentAndStopAtItsEnds) {
  struct Case {
    const char* what;
    float start;   // bar value before the drag
    float dx;      // finger travel to the right, canvas pixels
    float wanted;  // place afterwards
  };
  const Case cases[] = {
      {"a drag to the left shows what lies to the right", 0.0f, -300.0f, 0.25f},
      {"a drag to the right at the start stays at the start", 0.0f, 250.0f, 0.0f},
      {"a drag far past the end stops at the end", 0.5f, -2000.0f, 1.0f},
      {"back from the end", 1.0f, 600.0f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Map m;
    m.view.inertia = false;
    m.bar.set_value(c.start);
    m.drag({300, 200}, {300 + c.dx, 200});
    EXPECT_NEAR(m.view.normalized_position().x, c.wanted, 1e-4f);
    EXPECT_NEAR(m.bar.value(), c.wanted, 1e-4f) << "the bar follows the content";
    // The strip always covers the window: no gap at either end.
    EXPECT_LE(m.strip_x(), 100.0f + 1e-3f);
    EXPECT_GE(m.strip_x() + 1600.0f, 500.0f - 1e-3f);
  }
}

TEST(ScrollView, AFlingCoastsSlowsDownAndStopsAtTheEnd) {
  Map m;
  m.bar.set_value(0.0f);
  // A quick flick of 180 pixels to the left over five frames.
  m.drag({400, 200}, {220, 200}, 5);
  const float released = m.view.normalized_position().x;
  const float speed = std::fabs(m.view.velocity().x);
  EXPECT_GT(speed, 500.0f) << "the content keeps the finger's speed";
  m.frames(10);
  const float coasted = m.view.normalized_position().x;
  EXPECT_GT(coasted, released) << "it goes on after the lift";
  EXPECT_LT(std::fabs(m.view.velocity().x), speed) << "and slows down";
  m.frames(70 * 4);
  EXPECT_EQ(m.view.velocity().x, 0.0f) << "it comes to rest";
  const float rest = m.view.normalized_position().x;
  m.frames(20);
  EXPECT_EQ(m.view.normalized_position().x, rest);

  // A fling past the end stops there, with no speed left.
  m.bar.set_value(0.9f);
  m.drag({400, 200}, {100, 200}, 3);
  m.frames(70);
  EXPECT_NEAR(m.view.normalized_position().x, 1.0f, 1e-4f);
  EXPECT_EQ(m.view.velocity().x, 0.0f);
}

TEST(ScrollView, TheBarValueMovesTheContentAtOnce) {
  Map m;
  // The level map's scroll table sets the bar; the strip is there before the next frame.
  for (const float value : {0.2142411f, 0.4262947f, 1.0f, 0.0f}) {
    m.bar.set_value(value);
    EXPECT_NEAR(m.strip_x(), 100.0f - value * 1200.0f, 1e-2f) << value;
  }
  EXPECT_NEAR(m.bar.size(), 0.25f, 1e-5f) << "the handle shows the share in view";
  // Dragging the bar itself moves the strip too (the handle's middle follows the finger).
  m.input.begin_touch(2, {100 + 50, 75});
  m.frames(1);
  m.input.move_touch(2, {100 + 350, 75});
  m.frames(1);
  EXPECT_NEAR(m.bar.value(), 1.0f, 1e-4f);
  EXPECT_NEAR(m.strip_x(), 100.0f - 1200.0f, 1e-2f);
  EXPECT_FALSE(m.view.dragging()) << "a drag on the bar is the bar's, not the content's";
}

TEST(ScrollView, ADragThatStartsOnALevelButtonScrollsWithoutChoosingIt) {
  Map m;
  m.view.inertia = false;
  // level1 is at 150..250 across; a drag from its middle.
  m.drag({200, 200}, {100, 200});
  EXPECT_THAT(m.journal, IsEmpty()) << "the level button lets go without a click";
  EXPECT_FALSE(m.levels[0]->pressed());
  EXPECT_NEAR(m.view.normalized_position().x, 100.0f / 1200.0f, 1e-4f);

  // A tap that wobbles less than the threshold still chooses the level under it (level2 is now
  // at 250..350).
  m.input.begin_touch(3, {300, 200});
  m.frames(1);
  m.input.move_touch(3, {305, 203});
  m.frames(1);
  m.input.end_touch(3, {305, 203});
  m.frames(1);
  EXPECT_THAT(m.journal, ElementsAre("count 2"));
  EXPECT_NEAR(m.view.normalized_position().x, 100.0f / 1200.0f, 1e-4f) << "a tap does not scroll";
}

TEST(ScrollView, ButtonsScrolledOutOfTheWindowCannotBeTapped) {
  Map m;
  m.bar.set_value(0.0f);
  // level3 lies at 550..650 across, outside the 100..500 window, where nothing else is.
  m.input.begin_touch(1, {600, 200});
  m.frames(1);
  m.input.end_touch(1, {600, 200});
  m.frames(1);
  EXPECT_THAT(m.journal, IsEmpty());
  // Scrolled into view it can.
  m.view.scroll_into_view(*m.levels[2]->game_object());
  const engine::Rect shown = engine::canvas_rect(*m.levels[2]->game_object());
  EXPECT_NEAR(shown.x + shown.width, 500.0f, 1e-2f) << "by the least movement: its right edge at the window's";
  m.input.press(*m.levels[2]);
  m.input.begin_touch(1, {shown.center().x, 200});
  m.frames(1);
  m.input.end_touch(1, {shown.center().x, 200});
  m.frames(1);
  EXPECT_THAT(m.journal, ElementsAre("count 3", "count 3"));
}

TEST(ScrollView, AVerticalListRestsAtItsTopAndTheWheelScrollsIt) {
  engine::Engine engine;
  engine::Input input{engine};
  auto& list = engine.active_scene().create("list");
  fixed_rect(list, {0, 0}, {300, 300});
  auto& view = list.add_component<engine::ScrollView>();
  auto& rows = list.create_child("rows");
  view.content = &fixed_rect(rows, {0, -100}, {300, 200});  // shorter than the window
  view.horizontal = false;
  view.set_vertical_position(0.3f);
  EXPECT_NEAR(engine::canvas_rect(rows).y + 200.0f, 300.0f, 1e-3f) << "a short list rests at the top";

  rows.get_component<engine::RectTransform>()->size_delta = {300, 900};
  view.set_vertical_position(1.0f);
  EXPECT_NEAR(engine::canvas_rect(rows).y + 900.0f, 300.0f, 1e-3f) << "1 shows the top";
  view.scroll_wheel(-2.0f);  // towards the player: further down the list
  EXPECT_NEAR(view.normalized_position().y, 1.0f - 80.0f / 600.0f, 1e-4f);
}

}  // namespace
