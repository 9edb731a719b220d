// Keyboard and controller focus: the arrow keys (or a pad) move it to the nearest button that
// way, Enter (or A) presses it, and only buttons a finger could reach take it.

#include "engine/focus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/widgets.h"
#include "probe.h"

using engine::NavDirection;
using engine::Vec2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Seconds passed to each engine.frame. These tests count frames, not elapsed time.
constexpr double kFrame = 1.0 / 70.0;

TEST(Focus, PicksTheNearestControlThatWay) {
  // A menu: three buttons across the top bar, two big ones in the middle, one at the foot.
  const std::vector<Vec2> centers = {
      {200, 650}, {640, 650}, {1080, 650},  // 0 1 2: the top bar
      {420, 360}, {860, 360},               // 3 4: the middle
      {640, 80},                            // 5: the foot
  };
  // An empty "from" means nothing is focused yet. An empty "wanted" means no button lies that way,
  // which is a proper answer and not a failure.
  struct Case {
    std::optional<size_t> from;
    NavDirection direction;
    std::optional<size_t> wanted;
    const char* what;
  };
  // Canvas y grows upward, so Down looks for a smaller y. From 5, button 3 is about 356 away (220
  // across, 280 up) and wins over 1, which is straight above but 570 away. Button 4 is just as far
  // as 3, and the left one of the two is taken.
  const Case cases[] = {
      {std::nullopt, NavDirection::Down, 0, "nothing focused, down: the top left one"},
      {std::nullopt, NavDirection::Up, 5, "nothing focused, up: the lowest"},
      {std::nullopt, NavDirection::Right, 0, "nothing focused, right: the leftmost, the top one of a tie"},
      {std::nullopt, NavDirection::Left, 2, "nothing focused, left: the rightmost"},
      {0, NavDirection::Right, 1, "along the bar"},
      {2, NavDirection::Right, std::nullopt, "nothing beyond the end"},
      {1, NavDirection::Down, 3, "down from the middle of the bar: the nearer of two, the left one of a tie"},
      {2, NavDirection::Down, 4, "straight below wins over far to the side"},
      {3, NavDirection::Right, 4, "across the middle"},
      {4, NavDirection::Down, 5, "down to the foot"},
      {5, NavDirection::Up, 3, "up from the foot"},
      {3, NavDirection::Up, 0, "up, the one above rather than the one across"},
  };
  for (const Case& c : cases) {
    std::optional<Vec2> from;
    if (c.from) from = centers[*c.from];
    std::vector<Vec2> others;
    std::vector<size_t> index;
    for (size_t i = 0; i < centers.size(); ++i) {
      // The focused button is no candidate for its own move. Leaving it out shifts the positions,
      // so "index" keeps each candidate's original number: from 1, the candidates are 0 2 3 4 5,
      // and a pick of 2 means button 3.
      if (c.from && i == *c.from) continue;
      others.push_back(centers[i]);
      index.push_back(i);
    }
    const auto pick = engine::pick_focus(others, from, c.direction);
    std::optional<size_t> got;
    if (pick) got = index[*pick];
    EXPECT_EQ(got, c.wanted) << c.what;
  }
}

// Members are built in the order they are declared: input needs the engine, and the probe needs
// both the engine's scene and the journal, so keep this order.
struct Menu {
  engine::Engine engine;
  engine::Input input{engine};
  std::vector<std::string> journal;
  test::Probe& probe = engine.active_scene().create("controller").add_component<test::Probe>(journal);

  // Makes a button that can be drawn, hit and pressed. Both anchors sit on the bottom-left corner
  // and the pivot keeps its default, so the position given is the button's centre, measured from
  // the corner of the canvas or of the parent. A click writes "count" and the button's own arg,
  // which tells the buttons apart in the journal.
  engine::GameObject& button(std::string name, Vec2 center, Vec2 size = {160, 80}, engine::GameObject* parent = nullptr,
                             int arg = 0) {
    engine::GameObject& o = parent ? parent->create_child(std::move(name)) : engine.active_scene().create(name);
    auto& rt = o.add_component<engine::RectTransform>();
    rt.anchor_min = rt.anchor_max = {0, 0};
    rt.anchored_position = center;
    rt.size_delta = size;
    o.add_component<engine::Image>();
    auto& b = o.add_component<engine::Button>();
    b.on_click = {{engine::Handle<engine::Behaviour>(probe), "count", arg}};
    return o;
  }
  // One direction, then one whole frame, so the focus read afterwards is the settled one.
  void step(NavDirection d) {
    input.navigate(d);
    engine.frame(kFrame);
  }
  // Nothing focused reads as an empty name, so a failed expectation prints text instead of
  // following a null pointer.
  std::string focused() const {
    const engine::GameObject* f = input.focused();
    return f ? f->name() : "";
  }
};

