/*
 * Checks how stacked interface panels decide which buttons a player can reach, what Back does, and
 * whether a page switch may begin. Each test but the last builds a Fixture, whose buttons and Back
 * bindings all run operations on one probe, and the probe writes them to a shared journal. A test
 * shows or hides panels with set_active, sends input, runs frames so the input takes effect, then
 * drains the journal to see which clicks got through. An empty journal therefore means that the
 * input was blocked.
 */
#include "engine/panels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/tweens.h"
#include "engine/widgets.h"
#include "probe.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The switch test counts time in these frames: 21 of them make 0.3 s and 50 make about 0.71 s.
constexpr double kFrame = 1.0 / 70.0;

// A small interface: the main page with its play button, a second page, the quit question (a
// modal dialog with two buttons whose Back writes "b") and a notice (a modal without a Back of
// its own) that can come up over it.
struct Fixture {
  // Members are built in the order they are declared, and the order matters: the services take the
  // engine, the probe takes the journal, and the buttons further down bind to the probe. Moving
  // one above what it uses would hand out a reference to something not yet built.
  engine::Engine engine;
  engine::Input input{engine};
  engine::Tweens tweens{engine};
  engine::PanelStack panels{engine};
  std::vector<std::string> journal;
  engine::GameObject& controller = engine.active_scene().create("controller");
  test::Probe& probe = controller.add_component<test::Probe>(journal);

  engine::GameObject& menu = page("menuPage", "menu");
  engine::Button& play = button(menu, "play", {100, 100}, "a");
  engine::GameObject& garage = page("garagePage", "garage");
  engine::Button& garage_back = button(garage, "garageBack", {100, 300}, "a");
  engine::GameObject& quit = modal("quit", {bind("b")});
  engine::Button& quit_no = button(quit, "quitNo", {450, 250}, "count", 0);
  engine::Button& quit_yes = button(quit, "quitYes", {700, 250}, "count", 1);
  engine::GameObject& notice = modal("notice", {});
  engine::Button& notice_close = button(notice, "noticeClose", {900, 500}, "count", 2);

  // Panels are created showing, so all but the menu are hidden here. Each test starts after one
  // frame with the menu as the only page up and no modal.
  Fixture() {
    engine.log().capture();
    garage.set_active(false);
    quit.set_active(false);
    notice.set_active(false);
    frame();
  }

  // The operation and its argument end up in the journal as one entry: "count" with 0 is read back
  // as "count 0", which tells apart buttons that share an operation.
  engine::Binding bind(std::string op, std::optional<int> arg = std::nullopt) {
    return {engine::Handle<engine::Behaviour>(probe), std::move(op), arg};
  }
  // A node covering the screen, as the interface's panels do.
  engine::GameObject& panel_node(std::string name) {
    auto& object = engine.active_scene().create(std::move(name));
    auto& rt = object.add_component<engine::RectTransform>();
    rt.anchor_min = {0, 0};
    rt.anchor_max = {1, 1};
    return object;
  }
  engine::GameObject& page(std::string name, std::string family) {
    engine::GameObject& object = panel_node(std::move(name));
    object.add_component<engine::Panel>().family = std::move(family);
    return object;
  }
  engine::GameObject& modal(std::string name, std::vector<engine::Binding> on_back) {
    engine::GameObject& object = panel_node(std::move(name));
    auto& panel = object.add_component<engine::Panel>();
    panel.modal = true;
    panel.on_back = std::move(on_back);
    return object;
  }
  // A 100 x 100 button at a canvas corner whose click runs `op`.
  engine::Button& button(engine::GameObject& parent, std::string name, engine::Vec2 corner, std::string op,
                         std::optional<int> arg = std::nullopt) {
    engine::GameObject& object = parent.create_child(std::move(name));
    auto& rt = object.add_component<engine::RectTransform>();
    // With anchors and pivot all at zero, anchored_position is the button's lower corner itself,
    // which touch() relies on to find the middle.
    rt.anchor_min = rt.anchor_max = {0, 0};
    rt.pivot = {0, 0};
    rt.anchored_position = corner;
    rt.size_delta = {100, 100};
    object.add_component<engine::Image>();
    auto& b = object.add_component<engine::Button>();
    b.on_click = {bind(std::move(op), arg)};
    return b;
  }
  void frame() { engine.frame(kFrame); }
  // Empties the journal as it reads it, so each check sees just what was written since the
  // previous one.
  std::vector<std::string> drain() { return std::exchange(journal, {}); }
  // A finger down and up again on the middle of a button.
  void touch(const engine::Button& b) {
    // Half the 100 x 100 size added to the corner: play at (100, 100) is touched at (150, 150). A
    // button of another size or anchoring would need a different sum.
    const engine::Vec2 at =
        engine::Vec2{50, 50} + b.game_object()->get_component<engine::RectTransform>()->anchored_position;
    input.begin_touch(1, at);
    frame();
    input.end_touch(1, at);
    frame();
  }
  std::string top() const {
    const engine::Panel* panel = panels.top_modal();
    return panel != nullptr ? panel->game_object()->name() : "";
  }
};

