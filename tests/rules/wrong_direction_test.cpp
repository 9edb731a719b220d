// The wrong-way and checkpoint handler on the player's car: checkpoints in order, a skipped
// checkpoint, driving the wrong way, obstacles, jumps, the finish line and the tutorial's end.

#include <gtest/gtest.h>

#include "progress/keys.h"
#include "race/race_fixture.h"

namespace {

using test::RaceScene;
namespace keys = vortelo::keys;

// Where the player's car stands, on the ground plane.
engine::Vec2 ground_place(const engine::GameObject& car) {
  // Height is dropped and world z goes into the y of the Vec2, so callers compare place.y with a z
  // coordinate.
  const engine::Vec3 p = car.transform().position();
  return {p.x, p.z};
}

// The place must match within 0.01 on x and on z, and the heading within 1e-3. Height is ignored,
// so a car resting above or below the checkpoint's own origin still counts.
bool stands_on(const engine::GameObject& car, const engine::GameObject& checkpoint) {
  const engine::Vec3 at = checkpoint.transform().position();
  const engine::Vec2 place = ground_place(car);
  const bool placed = std::abs(place.x - at.x) < 0.01f && std::abs(place.y - at.z) < 0.01f;
  const bool facing = engine::nearly_equal(car.transform().forward(), checkpoint.transform().forward(), 1e-3f);
  return placed && facing;
}

// Where a car put back before the lap's first checkpoint stands: just past the lap line.
engine::Vec3 past_the_line(const engine::GameObject& line) {
  // The spot is worked out from kPastLine, the rules' own constant, along the line's forward axis,
  // so these tests follow a change of that distance.
  return line.transform().position() + line.transform().forward() * vortelo::wrongDirection::kPastLine;
}

bool stands_past_the_line(const engine::GameObject& car, const engine::GameObject& line) {
  const engine::Vec3 at = past_the_line(line);
  const engine::Vec2 place = ground_place(car);
  return std::abs(place.x - at.x) < 0.01f && std::abs(place.y - at.z) < 0.01f &&
         engine::nearly_equal(car.transform().forward(), line.transform().forward(), 1e-3f);
}

// A scene loaded and past its first frames, the cars still held by the start sequence.
struct Track : RaceScene {
  // The parameter hides the fixture's member of the same name, hence this->. The count is set
  // before load(), so that the scene is made with it.
  explicit Track(int level = 2, int laps = 3, int checkpoint_count = 12) : RaceScene(level, 0, laps) {
    this->checkpoint_count = checkpoint_count;
    load();
    frames(2);
  }
  // Takes checkpoint numbers, counted from 1 with both ends included, while the vector counts from
  // 0: pass_checkpoints(1, 3) enters indexes 0, 1 and 2. A from above to enters none.
  void pass_checkpoints(int from, int to) {
    for (int k = from; k <= to; ++k) pass(*checkpoints[static_cast<size_t>(k - 1)]);
  }
};

TEST(Checkpoints, PassedInOrderTheyTurnBackAndTheWarningStaysBlank) {
  Track track;
  track.pass_checkpoints(1, 3);
  EXPECT_EQ(track.rules().counter, 3);
  for (int k = 0; k < 12; ++k)
    EXPECT_EQ(track.checkpoints[static_cast<size_t>(k)]->tag(), k < 3 ? "back" : "forward") << k;
  EXPECT_EQ(track.rules().backk, 1) << "the checkpoint just passed counts once as passed";
  EXPECT_EQ(track.warning->text, " ");
  EXPECT_EQ(track.rules().checkpoints.size(), 12u) << "the finish line is no checkpoint";
}

TEST(Checkpoints, ASkippedCheckpointWarnsAndPutsTheCarBackOneSecondLater) {
  Track track;
  track.pass_checkpoints(1, 2);
  // The counter stands at 2, so checkpoint 3 is due next. Entering index 3, which is checkpoint 4,
  // must leave both the counter and that checkpoint's tag as they were.
  track.pass(*track.checkpoints[3]);  // "4"
  EXPECT_EQ(track.rules().counter, 2);
  EXPECT_EQ(track.checkpoints[3]->tag(), "forward");
  EXPECT_EQ(track.warning->text, "CheckPoint is Missing");
  track.seconds(0.8);  // about 0.9 s after the entry
  EXPECT_FALSE(stands_on(track.player(), *track.checkpoints[1]));
  EXPECT_EQ(track.warning->text, "CheckPoint is Missing") << "the warning stays until the respawn";
  // Together with the wait above this comes to about 1.1 s after the entry, so the two checks lie
  // on either side of the one-second delay.
  track.seconds(0.2);
  EXPECT_TRUE(stands_on(track.player(), *track.checkpoints[1])) << "back on checkpoint 2, facing its way";
  EXPECT_EQ(track.warning->text, " ");
}

TEST(Checkpoints, ThirtyEntriesIntoPassedCheckpointsAreTheWrongWay) {
  Track track;
  // Passing a checkpoint in order leaves backk at 1, not 0. The 28 entries below therefore bring
  // it to 29 without a warning, and one more sets off the wrong-way case and clears it. The index
  // entry % 3 runs 1, 2, 0, so the loop stays on the three checkpoints already passed.
  track.pass_checkpoints(1, 3);
  // Reversing: back and forth through checkpoints already passed.
  for (int entry = 1; entry <= 28; ++entry) track.pass(*track.checkpoints[static_cast<size_t>(entry % 3)]);
  EXPECT_EQ(track.rules().backk, 29);
  EXPECT_EQ(track.warning->text, " ");
  track.pass(*track.checkpoints[1]);  // the 29th entry since the last checkpoint passed in order
  EXPECT_EQ(track.warning->text, "Wrong Direction");
  EXPECT_EQ(track.rules().backk, 0);
  track.seconds(0.8);
  // The car last entered index 1, but the respawn goes to index 2, the last one passed in order.
  // The two differ on purpose, so a respawn on the last checkpoint touched would fail here.
  EXPECT_FALSE(stands_on(track.player(), *track.checkpoints[2]));
  track.seconds(0.2);
  EXPECT_TRUE(stands_on(track.player(), *track.checkpoints[2])) << "on the last checkpoint passed";
  EXPECT_TRUE(track.engine.log().contains("backkkkkkkkk : 29"));
}

TEST(Checkpoints, RespawnBeforeAnyCheckpointPutsTheCarJustPastTheLapLineAndTheButtonDoesTheSame) {
  Track track;
  // The car is moved away first, so that finding it past the line afterwards can come only from
  // the respawn.
  track.player().transform().set_position(RaceScene::parking());
  // The handler is looked up by its name as text, so the compiler won't notice if it is renamed;
  // this call would have to change with it.
  track.race->call("respawnFunc");
  EXPECT_TRUE(stands_past_the_line(track.player(), *track.finish_line));
  EXPECT_TRUE(track.engine.log().contains("check points are null"));
}

TEST(Checkpoints, ATrackWithoutCheckpointsLeavesTheCarWhereItIs) {
  Track track(2, 3, /*checkpoint_count=*/0);
  track.player().transform().set_position(RaceScene::parking());
  // With checkpoints on the track and none passed yet, the respawn uses the lap line. With none on
  // the track it must not move the car at all, so height is compared here too.
  track.rules().respawnCarPostion();
  EXPECT_TRUE(engine::nearly_equal(track.player().transform().position(), RaceScene::parking()));
}

TEST(Obstacles, EnteringAnObstacleVolumePutsTheCarBackTwoSecondsLater) {
  Track track;
  track.pass(*track.hurdle_zone);
  track.seconds(1.8);
  EXPECT_FALSE(stands_past_the_line(track.player(), *track.finish_line));
  track.seconds(0.2);
  EXPECT_TRUE(stands_past_the_line(track.player(), *track.finish_line)) << "no checkpoint passed yet";
}

TEST(Obstacles, StuckWithoutSteeringTheCarIsPutBackAfterTheFiftyFirstStep) {
  Track track;
  auto& car = track.player();
  car.get_component<kit::VehicleController>()->set_enabled(false);  // a car that just sits there
  auto* body = car.get_component<engine::Rigidbody>();
  // The start sequence still holds the car, so its body is released to let it rest on the barrier
  // by physics.
  body->set_kinematic(false);
  car.transform().set_position(RaceScene::hurdle_floor_at() + engine::Vec3{0, 1.02f, 0});  // resting on the barrier

  // Lifted off before the 51st step: the count starts again.
  track.seconds(0.5);
  // This shows that the count was really running. Without it, the zero checked after the car is
  // lifted off would prove nothing.
  EXPECT_GT(track.rules().wait, 10);
  car.transform().set_position(RaceScene::parking());
  track.frames(3);
  EXPECT_EQ(track.rules().wait, 0) << "leaving the obstacle resets the count";

  car.transform().set_position(RaceScene::hurdle_floor_at() + engine::Vec3{0, 1.02f, 0});
  // Speed picked up while the car was off the barrier is dropped, so that it starts this second
  // contact at rest.
  body->set_velocity({});
  // The count climbs once a step to 50; the 51st step schedules the respawn and starts again.
  int highest = 0;
  // Runs until the count falls below the highest value seen: 49, 50, then 0 ends it with highest
  // at 50. The equal case keeps it going through frames in which the count doesn't move, such as
  // those before contact begins.
  while (track.rules().wait >= highest) {
    highest = track.rules().wait;
    track.frames(1);
  }
  EXPECT_EQ(highest, 50);
  // The count has just started again, so this is the time of the frame that scheduled the respawn.
  // The 0.1 s delay is checked from it at 0.07 s and 0.12 s.
  const double scheduled = track.engine.time().time();
  while (track.engine.time().time() < scheduled + 0.07) track.frames(1);
  EXPECT_FALSE(stands_past_the_line(car, *track.finish_line));
  while (track.engine.time().time() < scheduled + 0.12) track.frames(1);
  const engine::Vec3 at = past_the_line(*track.finish_line);
  // The x and z offsets are added and may reach just under 0.5, far looser than
  // stands_past_the_line, because the released body can move on after it is put back.
  EXPECT_LT(std::abs(ground_place(car).x - at.x) + std::abs(ground_place(car).y - at.z), 0.5f)
      << "put back 0.1 s later, past the lap line: no checkpoint passed yet";
}

TEST(Obstacles, HeldSteeringTurnsTheCarAwayAndNeverPutsItBack) {
  Track track;
  auto& car = track.player();
  auto* body = car.get_component<engine::Rigidbody>();
  body->set_kinematic(false);
  // Without gravity and with the controller off, the car hangs still at the parking place, away
  // from the barrier, and the turning comes from the contact handler called below.
  body->set_use_gravity(false);
  car.get_component<kit::VehicleController>()->set_enabled(false);
  car.transform().set_position(RaceScene::parking());

  struct Case {
    float steering;
    engine::Vec3 torque;
    float turn_sign;
  };
  // Both cases use the same body, so the left turn starts with the spin left by the right one and
  // has to reverse it within its 80 rounds. The torques differ by side: 1050 to the right, 850 to
  // the left.
  for (const Case c : {Case{1.0f, {0, 1050, 0}, 1.0f}, Case{-1.0f, {0, -850, 0}, -1.0f}}) {
    // 80 contacts are more than the 51 after which a car without steering is put back, so a wait
    // still at 0 shows that steering keeps the count from climbing.
    for (int step = 0; step < 80; ++step) {
      track.rules().obstacle_contact(c.steering);
      track.frames(1);
    }
    EXPECT_TRUE(engine::nearly_equal(track.rules().torque, c.torque));
    // Multiplying by the sign lets one check serve both sides: a left turn has a negative y spin,
    // and times -1 it is positive.
    EXPECT_GT(body->angular_velocity().y * c.turn_sign, 0.0f) << "steering " << c.steering;
    EXPECT_EQ(track.rules().wait, 0);
  }
  // Longer than the 0.1 s respawn delay, so a respawn scheduled by the last contact would have
  // moved the car by now.
  track.seconds(0.5);
  EXPECT_TRUE(engine::nearly_equal(engine::Vec3{car.transform().position().x, 0, car.transform().position().z},
                                   engine::Vec3{RaceScene::parking().x, 0, RaceScene::parking().z}, 1e-3f))
      << "no respawn was scheduled";
  EXPECT_EQ(track.rules().forcemode, engine::ForceMode::Force) << "continuous force unless the scene sets one";
}

TEST(Jumps, AJumpTriggerShowsTheJumpCameraInSlowMotionFor1point1Seconds) {
  Track track;
  // The lookup by tag finds active objects, so here and below a null result means that the jump
  // camera is hidden.
  EXPECT_EQ(track.engine.find_with_tag("jumpcamera"), nullptr) << "hidden on the first frame";
  track.player().transform().set_position(track.jump_trigger->transform().position());
  track.frames(3);
  EXPECT_NE(track.engine.find_with_tag("jumpcamera"), nullptr);
  EXPECT_FLOAT_EQ(track.engine.time().time_scale(), 0.6f);
  EXPECT_FALSE(track.race->HUD->active_self()) << "the start sequence still hides the HUD";
  // Read after the three frames above, so the real entry lies slightly earlier. The checks at 1.0
  // s and 1.2 s leave room for that around the 1.1 s effect.
  const double entered = track.engine.time().time();
  while (track.engine.time().time() < entered + 1.0) track.frames(1);
  EXPECT_NE(track.engine.find_with_tag("jumpcamera"), nullptr);
  while (track.engine.time().time() < entered + 1.2) track.frames(1);
  EXPECT_EQ(track.engine.find_with_tag("jumpcamera"), nullptr);
  EXPECT_FLOAT_EQ(track.engine.time().time_scale(), 1.0f);
  // The HUD was off before the jump ended. The end of the jump switches it on and doesn't restore
  // the earlier state.
  EXPECT_TRUE(track.race->HUD->active_self());
  EXPECT_TRUE(track.race->newGui->active_self());
}

TEST(FinishLine, TheLineBeforeTheLastLapShowsTheFinalLapBannerAndRearmsTheCheckpoints) {
  Track track(2, /*laps=*/3);
  track.pass_checkpoints(1, 12);
  // The lap counter is set by hand, which puts the car on lap 2 of 3 without driving it. Together
  // with the twelve checkpoints passed, this makes the next crossing the one that opens the last
  // lap.
  track.race->positionObject->currentlap = 2;
  track.pass(*track.finish_line);
  EXPECT_TRUE(track.race->final_lap_bar->active_self());
  EXPECT_EQ(track.rules().counter, 0);
  for (const auto* checkpoint : track.checkpoints) EXPECT_EQ(checkpoint->tag(), "forward");
  EXPECT_TRUE(track.engine.log().contains("else if entered") == false) << "12 checkpoints: below 16";
  EXPECT_EQ(track.rules().pos, 0);
  track.seconds(1.5);
  EXPECT_FALSE(track.race->final_lap_bar->active_self());
}

TEST(FinishLine, ALapWithACheckpointMissingCountsNothingAndFewCheckpointsAreNotRearmed) {
  {
    Track track(2, 3);
    track.pass_checkpoints(1, 11);  // "12" missed
    // This is the last lap, so with twelve checkpoints passed the crossing would end the race.
    // With eleven, pos stays 0 and the counter isn't cleared.
    track.race->positionObject->currentlap = 3;
    track.pass(*track.finish_line);
    EXPECT_EQ(track.rules().pos, 0);
    EXPECT_EQ(track.rules().counter, 11);
  }
  {
    Track track(2, 3, /*checkpoint_count=*/3);
    track.pass_checkpoints(1, 3);
    track.race->positionObject->currentlap = 1;
    track.pass(*track.finish_line);
    EXPECT_EQ(track.rules().counter, 3) << "10 or fewer checkpoints stay passed";
    EXPECT_EQ(track.checkpoints[0]->tag(), "back");
  }
}

// The lap counter counted the last lap while the checkpoints missed one (the car was put
// back across the line, or went round the line's volume): the race ends then, with its
// finish banners and its result panel, instead of never.
TEST(FinishLine, ALapCounterPastTheLastLapEndsTheRaceThoughACheckpointWasMissed) {
  Track track(2, /*laps=*/3);
  auto* body = track.player().get_component<engine::Rigidbody>();
  body->set_kinematic(false);
  body->set_use_gravity(false);
  track.pass_checkpoints(1, 5);
  // Lap 4 of 3 with five checkpoints passed. The car is never sent through the finish line here:
  // the frames alone must notice the counter and end the race.
  track.race->positionObject->currentlap = 4;
  track.frames(2);
  EXPECT_EQ(track.rules().pos, 1);
  EXPECT_TRUE(track.rules().lap_scriptObject->hasfinished);
  EXPECT_FALSE(track.race->newGui->active_self());
  EXPECT_TRUE(track.race->finished->active_self());
  track.seconds(4.1);
  EXPECT_TRUE(track.race->completePanel1->active_self());
}

TEST(FinishLine, TheLastLapsLineEndsTheRaceAndSchedulesTheFinishInTimeOrder) {
  Track track(2, /*laps=*/3);
  auto& car = track.player();
  auto* body = car.get_component<engine::Rigidbody>();
  // A body still held by the start sequence is kinematic already, and the check at 1.25 s, that
  // the car hasn't been stopped yet, would fail.
  body->set_kinematic(false);  // released, as after the countdown
  body->set_use_gravity(false);
  track.pass_checkpoints(1, 12);
  track.race->positionObject->currentlap = 3;
  // The car is placed by hand instead of with pass(), which runs on for about 0.1 s after the
  // entry. The loop below stops in the frame that sets pos, which gives a start time exact enough
  // for margins of 0.05 s.
  car.transform().set_position(track.finish_line->transform().position());
  track.frames(1);
  while (track.rules().pos == 0) track.frames(1);
  const double line = track.engine.time().time();

  EXPECT_EQ(track.rules().pos, 1) << "ahead of all three opponents";
  EXPECT_EQ(track.lap_label->text, "Finished");
  EXPECT_TRUE(track.rules().lap_scriptObject->hasfinished) << "the lap counter keeps Finished from the line on";
  EXPECT_FALSE(track.race->HUD->active_self());
  EXPECT_FALSE(track.race->newGui->active_self());
  EXPECT_TRUE(track.race->finishingCam1->active_self());
  EXPECT_TRUE(track.race->NextBtn->get_component<engine::Button>()->interactable);
  EXPECT_TRUE(track.race->levelCompleteParticles->active_self());
  EXPECT_TRUE(track.race->finished->active_self());
  EXPECT_FALSE(track.race->finishedfail->active_self());

  // Takes a time since the line, not a duration: at(1.35) after at(1.25) runs about 0.1 s. Calls
  // must go in rising order, as a time already past runs no frame.
  const auto at = [&](double t) {
    while (track.engine.time().time() < line + t) track.frames(1);
  };
  at(1.25);
  EXPECT_FALSE(body->is_kinematic());
  at(1.35);
  EXPECT_TRUE(body->is_kinematic()) << "the car stands still from 1.3 s";
  at(2.95);
  EXPECT_TRUE(track.race->finishingCam1->active_self());
  at(3.05);
  EXPECT_FALSE(track.race->finishingCam1->active_self()) << "the spectator camera from 3 s";
  EXPECT_EQ(track.chase->target.get(), track.opponents[0]);
  at(3.95);
  EXPECT_FALSE(track.race->completePanel1->active_self());
  at(4.05);
  EXPECT_TRUE(track.race->completePanel1->active_self()) << "the result panel from 4 s";
  EXPECT_FALSE(track.race->finished->active_self());
}

TEST(FinishLine, FinishingFourthShowsTheFailBannerAndDisablesNext) {
  Track track(2, 3);
  // Lap 4 puts the three opponents ahead of the player on lap 3, so the player's place is 3 + 1 =
  // 4.
  for (auto* opponent : track.opponents) opponent->get_component<vortelo::Computer_Car_Script>()->currentlap = 4;
  track.pass_checkpoints(1, 12);
  track.race->positionObject->currentlap = 3;
  track.pass(*track.finish_line);
  EXPECT_EQ(track.rules().pos, 4);
  EXPECT_FALSE(track.race->NextBtn->get_component<engine::Button>()->interactable);
  EXPECT_FALSE(track.race->finished->active_self());
  EXPECT_TRUE(track.race->finishedfail->active_self());
  EXPECT_FALSE(track.race->levelCompleteParticles->active_self());
}

TEST(Tutorial, TheFinishCompletesTheTutorialAndAdvancesTheLevelOnlyTheFirstTime) {
  // None of the eleven checkpoints is passed before the line: unlike a race, the tutorial
  // completes without them.
  Track track(/*level=*/1, /*laps=*/1, /*checkpoint_count=*/11);
  auto& prefs = track.engine.prefs();
  track.pass(*track.finish_line);
  EXPECT_EQ(vortelo::LevelSelection::instance->currentLevel, 2);
  EXPECT_EQ(prefs.get_int(keys::currentLevelis), 2);
  EXPECT_EQ(prefs.get_int(keys::S_level(1)), 3);
  EXPECT_TRUE(track.race->tutorialCompletePanel->active_self());
  EXPECT_TRUE(track.race->levelCompleteParticles->active_self());
  EXPECT_FALSE(track.race->HUD->active_self());
  EXPECT_EQ(track.rules().pos, 0) << "the tutorial has no finishing position";
  EXPECT_TRUE(track.engine.log().contains("tutoriallllaaa"));
  track.seconds(0.1);
  EXPECT_TRUE(track.player().get_component<kit::WaypointMover>()->enabled()) << "the car drives itself 0.1 s later";

  track.pass(*track.finish_line);  // round again
  // The level went from 1 to 2 on the first crossing; if the second one counted too, it would be 3
  // here.
  EXPECT_EQ(vortelo::LevelSelection::instance->currentLevel, 2) << "only the first completion moves on";
  EXPECT_EQ(prefs.get_int(keys::currentLevelis), 2);
}

TEST(CarReset, ResetPutsTheCarOnItsMarkersResetPlaceFacingLikeTheMarker) {
  Track track;
  auto& s = track.engine.active_scene();
  // The reset point is found by the marker's number as text, so the name must match the positionn
  // set below. The checkpoints are numbered 1 to 12, which keeps 30 free.
  auto& point = s.create("30");  // the reset point of marker 30 (no checkpoint has that name)
  for (int k = 0; k < 4; ++k)
    point.create_child("place" + std::to_string(k)).transform().set_position({5.0f * k, 1, 3});
  auto& marker = s.create("PositionSensor");
  marker.transform().set_euler_angles({0, 45, 0});
  track.race->positionObject->positionn = 30;
  track.race->positionObject->closest = &marker;
  track.rules().call("resetCarPostion");
  EXPECT_EQ(track.rules().a, "30");
  // The children stand at x = 0, 5, 10 and 15, so 15 means that the car was put on place3, the
  // last of the four.
  EXPECT_TRUE(engine::nearly_equal(track.player().transform().position(), engine::Vec3{15, 1, 3}));
  // The places were given no rotation, so a heading of 45 can come only from the marker in
  // closest.
  EXPECT_NEAR(track.player().transform().euler_angles().y, 45.0f, 1e-3f);
}

TEST(SceneBindings, NitroFlameAndTheControlsOfTheFirstCar) {
  Track track;
  EXPECT_FALSE(track.nos_flame->active_self()) << "hidden on the first frame";
  track.rules().call("fx_nos_on");
  EXPECT_TRUE(track.nos_flame->active_self());
  track.rules().call("fx_nos_off");
  EXPECT_FALSE(track.nos_flame->active_self());

  // The start sequence leaves the HUD off, so it is switched on first; otherwise the last check
  // would pass without the handler doing anything.
  track.race->HUD->set_active(true);
  // The other car is tried first, while the HUD is still on. In the reverse order the HUD would
  // already be off and this case would show nothing.
  vortelo::MenuManager::instance->car_counter = 2;
  track.rules().call("car1controlOff");
  EXPECT_TRUE(track.race->HUD->active_self()) << "only car 0 loses its controls";
  vortelo::MenuManager::instance->car_counter = 0;
  track.rules().call("car1controlOff");
  EXPECT_FALSE(track.race->HUD->active_self());
}

}  // namespace
