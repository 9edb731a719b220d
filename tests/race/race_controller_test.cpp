// The race scene controller and the start sequence on a small race scene.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/random.h"
#include "progress/keys.h"
#include "race_fixture.h"
#include "rules/game_play_controller.h"

namespace {

using test::RaceScene;
using vortelo::keys::color_selected;

// Serves as "is it showing": the tests rely on the lookup by tag passing over hidden objects.
bool shown_tagged(engine::Engine& e, const char* tag) { return e.find_with_tag(tag) != nullptr; }

TEST(RaceSetup, ShowsTheChosenLevelAndPutsTheChosenCarOnItsStart) {
  struct Case {
    int level, car;
    bool tutorial;
  };
  // Level numbers start at 1 and car numbers at 0, so level 7 is Levels[6] while car 2 is
  // child(2). Levels 1 and 21 are the two ends of the range, and of these cases only level 1 sets
  // the tutorial flag.
  for (const Case c : {Case{7, 2, false}, Case{1, 0, true}, Case{21, 7, false}}) {
    RaceScene scene(c.level, c.car);
    scene.load();
    for (int l = 1; l <= 21; ++l) {
      EXPECT_EQ(scene.race->Levels[static_cast<size_t>(l - 1)]->active_self(), l == c.level) << "level " << l;
    }
    EXPECT_EQ(scene.race->tutorial, c.tutorial);
    auto& car = *scene.cars->child(static_cast<size_t>(c.car));
    EXPECT_TRUE(engine::nearly_equal(car.transform().position(), RaceScene::start_of(c.level)));
    EXPECT_NEAR(car.transform().euler_angles().y, 90.0f, 1e-3f);
    // The position component has to be the one on the chosen car, not that of another car under
    // the same parent.
    EXPECT_EQ(scene.race->positionObject.get(), car.get_component<vortelo::player_pos_gui>());
  }
}

TEST(RaceSetup, ALevelOutOfRangeShowsNoLevelAndLeavesTheCar) {
  // Level 0 would be index -1 in `Levels`. The expected result is that every level root stays
  // hidden and the car is not moved from the origin.
  RaceScene scene(0, 1);
  scene.load();
  for (const auto& root : scene.race->Levels) EXPECT_FALSE(root->active_self());
  EXPECT_TRUE(engine::nearly_equal(scene.cars->child(1)->transform().position(), engine::Vec3{}));
}

TEST(RaceSetup, PaintsTheCarFromTheSavedChoice) {
  struct Case {
    int choice;
    engine::Color expected;
  };
  // Choices 3 and 4 have colours of their own, while 0 and 7 are expected to end up white.
  for (const Case c : {Case{3, engine::Color::blue()}, Case{4, engine::Color::yellow()},
                       Case{0, engine::Color::white()}, Case{7, engine::Color::white()}}) {
    RaceScene scene(2, 5);
    // The colour is saved per car, so the key must carry the number of the car raced here, and it
    // has to be written before the load that paints the car.
    scene.engine.prefs().set_int(color_selected(5), c.choice);
    scene.load();
    const auto* body = scene.cars->child(5)->child(0)->get_component<engine::Renderer>();
    EXPECT_EQ(body->color, c.expected) << "choice " << c.choice;
  }
}

TEST(RaceSetup, FirstFrameTunesTheCarAndSetsTheSound) {
  RaceScene scene(3, 4);
  auto& prefs = scene.engine.prefs();
  // The three tuning values differ from each other, so a mix-up between them would show. All three
  // are exact in binary, which makes plain equality good enough below.
  prefs.set_float(vortelo::keys::velocityIs(4), 41.5f);
  prefs.set_float(vortelo::keys::accelerationIs(4), 9.25f);
  prefs.set_float(vortelo::keys::steeringSpeedIs(4), 2.5f);
  // Set to 1 beforehand to see that the start of the race clears it.
  prefs.set_int(vortelo::keys::IsUpgradePanel, 1);
  scene.load();
  scene.frames(1);
  const auto& car = *scene.cars->child(4);
  const auto* vehicle = car.get_component<kit::VehicleController>();
  EXPECT_EQ(vehicle->maximum_velocity, 41.5f);
  EXPECT_EQ(vehicle->acceleration, 9.25f);
  EXPECT_EQ(vehicle->steering_speed, 2.5f);
  EXPECT_EQ(car.get_component<engine::Rigidbody>()->angular_drag(), 100.0f);
  EXPECT_EQ(car.get_component<engine::Rigidbody>()->drag(), 0.0f);
  EXPECT_EQ(prefs.get_int(vortelo::keys::IsUpgradePanel), 0);
  EXPECT_EQ(scene.engine.time().target_frame_rate(), 70);
  EXPECT_EQ(scene.engine.time().vsync_count(), 0);
  // The controller numbers opponents from 1 and the fixture's arrays from 0, so `ai2` belongs to
  // movers[1].
  EXPECT_EQ(scene.race->ai2.get(), scene.movers[1]);
  EXPECT_EQ(scene.race->lap_scriptObject.get(), scene.counter);
}

TEST(RaceLoop, TimeScaleFollowsPauseAndJumpCamera) {
  RaceScene scene(2, 0);
  scene.load();
  scene.frames(2);
  EXPECT_EQ(scene.engine.time().time_scale(), 1.0f);
  // The controller sets the time scale again on each frame while paused, so the value written here
  // lasts only until the next frame, when kPausedTimeScale replaces it.
  scene.engine.time().set_time_scale(1e-6f);  // the pause button's own write
  scene.race->isPause = true;
  scene.frames(1);
  EXPECT_EQ(scene.engine.time().time_scale(), vortelo::gameplayManager::kPausedTimeScale);
  scene.race->isPause = false;
  scene.engine.active_scene().root(0)->set_active(true);
  // Goes through the scene's roots because the camera is still hidden, and find_with_tag serves in
  // these tests to find only what is showing.
  for (size_t i = 0; i < scene.engine.active_scene().root_count(); ++i) {
    auto* o = scene.engine.active_scene().root(i);
    if (o->tag() == "jumpcamera") o->set_active(true);
  }
  scene.frames(1);
  EXPECT_EQ(scene.engine.time().time_scale(), vortelo::gameplayManager::kJumpTimeScale)
      << "the jump's slow motion lasts while its camera shows";
}

TEST(RaceLoop, CameraButtonCyclesThreeSettings) {
  RaceScene scene(2, 0);
  scene.load();
  std::vector<std::pair<float, float>> seen;
  // The fourth press must give the first pair again, which is what shows that the cycle has
  // exactly three settings.
  for (int i = 0; i < 4; ++i) {
    scene.race->call("camChanger");
    seen.emplace_back(scene.chase->distance, scene.chase->height);
    EXPECT_EQ(scene.chase->mode, kit::ChaseMode::Fixed);
  }
  EXPECT_THAT(seen, ::testing::ElementsAre(std::pair{19.f, 14.f}, std::pair{17.f, 9.f}, std::pair{25.f, 20.f},
                                           std::pair{19.f, 14.f}));
}

TEST(RaceLoop, AnOpponentStops1point6SecondsAfterItsLastLap) {
  RaceScene scene(2, 0, /*laps=*/2);
  scene.load();
  scene.frames(2);
  // The movers are paused until the start sequence is over, so the intro is skipped and the cars
  // are started before anything about stopping can be checked.
  scene.intro->skip();
  scene.intro->cars_start();
  scene.seconds(0.5);
  auto* tracker = scene.opponents[1]->get_component<vortelo::Computer_Car_Script>();
  // A car is through once its lap number exceeds the lap count: with 2 laps that is lap 3. Writing
  // the number directly spares driving the laps.
  tracker->currentlap = 3;
  scene.frames(1);
  EXPECT_TRUE(scene.race->Isai2Stop);
  EXPECT_FALSE(scene.race->Isai1Stop);
  // Together the two waits enclose the 1.6 s delay: after 1.5 s the opponent must still be moving,
  // after 1.7 s it must be braking or standing.
  scene.seconds(1.5);
  EXPECT_FALSE(scene.movers[1]->stopped()) << "not at once";
  scene.seconds(0.2);
  // A speed below 20 is accepted as well, since the car may still be slowing down at this moment.
  EXPECT_TRUE(scene.movers[1]->stopped() || scene.movers[1]->current_speed() < 20.0f);
  EXPECT_FALSE(scene.movers[0]->stopped());
}

TEST(RaceLoop, AfterThePlayersFinishTheCameraFollowsTheOpponentsStillRacing) {
  RaceScene scene(2, 0, /*laps=*/1);
  scene.load();
  scene.frames(2);
  // With one lap, lap 2 means finished. Opponent 1 is through before the player, so the camera has
  // to pass over it and pick opponents[1].
  scene.opponents[0]->get_component<vortelo::Computer_Car_Script>()->currentlap = 2;  // opponent 1 is through
  scene.race->positionObject->currentlap = 2;  // the player is through: the label turns "Finished"
  // Leaves a few frames for the label to change and for the camera to react to it.
  scene.frames(3);
  EXPECT_EQ(scene.chase->target.get(), scene.opponents[1]);
  scene.opponents[1]->get_component<vortelo::Computer_Car_Script>()->currentlap = 2;
  scene.frames(1);
  EXPECT_EQ(scene.chase->target.get(), scene.opponents[2]);
  // No opponent is left to follow now, so the view changes to a fixed intro camera instead of
  // another target.
  scene.opponents[2]->get_component<vortelo::Computer_Car_Script>()->currentlap = 2;
  scene.frames(1);
  EXPECT_TRUE(scene.intro->l_cam3->active_self()) << "all through: the third intro camera shows the field";
}

TEST(RaceLoop, TheTutorialCameraKeepsFollowingThePlayer) {
  RaceScene scene(1, 0, /*laps=*/1);
  scene.load();
  scene.frames(2);
  scene.race->positionObject->currentlap = 2;
  scene.frames(3);
  EXPECT_EQ(scene.hud_lap->text, "Finished");
  EXPECT_EQ(scene.chase->target.get(), scene.cars->child(0));
  EXPECT_FALSE(scene.race->isComplete) << "the tutorial never ends through the race end";
}

TEST(RaceLoop, TheRaceEndRunsOnceWhenFinishedShows) {
  RaceScene scene(2, 0);
  scene.load();
  scene.frames(2);
  EXPECT_FALSE(scene.race->isComplete);
  // Lap 4 lies beyond the fixture's default lap count. The end is noticed through the "Finished"
  // label, which is why several frames run before the check.
  scene.race->positionObject->currentlap = 4;
  scene.frames(6);
  EXPECT_TRUE(scene.race->isComplete);
}

TEST(RaceLoop, BodyTiltBlendsByGameTimeSinceStart) {
  RaceScene scene(2, 0);
  scene.load();
  scene.seconds(7.0);
  auto* body = scene.cars->child(0)->child(0);
  // With the steering buttons released the body blends back towards `from`.
  EXPECT_TRUE(engine::nearly_equal(body->transform().rotation() * engine::Vec3::up(), engine::Vec3::up(), 1e-4f));
}

TEST(RaceLoop, BodyTiltFollowsTheSteeringButtonsWithAGameTimeBlend) {
  RaceScene scene(2, 0);
  scene.load();
  auto& controls = scene.engine.active_scene().create("controls").add_component<vortelo::GamePlayController>();
  scene.frames(1);
  auto* body = scene.cars->child(0)->child(0);
  // The angle of the complete right lean, measured from no rotation. The checks below expect the
  // body at a fraction of it.
  const float full = engine::angle(engine::Quat::identity(), scene.engine.find_with_tag("toR")->transform().rotation());
  // The blend parameter is the game time since the start times 0.07: about 0.49 at 7 s.
  while (scene.engine.time().time() < 7.0) scene.frames(1);
  controls.steeringrightdown();
  scene.frames(1);
  const double t = scene.engine.time().time() * 0.07;
  // At 7 s the parameter is 7 * 0.07 = 0.49, so the body should have covered about 49 percent of
  // the full lean.
  EXPECT_NEAR(engine::angle(engine::Quat::identity(), body->transform().rotation()), t * full, 0.05f);
  EXPECT_NEAR(t, 0.49, 0.01);
  controls.mobileSteering = 0.5f;  // not a button state: the tilt stays as it was
  // The rotation is stored before the frame, so the next check compares the body with itself and
  // not with a computed angle.
  const auto kept = body->transform().rotation();
  scene.frames(1);
  EXPECT_NEAR(engine::angle(kept, body->transform().rotation()), 0.0f, 1e-4f);
  // The parameter reaches 1 at 1 / 0.07, about 14.29 s. At 14.3 s it is 1.001, so a single frame
  // is enough to take the body all the way to the left target.
  controls.steeringrightup();
  while (scene.engine.time().time() < 14.3) scene.frames(1);
  controls.steeringleftdown();
  scene.frames(1);
  EXPECT_NEAR(engine::angle(body->transform().rotation(), scene.engine.find_with_tag("toL")->transform().rotation()),
              0.0f, 0.05f)
      << "from 14.3 s on the full lean comes in the same frame";
}

TEST(StartSequence, IntroCamerasTakeOneSecondEachThenTheCountdown) {
  RaceScene scene(16, 0);  // level root 15
  scene.load();
  scene.frames(1);
  EXPECT_EQ(scene.intro->nameOfLevel->text, "M40公路");
  EXPECT_TRUE(shown_tagged(scene.engine, "lerpCam"));
  EXPECT_FALSE(shown_tagged(scene.engine, "lerpCam1"));
  EXPECT_TRUE(scene.intro->levelname->active_self());
  EXPECT_FALSE(scene.race->HUD->active_self());
  // Until the start the player's car is held by a kinematic body and the opponents by paused
  // movers. Both holds are released by cars_start.
  EXPECT_TRUE(scene.cars->child(0)->get_component<engine::Rigidbody>()->is_kinematic());
  EXPECT_TRUE(scene.movers[0]->paused());
  // The chase camera stays further back during the intro, at 34, and comes in to 25 when the cars
  // start.
  EXPECT_EQ(scene.chase->distance, 34.0f);

  // Checked in the middle of each second: cameras 2 and 3 carry the tags "lerpCam1" and "lerpCam2".
  scene.seconds(1.5);
  // This is about 1.5 s into the sequence. The next checks follow at about 2.5 and 3.5 s, each
  // half a second away from a switch, so being a frame early or late does not matter.
  EXPECT_FALSE(shown_tagged(scene.engine, "lerpCam"));
  EXPECT_TRUE(shown_tagged(scene.engine, "lerpCam1"));
  scene.seconds(1.0);
  EXPECT_FALSE(shown_tagged(scene.engine, "lerpCam1"));
  EXPECT_TRUE(shown_tagged(scene.engine, "lerpCam2"));
  EXPECT_FALSE(scene.intro->counteDownSprite->active_self());
  scene.seconds(1.0);
  EXPECT_FALSE(shown_tagged(scene.engine, "lerpCam2"));
  EXPECT_FALSE(scene.intro->levelname->active_self());
  EXPECT_TRUE(scene.intro->counteDownSprite->active_self());
  EXPECT_TRUE(scene.intro->Managers->active_self());

  scene.intro->call("cars_start");  // the countdown animation's end
  EXPECT_TRUE(scene.race->HUD->active_self());
  EXPECT_FALSE(scene.intro->counteDownSprite->active_self());
  EXPECT_FALSE(scene.cars->child(0)->get_component<engine::Rigidbody>()->is_kinematic());
  EXPECT_TRUE(scene.opponents[0]->get_component<engine::Rigidbody>()->is_kinematic()) << "the movers drive them";
  EXPECT_FALSE(scene.movers[0]->paused());
  EXPECT_TRUE(scene.gas->pressed());
  EXPECT_EQ(scene.chase->distance, 25.0f);
}

TEST(StartSequence, SkipDuringTheSecondCameraStartsTheCountdownAtOnce) {
  RaceScene scene(2, 0);
  scene.load();
  scene.seconds(1.5);
  ASSERT_TRUE(shown_tagged(scene.engine, "lerpCam1"));
  scene.intro->call("skip");
  // Skipping must hide whichever camera is showing, not just the first, and go straight to the
  // countdown.
  for (const char* tag : {"lerpCam", "lerpCam1", "lerpCam2"}) EXPECT_FALSE(shown_tagged(scene.engine, tag)) << tag;
  EXPECT_TRUE(scene.intro->counteDownSprite->active_self());
  scene.seconds(3.0);
  EXPECT_FALSE(shown_tagged(scene.engine, "lerpCam2")) << "the remaining steps never run";
}

TEST(StartSequence, TheTutorialLeavesTheOpponentsAndTheGasAlone) {
  RaceScene scene(1, 0);
  scene.load();
  scene.frames(1);
  EXPECT_FALSE(scene.movers[0]->paused());
  scene.intro->skip();
  // The start is called by hand here, in the order the sequence has: first the cameras end, then
  // the cars go. In the tutorial the player's car is released as usual, but the gas is not pressed
  // for the player.
  scene.intro->cars_start();
  EXPECT_FALSE(scene.gas->pressed());
  EXPECT_FALSE(scene.cars->child(0)->get_component<engine::Rigidbody>()->is_kinematic());
}

}  // namespace