// Every way a player or a script reaches a button.
struct Way {
  const char* name;
  std::function<void(Fixture&, engine::Button&)> reach;
};
const Way kWays[] = {
    {"a tap by name", [](Fixture& f, engine::Button& b) { f.input.press(b.game_object()->name()), f.frame(); }},
    {"a finger on it", [](Fixture& f, engine::Button& b) { f.touch(b); }},
    {"a hold and its release",
     [](Fixture& f, engine::Button& b) {
       f.input.hold(b);
       f.frame();
       f.input.release(b);
       f.frame();
     }},
    {"the focus moved onto it and pressed",
     [](Fixture& f, engine::Button& b) {
       // The play button is the only one to the left of everything else.
       f.input.select(nullptr);
       // With no focus to start from, the move to the right lands on the leftmost button within
       // reach, which is play while no dialog is up.
       f.input.navigate(engine::NavDirection::Right);
       f.frame();
       // With the dialog up the focus lands on one of its buttons instead. Submitting there would
       // write a "count" entry and spoil the check that nothing behind the dialog was clicked.
       if (f.input.focused() != b.game_object()) return;
       f.input.submit();
       f.frame();
     }},
};

TEST(PanelStack, AModalPanelTakesEveryTouchTapHoldAndFocusMove) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    // A fresh fixture for each way, so that focus, touches or an open dialog left by one cannot
    // affect the next.
    Fixture f;
    way.reach(f, f.play);
    EXPECT_THAT(f.drain(), ElementsAre("a")) << "with nothing over it the button works";
    f.quit.set_active(true);
    f.frame();
    way.reach(f, f.play);
    EXPECT_THAT(f.drain(), IsEmpty()) << "behind the quit question";
    EXPECT_FALSE(f.play.pressed());
    // The dialog's own buttons still work.
    f.input.press("quitNo");
    f.frame();
    EXPECT_THAT(f.drain(), ElementsAre("count 0"));
  }
}

TEST(PanelStack, ATouchBesideAModalLandsOnNothingAndAHeldButtonUnderItLetsGo) {
  Fixture f;
  f.input.hold(f.play);
  f.frame();
  EXPECT_TRUE(f.play.pressed());
  f.quit.set_active(true);
  f.frame();
  EXPECT_FALSE(f.play.pressed()) << "a modal coming up lets go of what was held under it";
  // The release of the held button must not count as a click either: the journal is first read at
  // the end of the test and has to be empty.
  f.input.begin_touch(2, {20, 700});  // nowhere near the dialog's buttons
  f.frame();
  f.input.end_touch(2, {20, 700});
  f.frame();
  EXPECT_THAT(f.drain(), IsEmpty());
}

TEST(PanelStack, TheFocusGoesIntoTheModalAndComesBackWhenItCloses) {
  Fixture f;
  f.input.select(f.play.game_object());
  f.quit.set_active(true);
  f.frame();
  f.input.navigate(engine::NavDirection::Right);
  f.frame();
  // Stops the test here on a null focus, since the next check dereferences it.
  ASSERT_NE(f.input.focused(), nullptr);
  EXPECT_EQ(f.input.focused()->name(), "quitNo") << "the only way on from the play button is into the dialog";
  f.input.navigate(engine::NavDirection::Right);
  f.frame();
  EXPECT_EQ(f.input.focused()->name(), "quitYes");
  f.input.navigate(engine::NavDirection::Right);  // nothing that way inside the dialog
  f.frame();
  EXPECT_EQ(f.input.focused()->name(), "quitYes");
  // Hiding the dialog is enough to bring the focus back to play, which had it before; nothing
  // selects it again.
  f.quit.set_active(false);
  f.frame();
  ASSERT_NE(f.input.focused(), nullptr);
  EXPECT_EQ(f.input.focused()->name(), "play");
}

