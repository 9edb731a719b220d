// Lap counting, progress and ranking from the numbered track markers, on a small fixture
// scene: 21 markers in a row, the player and three opponents, the lap counter and its mirror.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/immediate_gui.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "race/camera_smoothfollow.h"
#include "race/computer_car_script.h"
#include "race/control.h"
#include "race/get_position_sensor.h"
#include "race/lap_script.h"
#include "race/player_move.h"
#include "race/player_pos_gui.h"
#include "race/position_sensor.h"

namespace {

using namespace vortelo;
using engine::Vec3;

// Places cars on a straight row of markers and steps the engine frame by frame, so lap, progress
// and ranking results can be traced to known positions. A tracker finds the nearest marker in one
// update and uses it for the lap step in the next, which is why some checks run extra frames
// first. The lap label follows the player's lap and the HUD text copies the label. The tests at
// the end build their own engine for the follow camera, the demonstration driver and the debug
// sliders.
constexpr int kN = 20;  // markers 0..20

// Member order matters: the engine is built before the scene, car and tracker that are taken from
// it, and the constructor body then wires the rest.
struct Race {
  engine::Engine engine;
  engine::Scene& scene = engine.active_scene();
  engine::GameObject& player = scene.create("PlayerCar");
  player_pos_gui& tracker = player.add_component<player_pos_gui>();
  std::array<Computer_Car_Script*, 3> ai{};
  std::array<engine::GameObject*, 3> ai_cars{};
  engine::Text* label = nullptr;
  engine::Text* hud = nullptr;
  lap_script* counter = nullptr;

  static Vec3 marker_at(int number) { return Vec3{10.0f * number, 0, 0}; }

  Race() {
    player.set_tag("Player");
    auto& storage = scene.create("Storage");
    storage.set_tag("storage");
    for (int i = 0; i <= kN; ++i) {
      auto& marker = storage.create_child("PositionSensor");
      marker.add_component<position_sensor>().positionnumber = i;
      marker.transform().set_position(marker_at(i));
    }
    for (int i = 0; i < 3; ++i) {
      ai_cars[i] = &scene.create("AI_car" + std::to_string(i + 1));
      ai[i] = &ai_cars[i]->add_component<Computer_Car_Script>();
      ai[i]->numberofpositions = kN;
      ai_cars[i]->transform().set_position({-1000, 0, 0});  // far behind, before marker 0
    }
    // A separate loop, because all three trackers must exist before each can be given the other
    // two.
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        if (i != j) ai[i]->othercomputercars.emplace_back(ai[j]);
      }
    }
    auto& laps = scene.create("LapSystem");
    label = &laps.add_component<engine::Text>();
    label->font_size = 24;
    counter = &laps.add_component<lap_script>();
    counter->lapDisplay = label;
    auto& mirror_object = scene.create("HUD lap");
    hud = &mirror_object.add_component<engine::Text>();
    auto& mirror = mirror_object.add_component<getPositionSensor>();
    mirror.lapText = hud;
    mirror.playerIs = &player;
    player.transform().set_position(marker_at(0) + Vec3{1, 0, 0});
    engine.frame(1.0 / 70);
  }

  // Puts a car just past marker `number` and runs one frame.
  void drive(engine::GameObject& car, int number, float past = 1.0f) {
    // The offset must stay below 5, half the marker spacing of 10, or the next marker becomes the
    // nearest.
    car.transform().set_position(marker_at(number) + Vec3{past, 0, 0});
    engine.frame(1.0 / 70);
  }
};

TEST(LapTracking, ALapCountsWhenTheNearestMarkerWrapsFromNToZero) {
  Race race;
  for (int m : {18, 19, 20}) race.drive(race.player, m);
  EXPECT_EQ(race.tracker.currentlap, 1);
  // The frame that reaches marker 0 still has 20 as positionn. The frame at marker 1 takes over
  // the 0, sees the step from 20 to 0 and raises the lap from 1 to 2.
  race.drive(race.player, 0);
  EXPECT_EQ(race.tracker.currentlap, 1) << "the lap step uses the nearest marker of the previous update";
  EXPECT_EQ(race.tracker.positionn, 20);
  race.drive(race.player, 1);
  EXPECT_EQ(race.tracker.positionn, 0);
  EXPECT_EQ(race.tracker.currentlap, 2);
}

