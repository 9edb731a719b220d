// Slow finishes on real levels: whatever the speed at which the player's car crosses the finish
// line of the last lap, and even when it stops right after the line, short of the marker wrap
// that counts the lap, the race end runs exactly once and pays what the finishing place earns.
//
// Each race starts near its end: after the countdown the opponents are held where they stand,
// the player's car is on its last lap with every checkpoint passed and is put back on the last
// checkpoint, 24 m before the line; the autopilot then drives it over the line below a fraction
// of its top speed. Opponents that are "through" have their trackers on the lap after the last,
// which ranks them ahead of the player. A quicker car (0.7 of its top speed) that does reach
// the wrap, so that the lap counter says "Finished" as well, is paid once all the same.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/physics_body.h"
#include "kit/waypoint_mover.h"
#include "menu/level_selection.h"
#include "progress/keys.h"
#include "race/computer_car_script.h"
#include "race/gameplay_manager.h"
#include "race/get_position_sensor.h"
#include "race/lap_script.h"
#include "race/player_pos_gui.h"
#include "rules/wrong_direction.h"
#include "scenes/race_pilot.h"
#include "support/race_game.h"

namespace {

using namespace vortelo;
namespace keys = vortelo::keys;

struct SlowFinish {
  int level;          // the level raced, with the unlock frontier standing at it
  float speed_cap;    // the autopilot keeps below this fraction of the car's top speed
  bool stop_at_line;  // the car is brought to a stand in the frame after the line
  int place;          // the finishing place the opponents let the player have
  int gems;           // gems the race pays
  int cash;           // cash the race pays (a loss, and the crowns: none for a slow straight run)
  int stars;          // the level's star grade afterwards
  int frontier;       // "levels" afterwards
  int current_level;  // the level chosen for "next" afterwards
};

std::string name_of(const SlowFinish& c) {
  std::string speed = std::to_string(static_cast<int>(c.speed_cap * 100 + 0.5f));
  return "Level" + std::to_string(c.level) + "_Place" + std::to_string(c.place) + "_Speed" + speed +
         (c.stop_at_line ? "_StopsAtLine" : "");
}

void PrintTo(const SlowFinish& c, std::ostream* out) { *out << name_of(c); }

class SlowFinishes : public ::testing::TestWithParam<SlowFinish> {};

TEST_P(SlowFinishes, RunTheRaceEndOnceAndPayWhatThePlaceEarns) {
  const SlowFinish& c = GetParam();
  test::RaceGame game(c.level);
  auto& prefs = game.engine.prefs();
  prefs.set_int(keys::levels, c.level);
  prefs.set_int(keys::gems, 0);
  prefs.set_int(keys::cash, 0);

  gameplayManager& race = *gameplayManager::instance;
  game.frames(2);  // the start sequence hides the HUD on its first frame
  while (!race.HUD->active_self() && game.now() < 30) game.frames(1);
  ASSERT_TRUE(race.HUD->active_self()) << "the countdown releases the cars";

  // The opponents stay where they stand; those ahead of the player have done their laps.
  const int laps = race.lap_scriptObject->numberOfLaps;
  const int ahead = c.place - 1;
  for (int k = 1; k <= 3; ++k) {
    engine::GameObject& opponent = *game.engine.find_with_tag("AiCar" + std::to_string(k));
    opponent.get_component<kit::WaypointMover>()->pause();
    if (k <= ahead) opponent.get_component<Computer_Car_Script>()->currentlap = laps + 1;
  }

  // The player's last lap, with every checkpoint of it passed in order, from the last checkpoint.
  wrongDirection& rules = *wrongDirection::instance;
  player_pos_gui& tracker = *race.positionObject;
  tracker.currentlap = laps;
  for (const auto& checkpoint : rules.checkpoints) checkpoint->set_tag("back");
  rules.counter = static_cast<int>(rules.checkpoints.size());
  rules.respawnCarPostion();
  game.player().get_component<engine::Rigidbody>()->set_velocity({});
  ASSERT_TRUE(engage_autopilot(game.engine, c.speed_cap));

  // Over the line.
  const double limit = game.now() + 60;
  while (rules.pos == 0 && game.now() < limit) game.frames(1);
  ASSERT_EQ(rules.pos, c.place) << "the finish line of the last lap, within a minute";
  const long line_frame = game.engine.time().frame_count();
  const double line_time = game.now();
  if (c.stop_at_line) {
    disengage_autopilot(game.engine);
    game.player().get_component<engine::Rigidbody>()->set_velocity({});
  }

  // The race controller notices the finish within three frames.
  while (!race.isComplete && game.engine.time().frame_count() < line_frame + 3) game.frames(1);
  EXPECT_TRUE(race.isComplete) << "the race end within three frames of the line";

  // The result panel 4 s after the line, then the grading, the advert and the upgrade offer.
  while (!race.completePanel1->active_self() && game.now() < line_time + 5) game.frames(1);
  EXPECT_TRUE(race.completePanel1->active_self());
  EXPECT_NEAR(game.now() - line_time, 4.0, 0.05) << "the result panel 4 s after the line";
  game.seconds(8);

  EXPECT_EQ(getPositionSensor::instance->lapText->text, "Finished") << "the label stays on Finished";
  if (c.stop_at_line) {
    EXPECT_EQ(tracker.currentlap, laps) << "the car stood short of the marker wrap";
  }
  EXPECT_EQ(prefs.get_int(keys::gems), c.gems);
  EXPECT_EQ(prefs.get_int(keys::cash), c.cash);
  EXPECT_EQ(prefs.get_int(keys::S_level(c.level)), c.stars);
  EXPECT_EQ(prefs.get_int(keys::levels), c.frontier);
  EXPECT_EQ(LevelSelection::instance->currentLevel, c.current_level);
  EXPECT_EQ(race.finishedPosition->text, std::to_string(c.place));
  EXPECT_EQ(race.gemsOnComplete->text, std::to_string(c.gems));
  EXPECT_EQ(race.upgrade_panel->active_self(), c.place == 4) << "the upgrade offer after a loss only";
}

// A win on a level whose frontier stands at it pays the place's gems and three, two or one stars
// and opens the next level (after level 21 the first comes next and nothing opens); a loss pays
// 100 cash and a gem. A slow straight run earns no drift points: no crown, 100 cash.
// clang-format off
INSTANTIATE_TEST_SUITE_P(OnSeveralLevels, SlowFinishes, ::testing::Values(
    //         level cap    stop   place gems cash stars frontier next
    SlowFinish{2,    0.08f, false, 1,    5,   100, 3,    3,       3},
    SlowFinish{2,    0.15f, false, 1,    5,   100, 3,    3,       3},
    SlowFinish{2,    0.25f, false, 1,    5,   100, 3,    3,       3},
    SlowFinish{2,    0.35f, false, 1,    5,   100, 3,    3,       3},
    SlowFinish{2,    0.25f, true,  1,    5,   100, 3,    3,       3},
    SlowFinish{2,    0.70f, false, 1,    5,   100, 3,    3,       3},
    SlowFinish{2,    0.08f, false, 4,    1,   200, 0,    2,       2},
    SlowFinish{2,    0.15f, false, 4,    1,   200, 0,    2,       2},
    SlowFinish{2,    0.25f, false, 4,    1,   200, 0,    2,       2},
    SlowFinish{2,    0.35f, false, 4,    1,   200, 0,    2,       2},
    SlowFinish{2,    0.25f, true,  4,    1,   200, 0,    2,       2},
    SlowFinish{2,    0.70f, false, 4,    1,   200, 0,    2,       2},
    SlowFinish{7,    0.15f, false, 3,    4,   100, 1,    8,       8},
    SlowFinish{7,    0.35f, true,  2,    6,   100, 2,    8,       8},
    SlowFinish{7,    0.15f, true,  4,    1,   200, 0,    7,       7},
    SlowFinish{13,   0.08f, true,  1,    9,   100, 3,    14,      14},
    SlowFinish{13,   0.25f, false, 4,    1,   200, 0,    13,      13},
    SlowFinish{21,   0.15f, false, 1,    18,  100, 3,    21,      1},
    SlowFinish{21,   0.08f, true,  2,    15,  100, 2,    21,      1},
    SlowFinish{21,   0.35f, true,  4,    1,   200, 0,    21,      21}),
    [](const ::testing::TestParamInfo<SlowFinish>& info) { return name_of(info.param); });
// clang-format on

}  // namespace