TEST(Focus, ArrowsMoveItAndEnterPressesIt) {
  Menu m;
  m.button("play", {640, 400}, {160, 80}, nullptr, 1);
  m.button("garage", {300, 400}, {160, 80}, nullptr, 2);
  m.button("quit", {640, 150}, {160, 80}, nullptr, 3);
  // The two unusable buttons lie exactly where later steps look: "hidden" to the right of "play",
  // "greyed" straight above it.
  m.button("hidden", {900, 400}, {160, 80}, nullptr, 4).set_active(false);
  m.button("greyed", {640, 650}, {160, 80}, nullptr, 5).get_component<engine::Button>()->interactable = false;

  m.input.submit();
  m.engine.frame(kFrame);
  EXPECT_THAT(m.journal, IsEmpty()) << "Enter without a focus presses nothing";

  // "greyed" at y 650 would be the topmost if it counted. Among the rest, "garage" and "play"
  // share y 400, and the left one is taken.
  m.step(NavDirection::Down);
  EXPECT_EQ(m.focused(), "garage") << "the first step: the top left of what can be used";
  m.step(NavDirection::Right);
  EXPECT_EQ(m.focused(), "play");
  m.step(NavDirection::Right);
  EXPECT_EQ(m.focused(), "play") << "the hidden button does not take the focus";
  m.step(NavDirection::Up);
  EXPECT_EQ(m.focused(), "play") << "nor the one that is not interactable";
  m.step(NavDirection::Down);
  EXPECT_EQ(m.focused(), "quit");
  // The journal holds this press alone, so the early Enter was dropped and not kept until a focus
  // appeared.
  m.input.submit();
  m.engine.frame(kFrame);
  EXPECT_THAT(m.journal, ElementsAre("count 3"));
}

TEST(Focus, ATouchSelectsQuietlyAndPanelsOnTopHideWhatLiesBehind) {
  Menu m;
  m.button("left", {300, 360}, {160, 80}, nullptr, 1);
  m.button("right", {900, 360}, {160, 80}, nullptr, 2);
  // A tap on "left" selects it but marks no focus: the controller's A does not press it again.
  m.input.begin_touch(1, {300, 360});
  m.engine.frame(kFrame);
  m.input.end_touch(1, {300, 360});
  m.engine.frame(kFrame);
  // The selection and the marked focus are separate: after a touch, selected() names the button
  // while focused() is null, and submit() acts on the focus.
  EXPECT_EQ(m.input.selected()->name(), "left");
  EXPECT_EQ(m.input.focused(), nullptr);
  m.input.submit();
  m.engine.frame(kFrame);
  EXPECT_THAT(m.journal, ElementsAre("count 1"));

  // A quit panel over the whole screen with its own two buttons: the focus stays among them.
  auto& panel = m.engine.active_scene().create("quitPanel");
  auto& rt = panel.add_component<engine::RectTransform>();
  // Anchors on opposite corners with no extra size stretch the panel over the whole canvas, so its
  // Image covers both menu buttons.
  rt.anchor_min = {0, 0};
  rt.anchor_max = {1, 1};
  rt.size_delta = {0, 0};
  panel.add_component<engine::Image>();
  m.button("yes", {500, 300}, {120, 60}, &panel, 3);
  m.button("no", {780, 300}, {120, 60}, &panel, 4);
  m.input.select(panel.find_child("no"));  // what a panel's focus-on-show does
  EXPECT_EQ(m.focused(), "no") << "a selection from code is the marked focus";
  // "right" at x 900 is the next button that way from "no" at 780, but the panel covers it, so the
  // focus has nowhere to go.
  m.step(NavDirection::Right);
  EXPECT_EQ(m.focused(), "no") << "\"right\" lies behind the panel";
  m.step(NavDirection::Left);
  EXPECT_EQ(m.focused(), "yes");
  m.step(NavDirection::Left);
  EXPECT_EQ(m.focused(), "yes") << "\"left\" lies behind the panel";

  panel.set_active(false);
  EXPECT_EQ(m.input.focused(), nullptr) << "a hidden focus is not marked";
  // "yes" and "no" are hidden with their panel and the tap marked nothing, so this step starts
  // afresh and not from "left".
  m.step(NavDirection::Left);
  EXPECT_EQ(m.focused(), "right") << "from nothing, left starts at the rightmost";
}

