// Saved values no game could have written (a frontier or grades of 2147483647, a NaN or 1e30
// top speed) reach the race from a damaged or hand-edited store: each counts as missing, with
// one log line, and nothing overflows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/physics_body.h"
#include "kit/vehicle_controller.h"
#include "progress/keys.h"
#include "race_fixture.h"
#include "scenes/race_start.h"

namespace {

using test::RaceScene;
namespace keys = vortelo::keys;

constexpr int kMax = std::numeric_limits<int>::max();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(AbsurdSavedValues, ACarValueNoGaragePublishedLeavesTheCarWithoutThatValue) {
  struct Case {
    const char* what;
    float stored;
    float expected;  // what the vehicle controller gets
    bool logged;
  };
  const Case cases[] = {
      {"a published top speed", 31.5f, 31.5f, false},
      {"NaN", kNaN, 0.0f, true},
      {"1e30", 1e30f, 0.0f, true},
      {"infinity", std::numeric_limits<float>::infinity(), 0.0f, true},
      {"below zero", -24.0f, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaceScene scene(3, 4);
    auto& prefs = scene.engine.prefs();
    prefs.set_float(keys::velocityIs(4), c.stored);
    prefs.set_float(keys::accelerationIs(4), 9.25f);
    prefs.set_float(keys::steeringSpeedIs(4), 2.5f);
    scene.load();
    scene.frames(1);
    const auto* vehicle = scene.cars->child(4)->get_component<kit::VehicleController>();
    EXPECT_EQ(vehicle->maximum_velocity, c.expected);
    EXPECT_EQ(vehicle->acceleration, 9.25f);
    EXPECT_EQ(vehicle->steering_speed, 2.5f);
    EXPECT_EQ(scene.engine.log().contains("saved value \"velocityIs4\" holds the float"), c.logged);
  }
}

TEST(AbsurdSavedValues, AnUpgradedValueNoGarageSavedRacesOnTheCarsOwnValue) {
  struct Case {
    const char* what;
    int steps;
    float upgraded;
    bool own;  // the car races on its own top speed (else on `upgraded`)
    const char* logged;
  };
  const Case cases[] = {
      {"one step bought", 1, 24.5f, false, nullptr},
      {"no step bought", 0, 99.0f, true, nullptr},
      {"a NaN upgrade", 1, kNaN, true, "\"SpeedUpgraded2\" holds the float NaN"},
      {"a 1e30 upgrade", 3, 1e30f, true, "\"SpeedUpgraded2\" holds the float 1E+30"},
      {"a step count no garage saved", kMax, 24.5f, true, "\"SpeedUpgradeCounter2\" holds the int 2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaceScene scene(3, 2);
    auto& prefs = scene.engine.prefs();
    vortelo::choose_race(scene.engine, 3, 2);
    const float own = prefs.get_float(keys::velocityIs(2));
    ASSERT_GT(own, 0.0f);
    prefs.set_int(keys::SpeedUpgradeCounter(2), c.steps);
    prefs.set_float(keys::SpeedUpgraded(2), c.upgraded);
    scene.engine.log().clear();
    vortelo::choose_race(scene.engine, 3, 2);
    EXPECT_EQ(prefs.get_float(keys::velocityIs(2)), c.own ? own : c.upgraded);
    if (c.logged == nullptr) {
      EXPECT_FALSE(scene.engine.log().contains("saved value"));
    } else {
      EXPECT_TRUE(scene.engine.log().contains(c.logged));
    }
    scene.load();
    scene.frames(1);
    EXPECT_EQ(scene.cars->child(2)->get_component<kit::VehicleController>()->maximum_velocity,
              c.own ? own : c.upgraded);
  }
}

// A race on `level` with the saved values of a case, ended in `place`.
struct Ended : RaceScene {
  explicit Ended(int level) : RaceScene(level, 0) {}
  void end_in(int place) {
    load();
    frames(2);
    rules().pos = place;
    race->isComplete = true;
    race->Level_complete();
  }
};

TEST(AbsurdSavedValues, TheProgressionNeitherOverflowsNorPassesTheLastLevel) {
  struct Case {
    const char* what;
    int level;
    int levels_before;  // the stored frontier
    int grades;         // every other level's stored star and crown grade
    int levels_after;
    bool logged;
  };
  const Case cases[] = {
      // 2147483647 + 1 was signed overflow; no frontier at all counts as missing, so the first
      // win opens level 1's successor as on a fresh install.
      {"a frontier of 2147483647", 3, kMax, 0, 1, true},
      {"a frontier below zero", 3, -4, 0, 1, true},
      {"the last frontier", 20, 21, 0, 21, false},
      {"a frontier of 20", 20, 20, 0, 21, false},
      // The stage check sums every grade: 21 grades of 2147483647 overflowed the total; no
      // grade counts as one, so stage 2 stays shut and level 6 waits (row A2).
      {"grades of 2147483647", 6, 6, kMax, 6, true},
      {"grades of 3", 6, 6, 3, 7, false},  // 57 stars and crowns open stage 2 (row A1)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ended race(c.level);
    auto& prefs = race.engine.prefs();
    for (int level = 2; level <= 21; ++level) {
      if (level == c.level) continue;
      prefs.set_int(keys::S_level(level), c.grades);
      prefs.set_int(keys::C_level(level), c.grades);
    }
    prefs.set_int(keys::levels, c.levels_before);
    race.end_in(1);
    EXPECT_EQ(prefs.get_int(keys::levels), c.levels_after);
    EXPECT_EQ(prefs.get_int(keys::S_level(c.level)), 3);
    EXPECT_EQ(race.engine.log().contains("saved value \""), c.logged);
  }
}

TEST(AbsurdSavedValues, AStoredGradeNoRaceGaveIsReplacedByTheRacesGrade) {
  struct Case {
    const char* what;
    int stored;
    int place;
    int stars_after;
  };
  for (const Case c : {Case{"2147483647", kMax, 3, 1}, Case{"-1", -1, 2, 2}, Case{"a best grade of 3", 3, 3, 3}}) {
    SCOPED_TRACE(c.what);
    Ended race(4);
    auto& prefs = race.engine.prefs();
    prefs.set_int(keys::levels, 4);
    prefs.set_int(keys::S_level(4), c.stored);
    race.end_in(c.place);
    EXPECT_EQ(prefs.get_int(keys::S_level(4)), c.stars_after);
  }
}

TEST(AbsurdSavedValues, ACrownGradeNoRaceGaveIsReplacedByTheRacesGrade) {
  struct Case {
    const char* what;
    int stored;
    int crowns_after;
  };
  for (const Case c : {Case{"2147483647", kMax, 0}, Case{"4", 4, 0}, Case{"a best grade of 2", 2, 2}}) {
    SCOPED_TRACE(c.what);
    Ended race(4);
    auto& prefs = race.engine.prefs();
    prefs.set_int(keys::C_level(4), c.stored);
    prefs.set_int(keys::cash, kMax - 10);
    race.end_in(4);
    race.seconds(1);
    race.race->complete_Panel();
    race.frames(2);
    EXPECT_EQ(prefs.get_int(keys::C_level(4)), c.crowns_after);
    EXPECT_EQ(prefs.get_int(keys::cash), kMax) << "the crown cash stops at the top of the range";
  }
}

}  // namespace
