// The autopilot on the tutorial level: the hint reader dismisses the introduction and answers
// each step by tapping the control it points at, after reading it with the autopilot's hands off
// the controls, and the car drives on to the finish line that completes the tutorial.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/autopilot.h"
#include "progress/keys.h"
#include "rules/aids_race.h"
#include "rules/tutorial.h"
#include "scenes/race_pilot.h"
#include "scenes/tutorial_pilot.h"

namespace {

using vortelo::tutorial;

TEST(TutorialPilot, ReadsEachHintHandsOffThenTapsItsControlAndTheTutorialCompletes) {
  test::AidsRace t(1);
  t.until_racing();
  ASSERT_TRUE(vortelo::engage_autopilot(t.engine, 1.0f));
  auto* reader = t.player().get_component<vortelo::TutorialPilot>();
  auto* pilot = t.player().get_component<kit::Autopilot>();
  ASSERT_NE(reader, nullptr) << "the tutorial level gets the hint reader";
  ASSERT_NE(pilot, nullptr);

  const tutorial& tut = *tutorial::instance;
  struct Hint {
    std::string name;                                 // the panel
    const engine::Handle<engine::GameObject>* panel;  // its handle in the tutorial
    double shown_at = -1;                             // real time it came up
    double read_for = -1;                             // real seconds it stayed up
  };
  std::vector<Hint> hints{{"panel1", &tut.panel1},       {"rightFocus", &tut.rightFocus},
                          {"leftFocus", &tut.leftFocus}, {"boosterFocus", &tut.boosterFocus},
                          {"camFocus", &tut.camFocus},   {"respawnFocus", &tut.respawnFocus}};
  std::vector<std::string> answered;
  engine::Button& right = *tut.arrowRight->get_component<engine::Button>();
  engine::Button& left = *tut.arrowLeft->get_component<engine::Button>();
  int steering_held_while_reading = 0;

  while (t.now() < 300 && !t.race().tutorialCompletePanel->active_self()) {
    t.frames(1);
    const double real = t.engine.time().unscaled_time();
    for (Hint& hint : hints) {
      const bool up = (*hint.panel)->active_self();
      if (up && hint.shown_at < 0) hint.shown_at = real;
      if (!up && hint.shown_at >= 0 && hint.read_for < 0) {
        hint.read_for = real - hint.shown_at;
        answered.push_back(hint.name);
      }
      if (up) {
        EXPECT_FALSE(pilot->enabled()) << "hands off the controls while " << hint.name << " shows";
        if (right.pressed() || left.pressed()) ++steering_held_while_reading;
      }
    }
  }

  EXPECT_EQ(answered, (std::vector<std::string>{"panel1", "rightFocus", "leftFocus", "boosterFocus", "camFocus",
                                                "respawnFocus"}));
  for (const Hint& hint : hints) {
    EXPECT_GE(hint.read_for, reader->reading_time) << hint.name << " is read before it is answered";
    EXPECT_LT(hint.read_for, reader->reading_time + 0.2) << hint.name << " is answered once read";
  }
  // The steering steps' own tap holds the button for a frame; nothing else is held.
  EXPECT_LE(steering_held_while_reading, 2);
  EXPECT_TRUE(reader->introduction_dismissed());
  EXPECT_EQ(reader->steps_done(), 5);
  ASSERT_TRUE(t.race().tutorialCompletePanel->active_self()) << "the finish line completes the tutorial";
  EXPECT_EQ(t.engine.prefs().get_int(vortelo::keys::S_level(1)), 3);
  EXPECT_TRUE(pilot->enabled()) << "the autopilot has the controls back";
}

TEST(TutorialPilot, OnlyTheTutorialLevelGetsAHintReader) {
  test::AidsRace t(2);
  t.until_racing();
  ASSERT_TRUE(vortelo::engage_autopilot(t.engine, 1.0f));
  EXPECT_EQ(t.player().get_component<vortelo::TutorialPilot>(), nullptr);
  EXPECT_NE(t.player().get_component<kit::Autopilot>(), nullptr);
}

}  // namespace
