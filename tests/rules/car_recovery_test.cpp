// A car that leaves the track can always be brought back: the respawn puts it down at rest,
// facing along the road, on the last checkpoint passed (or just past the lap line before the
// lap's first checkpoint); a car below the ground, outside it or lying on its roof or side is
// put back by itself a moment later; and invisible walls along the ground's edges stop a car
// that drives straight on at a bend. In the real race scene of level 2.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics_body.h"
#include "engine/physics_collider.h"
#include "engine/widgets.h"
#include "race/lap_script.h"
#include "race/lerp_camera.h"
#include "rules/wrong_direction.h"
#include "support/race_game.h"

namespace {

using engine::Vec3;

struct Level2 : test::RaceGame {
  Level2() : RaceGame(2) {
    frames(2);
    vortelo::lerpCamera::instance->skip();
    seconds(4);  // the countdown is over: the car is the player's
  }
  vortelo::wrongDirection& rules() const { return *vortelo::wrongDirection::instance; }
  engine::Rigidbody& body() const { return *player().get_component<engine::Rigidbody>(); }
  const engine::GameObject& checkpoint(int k) const { return *rules().checkpoints[static_cast<size_t>(k - 1)]; }
  const engine::GameObject& lap_line() const { return *engine.find("indicator"); }
  // As if the car had passed the lap's first n checkpoints in order.
  void passed(int n) const {
    rules().counter = n;
    for (int k = 0; k < n; ++k) rules().checkpoints[static_cast<size_t>(k)]->set_tag("back");
  }
};

float ground_distance(const engine::GameObject& car, Vec3 at) {
  const Vec3 p = car.transform().position();
  return std::hypot(p.x - at.x, p.z - at.z);
}

bool faces(const engine::GameObject& car, const engine::GameObject& mark) {
  return engine::dot(car.transform().forward(), mark.transform().forward()) > 0.999f;
}

TEST(CarRecovery, TheRespawnPutsTheCarDownAtRestFacingTheRoad) {
  Level2 race;
  race.passed(3);
  race.player().transform().set_position(race.checkpoint(3).transform().position() + Vec3{40, -20, 0});
  race.body().set_velocity({25, -30, 5});
  race.body().set_angular_velocity({3, 1, 2});
  race.rules().respawnCarPostion();
  EXPECT_LT(ground_distance(race.player(), race.checkpoint(3).transform().position()), 0.01f);
  EXPECT_TRUE(faces(race.player(), race.checkpoint(3)));
  EXPECT_TRUE(engine::nearly_equal(race.body().velocity(), Vec3{}, 1e-6f));
  EXPECT_TRUE(engine::nearly_equal(race.body().angular_velocity(), Vec3{}, 1e-6f));
  // The race holds the gas down: from rest the car drives on along the road.
  race.seconds(2);
  const Vec3 p = race.player().transform().position();
  EXPECT_NEAR(p.y, 0.12f, 0.1f) << "on the road";
  EXPECT_GT(engine::dot(p - race.checkpoint(3).transform().position(), race.checkpoint(3).transform().forward()), 3.0f)
      << "driving on in the checkpoint's direction";
  EXPECT_EQ(race.rules().autoResets, 0);
  EXPECT_GT(race.player().transform().up().y, 0.95f);
}

TEST(CarRecovery, BeforeTheLapsFirstCheckpointTheCarGoesBackJustPastTheLapLine) {
  Level2 race;
  ASSERT_EQ(race.rules().counter, 0);
  race.player().transform().set_position(race.checkpoint(1).transform().position() + Vec3{0, 0, 30});
  race.rules().respawnCarPostion();
  const Vec3 line = race.lap_line().transform().position();
  const float from_line = ground_distance(race.player(), line);
  EXPECT_NEAR(from_line, vortelo::wrongDirection::kPastLine, 0.01f) << "on the line, not 50 m ahead at checkpoint 1";
  EXPECT_GT(engine::dot(race.player().transform().position() - line, race.lap_line().transform().forward()), 0.0f)
      << "past the line, in the driving direction";
  EXPECT_TRUE(faces(race.player(), race.lap_line()));
  race.seconds(1);
  EXPECT_EQ(race.rules().counter, 0);
  EXPECT_EQ(race.engine.find("LapSystem")->get_component<vortelo::lap_script>()->hasfinished, false);
}

TEST(CarRecovery, ACarBelowOutsideOrUpsideDownIsPutBackByItselfAMomentLater) {
  struct Case {
    const char* what;
    Vec3 offset;  // from checkpoint 2
    Vec3 euler;   // the car's turn, degrees
  };
  const Case cases[] = {
      {"below the ground", {0, -12, 0}, {0, 0, 0}},
      {"outside the ground", {600, 2, 0}, {0, 0, 0}},
      {"on its roof", {0, 1, 12}, {0, 0, 180}},
      {"on its side", {0, 1, 12}, {0, 0, 90}},
  };
  for (const Case& c : cases) {
    Level2 race;
    race.passed(2);
    race.player().transform().set_position(race.checkpoint(2).transform().position() + c.offset);
    race.player().transform().set_euler_angles(c.euler);
    race.seconds(0.8);
    EXPECT_GT(ground_distance(race.player(), race.checkpoint(2).transform().position()), 0.5f) << c.what;
    EXPECT_EQ(race.rules().autoResets, 0) << c.what << ": not before a moment has passed";
    race.seconds(0.5);
    EXPECT_EQ(race.rules().autoResets, 1) << c.what;
    EXPECT_LT(ground_distance(race.player(), race.checkpoint(2).transform().position()), 0.5f) << c.what;
    EXPECT_GT(race.player().transform().up().y, 0.99f) << c.what;
    race.seconds(2);
    EXPECT_EQ(race.rules().autoResets, 1) << c.what << ": back on the road, it stays there";
  }
}

TEST(CarRecovery, WallsAlongTheGroundsEdgesStopACarThatDrivesStraightOn) {
  Level2 race;
  const engine::GameObject* ground = race.engine.find("Ground");
  ASSERT_NE(ground, nullptr);
  const auto* floor = ground->get_component<engine::BoxCollider>();
  const Vec3 centre = ground->transform().position();
  const float edge = centre.x + floor->size().x * 0.5f;
  // Towards the ground's far edge in x, fast.
  race.player().transform().set_position({edge - 40, 1, centre.z});
  race.player().transform().set_euler_angles({0, 90, 0});
  race.body().set_velocity({45, 0, 0});
  race.seconds(3);
  const Vec3 p = race.player().transform().position();
  EXPECT_LT(p.x, edge) << "the wall stopped the car";
  EXPECT_GT(p.y, -1.0f) << "the car is on the ground";
  EXPECT_EQ(race.rules().autoResets, 0);
}

// Turned round on the road, the car drives itself the wrong way (the race holds the gas down):
// "Wrong Direction" shows within two seconds, and a second later the car is put back facing
// the road; driving the right way never shows it.
TEST(CarRecovery, DrivingTheWrongWayShowsWrongDirectionWithinTwoSeconds) {
  Level2 race;
  race.passed(3);
  const engine::GameObject& mark = race.checkpoint(3);
  race.player().transform().set_position(mark.transform().position());
  race.player().transform().set_rotation(mark.transform().rotation() * engine::Quat::euler(0, 180, 0));
  race.body().set_velocity({});
  const auto* warning = race.engine.find("wrongDirectionText")->get_component<engine::Text>();
  double shown_at = -1;
  const double from = race.now();
  while (race.now() < from + 3.5) {
    race.frames(1);
    if (shown_at < 0 && warning->text == "Wrong Direction") shown_at = race.now() - from;
    if (shown_at >= 0 && warning->text == " ") break;  // put back
  }
  ASSERT_GE(shown_at, 0.0) << "the warning never showed";
  EXPECT_LT(shown_at, 2.5) << "within about two seconds of driving the wrong way";
  EXPECT_LT(ground_distance(race.player(), mark.transform().position()), 0.5f) << "back on the last checkpoint";
  EXPECT_TRUE(faces(race.player(), mark));
  race.seconds(3);
  EXPECT_EQ(warning->text, " ") << "driving on the right way shows nothing";
}

}  // namespace