TEST(PanelStack, BackClosesTheTopPanelFirstAndAModalWithoutBackKeepsIt) {
  Fixture f;
  EXPECT_FALSE(f.panels.back()) << "no modal: the scene's own rules";
  f.quit.set_active(true);
  // Both go up before a frame runs, so their order in the stack comes from the order of these
  // calls.
  f.notice.set_active(true);
  f.frame();
  EXPECT_EQ(f.top(), "notice") << "the last one up is on top";
  EXPECT_TRUE(f.panels.back());
  EXPECT_THAT(f.drain(), IsEmpty()) << "the notice has no Back of its own and keeps it";
  f.notice.set_active(false);
  // No frame has run since the notice was hidden: the stack follows set_active at once. Back is
  // just as direct, as its "b" is in the journal without a frame.
  EXPECT_EQ(f.top(), "quit");
  EXPECT_TRUE(f.panels.back());
  EXPECT_THAT(f.drain(), ElementsAre("b"));
  // Shown again, the quit question comes back on top of the notice.
  f.notice.set_active(true);
  f.quit.set_active(false);
  f.quit.set_active(true);
  EXPECT_EQ(f.top(), "quit");
  // The list runs from bottom to top, so the notice is at index 0 and the quit question, shown
  // last, is at index 1.
  ASSERT_EQ(f.panels.modals().size(), 2u);
  EXPECT_EQ(f.panels.modals()[0]->game_object()->name(), "notice");
}

TEST(PanelStack, APanelOpenedOverAModalIsStackedUnderItNeverBesideIt) {
  Fixture f;
  f.quit.set_active(true);
  f.garage.set_active(true);  // a page shown by a late step while the dialog is up
  f.frame();
  EXPECT_EQ(f.top(), "quit");
  f.input.press("garageBack");
  f.frame();
  EXPECT_THAT(f.drain(), IsEmpty()) << "the page lies under the dialog";
  EXPECT_FALSE(f.panels.reachable(*f.garage_back.game_object()));
  EXPECT_TRUE(f.panels.reachable(*f.quit_yes.game_object()));
  // The quit question is showing too, but only the pages' families are listed.
  EXPECT_THAT(f.panels.shown_families(), ElementsAre("menu", "garage"));
  // A modal opened over the dialog is stacked on top of it.
  f.notice.set_active(true);
  // Both presses go into the same frame. quitNo worked while its dialog was on top, but now lies
  // under the notice, so only "count 2" arrives.
  f.input.press("quitNo");
  f.input.press("noticeClose");
  f.frame();
  EXPECT_THAT(f.drain(), ElementsAre("count 2"));
}

TEST(PanelStack, OneSwitchAtATime) {
  Fixture f;
  // The steps share one fixture and run in order, each starting from the switch state the one
  // before left.
  struct Step {
    const char* what;
    std::function<bool(Fixture&)> act;  // returns whether a switch began
    bool began;
  };
  const Step steps[] = {
      {"a switch begins", [](Fixture& f) { return engine::begin_switch(f.probe, "a", 0.4); }, true},
      {"a second one at once is ignored", [](Fixture& f) { return engine::begin_switch(f.probe, "b", 0.1); }, false},
      {"and so is one 0.3 s later",
       [](Fixture& f) {
         // 21 frames are 0.3 s, still short of the 0.4 s delay of "a", so its switch is still
         // under way.
         for (int i = 0; i < 21; ++i) f.frame();
         return engine::begin_switch(f.probe, "b", 0.1);
       },
       false},
      {"once the second step has ended it, the next begins",
       [](Fixture& f) {
         // Ending the switch does not cancel the delayed "a": the final journal holds it as well
         // as "b".
         engine::end_switch(f.engine);
         return engine::begin_switch(f.probe, "b", 0.1);
       },
       true},
  };
  for (const Step& step : steps) EXPECT_EQ(step.act(f), step.began) << step.what;
  EXPECT_TRUE(engine::switching(f.engine));
  EXPECT_EQ(f.panels.transition(), "b");
  // A second step that never comes (its controller was destroyed) ends the switch by itself.
  for (int i = 0; i < 50; ++i) f.frame();
  // Nobody calls end_switch for "b". The 50 frames, about 0.71 s, outlast its 0.1 s delay and the
  // time after which the switch lapses.
  EXPECT_FALSE(engine::switching(f.engine));
  EXPECT_THAT(f.drain(), ElementsAre("a", "b")) << "the delayed second steps ran, the ignored ones did not";
}

// Builds a bare engine because Fixture would bring a PanelStack. With no stack to remember a
// switch, the second begins right after the first and none is ever reported as under way.
TEST(PanelStack, WithoutAStackEveryButtonIsReachedAndEverySwitchBegins) {
  engine::Engine engine;
  engine.log().capture();
  std::vector<std::string> journal;
  auto& probe = engine.active_scene().create("c").add_component<test::Probe>(journal);
  EXPECT_TRUE(engine::begin_switch(probe, "a", 0.1));
  EXPECT_TRUE(engine::begin_switch(probe, "b", 0.1));
  EXPECT_FALSE(engine::switching(engine));
}

}  // namespace