TEST(LapTracking, SkippingTheLastMarkerCountsNoLap) {
  Race race;
  // The jump from 19 to 0 never makes 20 the nearest marker, so the wrap that counts a lap does
  // not occur.
  for (int m : {18, 19, 0, 1, 2}) race.drive(race.player, m);
  EXPECT_EQ(race.tracker.currentlap, 1);
}

TEST(LapTracking, CrossingTheLineBackwardsIsMadeUpForwards) {
  Race race;
  std::vector<int> gone_back;
  // The count lags the position by one frame. The wrap from 0 back to 20 shows as 1 on the drive
  // to 19, and the forward wrap from 20 to 0 clears it on the last drive to 1. That forward wrap
  // only repays the backward one, so the lap stays at 1.
  for (int m : {1, 0, 20, 19, 20, 0, 1}) {
    race.drive(race.player, m);
    gone_back.push_back(race.tracker.numbergoneback);
  }
  EXPECT_THAT(gone_back, ::testing::ElementsAre(0, 0, 0, 1, 1, 1, 0));
  EXPECT_EQ(race.tracker.currentlap, 1);
}

TEST(LapTracking, ProgressIsThePercentageBetweenTheMarkersAround) {
  Race race;
  race.drive(race.player, 5, 2.5f);  // 12.5 units past marker 4, between markers 4 and 6
  EXPECT_EQ(race.tracker.closest->get_component<position_sensor>()->positionnumber, 5);
  // Comes to 62.5. Progress runs from the marker before the nearest to the one after it, so a car
  // level with its nearest marker here is already at 50.
  EXPECT_NEAR(race.tracker.positionpercenage, 100.0f * 12.5f / 20.0f, 1e-3f);
  EXPECT_TRUE(engine::nearly_equal(race.tracker.closest->transform().forward(), race.player.transform().forward()));
}

TEST(Ranking, LapsThenMarkerThenProgress) {
  struct Case {
    int player_lap, player_marker;
    float player_past;
    int ai_lap, ai_marker;
    float ai_past;
    int player_position;  // 0 leading
  };
  // In the second row the opponent has more progress, 70 against 55 percent, yet trails because
  // the marker is compared first. The third row is decided by progress alone, 65 against 55.
  for (const Case c : {
           Case{2, 15, 1, 3, 1, 1, 1},   // the opponent is a lap up though nearer the start
           Case{2, 10, 1, 2, 9, 4, 0},   // same laps: the further marker leads
           Case{2, 10, 3, 2, 10, 1, 0},  // same marker: more progress leads
           Case{2, 10, 1, 2, 10, 1, 0},  // all equal: neither counts the other ahead
       }) {
    Race race;
    // Laps are set directly; no row drives from marker 20 to 0, so the drives leave them as set.
    race.tracker.currentlap = c.player_lap;
    race.ai[0]->currentlap = c.ai_lap;
    race.drive(*race.ai_cars[0], c.ai_marker, c.ai_past);
    race.drive(race.player, c.player_marker, c.player_past);
    // The nearest marker becomes positionn one update later, and the ranking of an update runs
    // before its lap step: two more updates show the new places in the ranking.
    race.engine.frame(1.0 / 70);
    race.engine.frame(1.0 / 70);
    EXPECT_EQ(race.tracker.raceposition, c.player_position) << c.player_marker << " vs " << c.ai_marker;
    if (c.player_position == 0 && c.player_past == c.ai_past && c.player_marker == c.ai_marker) {
      EXPECT_EQ(race.ai[0]->raceposition, 0) << "equal cars share a position";
    }
  }
}

TEST(LapLabel, ShowsLapsAndFinishedEveryThirdFrameAndTheHudMirrorsIt) {
  Race race;
  std::vector<std::string> seen;
  for (int lap = 1; lap <= 4; ++lap) {
    race.tracker.currentlap = lap;
    for (int i = 0; i < 3; ++i) race.engine.frame(1.0 / 70);
    seen.push_back(race.hud->text + " @" + std::to_string(race.label->font_size));
  }
  EXPECT_THAT(seen, ::testing::ElementsAre("1/3 @24", "2/3 @24", "3/3 @24", "Finished @10"));
  EXPECT_TRUE(race.counter->hasfinished);
  EXPECT_EQ(getPositionSensor::instance->lapText.get(), race.hud);
}