// A panel that opens over the menu takes the focus; when it closes, the focus goes back to the
// control that had it before, or to the one before that if that one is hidden too.
TEST(Focus, AClosedPanelGivesTheFocusBackToWhereItWas) {
  Menu m;
  m.button("play", {640, 400});
  m.button("garage", {300, 400});
  // Unlike the quit panel above, these two have no Image and cover nothing. They only group a
  // button so that it can be hidden.
  auto& panel = m.engine.active_scene().create("panel");
  m.button("ok", {640, 200}, {160, 80}, &panel);
  auto& inner = m.engine.active_scene().create("inner");
  m.button("close", {640, 600}, {160, 80}, &inner);

  // From nothing, Right starts at the leftmost, "garage". The second step takes "play", level with
  // it, over "ok" and "close", which are just as far across but 200 lower or higher.
  m.step(NavDirection::Right);
  m.step(NavDirection::Right);
  ASSERT_EQ(m.focused(), "play");
  m.input.select(panel.find_child("ok"));
  m.input.select(inner.find_child("close"));
  inner.set_active(false);
  // The focus is handed back by the time this frame ends. The order of the selections above
  // matters, as the way back runs from "close" to "ok" to "play".
  m.engine.frame(kFrame);
  EXPECT_EQ(m.focused(), "ok");
  panel.set_active(false);
  m.engine.frame(kFrame);
  EXPECT_EQ(m.focused(), "play");

  // Both closed at once: past the two hidden ones to the menu.
  panel.set_active(true);
  inner.set_active(true);
  m.input.select(panel.find_child("ok"));
  m.input.select(inner.find_child("close"));
  // Both are hidden before a single frame runs, so the way back meets "ok" already hidden and must
  // go on to "play".
  panel.set_active(false);
  inner.set_active(false);
  m.engine.frame(kFrame);
  EXPECT_EQ(m.focused(), "play");
}

TEST(Focus, AButtonOfAScrollViewComesIntoViewWhenFocused) {
  Menu m;
  auto& map = m.engine.active_scene().create("map");
  auto& map_rt = map.add_component<engine::RectTransform>();
  map_rt.anchor_min = map_rt.anchor_max = {0, 0};
  // With the pivot in the corner, the position is the bottom-left corner: the window spans x 100
  // to 500 on the canvas.
  map_rt.pivot = {0, 0};
  map_rt.anchored_position = {100, 200};
  map_rt.size_delta = {400, 200};
  map.add_component<engine::RectMask>();
  auto& view = map.add_component<engine::ScrollView>();
  view.vertical = false;
  auto& strip = map.create_child("strip");
  auto& strip_rt = strip.add_component<engine::RectTransform>();
  strip_rt.anchor_min = strip_rt.anchor_max = {0, 0};
  strip_rt.pivot = {0, 0};
  // Four times as wide as the window. Button centres stand 200 apart, so at first "level5" is
  // centred at 900 on the strip, or 1000 on the canvas, well outside the window.
  strip_rt.size_delta = {1600, 200};
  view.content = &strip_rt;
  for (int i = 0; i < 8; ++i)
    m.button("level" + std::to_string(i + 1), {100.0f + 200.0f * i, 100}, {100, 100}, &strip, i + 1);

  m.step(NavDirection::Right);
  EXPECT_EQ(m.focused(), "level1");
  // One step reached "level1", and four more make "level5". Each step must find a button that the
  // mask may be hiding.
  for (int i = 0; i < 4; ++i) m.step(NavDirection::Right);
  EXPECT_EQ(m.focused(), "level5") << "levels out of the window take the focus";
  // The rectangle is read on the canvas, after scrolling. Both edges must lie within 100 to 500,
  // with a small allowance for float rounding.
  const engine::Rect shown = engine::canvas_rect(*m.input.focused());
  EXPECT_GE(shown.x, 100.0f - 1e-3f);
  EXPECT_LE(shown.x + shown.width, 500.0f + 1e-3f) << "and the map scrolls to show them";
  m.input.submit();
  m.engine.frame(kFrame);
  EXPECT_THAT(m.journal, ElementsAre("count 5"));
}

}  // namespace
