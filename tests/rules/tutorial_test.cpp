// The tutorial level: five triggers raise the five steps in order, each slows time, points at
// one control and disables the others until that control is pressed; the finish completes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "aids_race.h"
#include "kit/waypoint_mover.h"
#include "progress/keys.h"
#include "rules/tutorial.h"

namespace {

using test::AidsRace;
using vortelo::tutorial;
using vortelo::tutorial_triggers;

struct Tutorial : AidsRace {
  Tutorial() : AidsRace(1) {}

  tutorial& tut() const { return *tutorial::instance; }
  tutorial_triggers& steps() const { return *tutorial_triggers::instance; }
  engine::GameObject* trigger(int step) const {
    return race().Levels[0]->find_child("tutsTriggers")->find_child("tutorialTrigger" + std::to_string(step));
  }
  void leave(int step) { steps().on_trigger_exit(*trigger(step)); }
  // The step flags t1..t5 as a list, for comparisons.
  std::vector<bool> flags() const {
    const tutorial_triggers& s = steps();
    return {s.t1, s.t2, s.t3, s.t4, s.t5};
  }
  // The focus panel of step k.
  const engine::Handle<engine::GameObject>& focus(int step) const {
    const tutorial& t = tut();
    const engine::Handle<engine::GameObject>* panels[] = {&t.rightFocus, &t.leftFocus, &t.boosterFocus, &t.camFocus,
                                                          &t.respawnFocus};
    return *panels[step - 1];
  }
  // The controls step k points at.
  std::vector<engine::Handle<engine::GameObject>> highlighted(int step) const {
    const tutorial& t = tut();
    switch (step) {
      case 1: return {t.arrowRight};
      case 2: return {t.arrowLeft};
      case 3: return {t.nos, t.nos1};
      case 4: return {t.camerabtn};
      default: return {t.respawnbtn};
    }
  }
  // Presses the control of step k as a finger would: steering and nitro are held for a frame,
  // camera and respawn tapped.
  void press_control(int step) {
    engine::Button& button = *highlighted(step).front()->get_component<engine::Button>();
    if (step <= 3) {
      input.hold(button);
      frames(1);
      input.release(button);
    } else {
      input.press(button);
    }
    frames(1);
  }
  static engine::Color tint_of(const engine::Handle<engine::GameObject>& control) {
    return control->get_component<engine::Image>()->color;
  }
  static bool usable(const engine::Handle<engine::GameObject>& control) {
    return control->get_component<engine::Button>()->interactable;
  }
  static bool pulsing(const engine::Handle<engine::GameObject>& control) {
    return control->get_component<engine::Animator>()->enabled();
  }
};

// What step k shows: its focus panel, its controls lit and pulsing, all others dimmed and
// disabled, and only its own flag up.
void expect_step(const Tutorial& t, int step) {
  SCOPED_TRACE("step " + std::to_string(step));
  std::vector<bool> flags(5, false);
  flags[static_cast<size_t>(step - 1)] = true;
  EXPECT_EQ(t.flags(), flags);
  EXPECT_TRUE(t.focus(step)->active_self());
  const auto lit = t.highlighted(step);
  for (const auto& control : t.tut().controls()) {
    const bool is_lit = std::find(lit.begin(), lit.end(), control) != lit.end();
    EXPECT_EQ(t.tint_of(control), is_lit ? tutorial::kHighlight : tutorial::kDimmed) << control->name();
    EXPECT_EQ(t.usable(control), is_lit) << control->name();
    EXPECT_EQ(t.pulsing(control), is_lit) << control->name();
  }
  EXPECT_FLOAT_EQ(t.engine.time().time_scale(), tutorial::kHintTimeScale) << "the action stands nearly still";
}

// A released step: the panel gone, every control normal and usable again, no pulse.
void expect_released(const Tutorial& t, int step) {
  SCOPED_TRACE("released step " + std::to_string(step));
  EXPECT_EQ(t.flags(), std::vector<bool>(5, false));
  EXPECT_FALSE(t.focus(step)->active_self());
  for (const auto& control : t.tut().controls()) {
    EXPECT_EQ(t.tint_of(control), tutorial::kNormal) << control->name();
    EXPECT_TRUE(t.usable(control)) << control->name();
    EXPECT_FALSE(t.pulsing(control)) << control->name();
  }
  EXPECT_FLOAT_EQ(t.engine.time().time_scale(), 1.0f);
}

TEST(Tutorial, StepsRunOnlyInOrderAndAHandlerWithoutItsPanelOnlyLogs) {
  Tutorial t;
  t.until_racing();
  t.tut().p1_off();
  t.frames(1);
  t.leave(2);
  EXPECT_EQ(t.flags(), std::vector<bool>(5, false)) << "trigger 2 before trigger 1 does nothing";
  EXPECT_FALSE(t.tut().leftFocus->active_self());
  EXPECT_EQ(t.steps().next_step(), 0);
  t.tut().Right_side();
  EXPECT_TRUE(t.engine.log().contains("riigigggjgjjt"));
  EXPECT_FALSE(t.tut().rightFocus->active_self());
  t.leave(1);
  t.frames(1);
  EXPECT_TRUE(t.engine.log().contains("right triggggerrrrr"));
  expect_step(t, 1);
  EXPECT_EQ(t.steps().next_step(), 1);
  t.tut().Left_side();  // the wrong handler: its panel is not shown
  expect_step(t, 1);

  // A pause during a step keeps the race paused, not at the hint's pace.
  t.race().pause();
  t.frames(2);
  EXPECT_LT(t.engine.time().time_scale(), 1e-5f);
  t.race().resume();
  t.frames(1);
  expect_step(t, 1);
}

// The tutorial level played headless: the car drives its own path, the five steps are raised
// in order by the triggers it leaves, each released by pressing its control, and crossing the
// finish line completes the tutorial.
TEST(Tutorial, TheTutorialLevelPlayedThroughRaisesFiveStepsInOrderAndCompletes) {
  Tutorial t;
  t.engine.prefs().set_int(vortelo::keys::S_level(1), 0);
  t.until_racing();
  ASSERT_TRUE(t.tut().panel1->active_self()) << "the introduction shows when the tutorial race starts";
  t.frames(1);
  EXPECT_FLOAT_EQ(t.engine.time().time_scale(), tutorial::kHintTimeScale);
  t.input.press(*t.tut().panel1->get_component_in_children<engine::Button>());
  t.frames(2);
  EXPECT_FALSE(t.tut().panel1->active_self());
  EXPECT_FLOAT_EQ(t.engine.time().time_scale(), 1.0f);

  auto* driver = t.player().get_component<kit::WaypointMover>();
  driver->speed = 24;
  driver->set_enabled(true);
  std::vector<int> raised;
  // The finish line hides the tutorial's triggers as it completes the tutorial.
  while (t.now() < 240 && t.tut().tutsTriggers->active_self()) {
    t.frames(1);
    for (int step = 1; step <= 5; ++step) {
      if (!t.flags()[static_cast<size_t>(step - 1)]) continue;
      raised.push_back(step);
      t.frames(1);
      expect_step(t, step);
      t.press_control(step);
      expect_released(t, step);
    }
  }
  EXPECT_EQ(raised, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(t.trigger(5), nullptr) << "step 5 took its trigger away";
  EXPECT_EQ(t.steps().next_step(), 0);
  ASSERT_FALSE(t.tut().tutsTriggers->active_self()) << "the finish line completes the tutorial";
  EXPECT_EQ(t.engine.prefs().get_int(vortelo::keys::S_level(1)), 3);
  if (const engine::GameObject* panel = t.race().tutorialCompletePanel.get()) {
    EXPECT_TRUE(panel->active_self());
  }
}

}  // namespace