TEST(LapLabel, AFinishAtTheLineStaysFinishedWhileTheTrackerIsStillOnTheLastLap) {
  // The finish line of the last lap marks the counter finished while the player's tracker has
  // not yet reached the marker wrap beyond it (and a car stopped after the line never does).
  Race race;
  race.tracker.currentlap = 3;
  for (int i = 0; i < 3; ++i) race.engine.frame(1.0 / 70);
  ASSERT_EQ(race.hud->text, "3/3");
  race.counter->hasfinished = true;
  // Only the text is set here. The size may still be 24 until the label is refreshed, so it is
  // checked on the last of the nine frames alone.
  race.label->text = "Finished";
  std::vector<std::string> seen;
  for (int i = 0; i < 9; ++i) {
    race.engine.frame(1.0 / 70);
    seen.push_back(race.hud->text + " @" + std::to_string(race.label->font_size));
  }
  // Covers all nine frames, so a refresh that wrote 3/3 back even once would fail.
  EXPECT_THAT(seen, ::testing::Each(::testing::StartsWith("Finished")));
  EXPECT_EQ(seen.back(), "Finished @10");
  EXPECT_EQ(race.tracker.currentlap, 3);
}

TEST(Followers, SmoothFollowSettlesBehindAndAboveTheTarget) {
  engine::Engine engine;
  auto& car = engine.active_scene().create("car");
  car.transform().set_euler_angles({0, 90, 0});
  auto& cam = engine.active_scene().create("cam").add_component<Camera_smoothfollow>();
  cam.target = &car;
  // 700 frames are 10 seconds of game time, in which the smoothing must bring the camera within
  // the tolerance of 0.01.
  for (int i = 0; i < 700; ++i) engine.frame(1.0 / 70);
  EXPECT_TRUE(engine::nearly_equal(cam.transform()->position(), Vec3{-10, 5, 0}, 1e-2f));
  // Looking straight at the car from 10 behind and 5 above would give about 0.89, so the limit
  // leaves room for the downward tilt.
  EXPECT_GT(engine::dot(cam.transform()->forward(), Vec3{1, 0, 0}), 0.8f);
}

TEST(Followers, DemonstrationDriverGoesRoundItsRectangle) {
  engine::Engine engine;
  auto& object = engine.active_scene().create("demo");
  auto& driver = object.add_component<Player_move>();
  driver.z_to_change_one = -1;
  driver.x_to_change_two = 5;
  driver.z_to_change_three = 5;
  driver.x_to_change_four = 1;
  driver.speed = 10;
  object.transform().set_euler_angles({0, 270, 0});  // heading 1 drives towards -x
  std::vector<int> headings;
  // Ends at the fifth turn, or after 700 frames, so that a driver that stops turning fails the
  // match instead of looping forever.
  for (int i = 0; i < 700 && headings.size() < 5; ++i) {
    // Only changes are recorded, so the starting heading 1 is not in the list and the fifth entry
    // shows the second round beginning.
    const int before = driver.headingto;
    engine.frame(1.0 / 70);
    if (driver.headingto != before) headings.push_back(driver.headingto);
  }
  EXPECT_THAT(headings, ::testing::ElementsAre(2, 3, 4, 1, 2));
}

}  // namespace

namespace {

TEST(Followers, DebugSlidersSetTheDriversSpeedsAsWholeNumbers) {
  engine::Engine engine;
  engine::ImmediateGui gui(engine);
  auto& object = engine.active_scene().create("debug");
  std::array<Player_move*, 4> drivers{};
  for (auto& d : drivers) d = &engine.active_scene().create("driver").add_component<Player_move>();
  auto& control = object.add_component<Control>();
  control.player = drivers[0];
  control.ai_one = drivers[1];
  control.ai_two = drivers[2];
  control.ai_three = drivers[3];
  engine.frame(1.0 / 70);
  ASSERT_EQ(gui.sliders().size(), 0u) << "drawn anew each frame, cleared at its end";
  // The drags come before the frame call because the sliders are drawn, and pass their values to
  // the drivers, during the frame.
  gui.drag({25, 65, 300, 30}, 7.9f);  // the second slider: the first opponent's driver
  gui.drag({25, 145, 300, 30}, 42.0f);
  engine.frame(1.0 / 70);
  EXPECT_EQ(drivers[0]->speed, 2);
  EXPECT_EQ(drivers[1]->speed, 7) << "truncated";
  EXPECT_EQ(drivers[3]->speed, 10) << "limited to the slider's range";
}

}  // namespace
