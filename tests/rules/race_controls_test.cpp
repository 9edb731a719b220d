// The race's controls under a keyboard and a controller: while the race is driven, the arrow
// keys and the pad steer and never walk the interface focus over the on-screen driving
// controls (so Enter or A never presses pause or respawn by accident); P (a controller's Start)
// and Escape (Back) pause the race and resume it from the pause panel, whose buttons the focus
// then walks.

#include <gtest/gtest.h>

#include "aids_race.h"
#include "engine/widgets.h"
#include "rules/wrong_direction.h"

namespace {

using test::AidsRace;

bool paused(const AidsRace& r) { return r.race().isPause && r.race().pausePanel->active_self(); }

TEST(RaceControls, ThePadAndTheArrowsSteerAndNeverMoveTheFocusOntoTheDrivingControls) {
  AidsRace r(2);
  r.until_racing();
  // A controller: pad-left (steers left, and asks the focus to move), then A (nitro, and a
  // press of whatever has the focus); then left, left, A; the keyboard's arrows and Enter.
  for (engine::NavDirection way : {engine::NavDirection::Left, engine::NavDirection::Left, engine::NavDirection::Right,
                                   engine::NavDirection::Up, engine::NavDirection::Down}) {
    r.input.navigate(way);
    r.frames(1);
    EXPECT_EQ(r.input.focused(), nullptr) << "no driving control takes the focus";
    r.input.submit();
    r.input.press_key(engine::Key::Nitro);
    r.frames(2);
    r.input.release_key(engine::Key::Nitro);
    r.frames(1);
  }
  EXPECT_FALSE(r.race().isPause) << "A never pressed the pause button";
  EXPECT_FALSE(r.race().pausePanel->active_self());
  EXPECT_TRUE(r.race().newGui->active_self());
  EXPECT_FALSE(r.engine.log().contains("check points are null")) << "never put back: no respawn was pressed";
  EXPECT_EQ(r.controls().mobileSteering, 0.0f);
}

TEST(RaceControls, PAndEscapePauseTheRaceAndResumeItFromThePausePanel) {
  for (engine::Key key : {engine::Key::Pause, engine::Key::Back}) {
    SCOPED_TRACE(key == engine::Key::Pause ? "P" : "Escape");
    AidsRace r(2);
    r.until_racing();
    r.input.press_key(key);
    r.frames(3);
    EXPECT_TRUE(paused(r));
    EXPECT_FALSE(r.race().newGui->active_self());
    r.input.release_key(key);
    r.frames(2);
    EXPECT_TRUE(paused(r)) << "letting go of the key changes nothing";
    // On the pause panel the focus walks its buttons.
    r.input.navigate(engine::NavDirection::Down);
    r.frames(1);
    ASSERT_NE(r.input.focused(), nullptr);
    EXPECT_TRUE(r.race().pausePanel->active_self());
    r.input.press_key(key);
    r.frames(3);
    EXPECT_FALSE(r.race().isPause) << "the same key resumes";
    EXPECT_FALSE(r.race().pausePanel->active_self());
    EXPECT_TRUE(r.race().newGui->active_self());
    EXPECT_EQ(r.engine.time().time_scale(), 1.0f);
    r.input.release_key(key);
    r.frames(2);
    EXPECT_FALSE(r.race().isPause);
  }
}

// The pause panel lies over the tutorial's cards (later in the scene, drawn later, catching
// touches first), so a hint card never covers it.
TEST(RaceControls, ThePausePanelLiesOverTheTutorialsCards) {
  AidsRace r(1);
  const engine::GameObject* canvas = r.race().pausePanel->parent();
  ASSERT_NE(canvas, nullptr);
  auto index_of = [&](std::string_view name) {
    for (size_t i = 0; i < canvas->child_count(); ++i) {
      if (canvas->child(i)->name() == name) return static_cast<int>(i);
    }
    return -1;
  };
  const int pause = index_of("pausePanel");
  ASSERT_GE(pause, 0);
  for (const char* card :
       {"panel1", "rightFocus", "leftFocus", "boosterFocus", "camFocus", "respawnFocus", "tutorialCompletePanel"}) {
    ASSERT_GE(index_of(card), 0) << card;
    EXPECT_LT(index_of(card), pause) << card;
  }
}

// A pause left standing writes no log line a frame: a pause of a minute leaves the log as it
// was but for a line or two, on a race and in the tutorial.
TEST(RaceControls, APauseLeftStandingWritesNoLogLineAFrame) {
  for (int level : {2, 1}) {
    SCOPED_TRACE(level);
    AidsRace r(level);
    r.until_racing();
    if (level == 1) {
      r.seconds(0.5);
      r.input.press("panel1Btn");  // past the tutorial's welcome
      r.frames(3);
    }
    r.input.press_key(engine::Key::Pause);
    r.frames(3);
    r.input.release_key(engine::Key::Pause);
    ASSERT_TRUE(r.race().isPause);
    const size_t before = r.engine.log().lines().size();
    r.frames(70 * 60);
    EXPECT_LE(r.engine.log().lines().size(), before + 2) << "a minute of paused frames";
  }
}

}  // namespace
