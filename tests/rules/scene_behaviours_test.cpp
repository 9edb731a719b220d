// The race scene's behaviours: the countdown's hook that starts the cars with one engine
// loop, the sky of each level group, the player's name label, and wheels that rest in a pause.

#include <gtest/gtest.h>

#include <utility>

#include "aids_race.h"
#include "engine/physics_body.h"
#include "engine/render_settings.h"
#include "progress/keys.h"
#include "race/lerp_camera.h"
#include "rules/player_nmaespaceholder.h"
#include "rules/scene_behaviours.h"

namespace {

using test::AidsRace;

// Engine loops alive in the scene (the sound manager names each loop's object after its clip).
int engine_loops(const AidsRace& r) {
  int count = 0;
  // A stopped loop's object can still be found by name while its destruction is pending, so it is
  // left out of the count.
  for (const engine::GameObject* o : r.engine.find_all_named("Loop engine_loop")) count += o->destroy_pending() ? 0 : 1;
  return count;
}

TEST(StartSequence, TheCountdownsEndStartsTheCarsThroughItsHookAndASecondSkipKeepsOneEngineLoop) {
  AidsRace r(2);
  r.frames(1);
  auto& start = *vortelo::lerpCamera::instance;
  // The countdown's end reaches the cars through this component on the countdown sprite, so its
  // presence is checked before the sequence is run.
  ASSERT_NE(start.counteDownSprite->get_component<vortelo::anim_event_function>(), nullptr);
  start.skip();
  r.frames(10);
  EXPECT_EQ(engine_loops(r), 1);
  EXPECT_EQ(r.car()._engineSound->clip(), "engine_loop");
  start.skip();  // after the countdown has started: it starts over
  r.frames(1);
  EXPECT_EQ(engine_loops(r), 1) << "the earlier loop stops when the new one starts";
  EXPECT_TRUE(r.car()._engineSound->is_playing());

  // The second skip began a new countdown, so the body must be kinematic again even though the
  // engine loop is already playing.
  EXPECT_TRUE(r.player().get_component<engine::Rigidbody>()->is_kinematic()) << "held during the countdown";
  // Long enough for the restarted countdown to run out and release the cars.
  r.seconds(3.0);
  EXPECT_TRUE(r.race().HUD->active_self()) << "the countdown's end released the cars";
  EXPECT_FALSE(r.player().get_component<engine::Rigidbody>()->is_kinematic());
  r.seconds(1.0);
  EXPECT_GT(r.car()._engineSound->pitch(), 0.0f) << "the engine sound follows the car's speed";
}

TEST(SkyboxManager, TheSkyFollowsTheLevelGroup) {
  struct Case {
    int root;  // level root index
    int sky;   // entry of skyboxes
  };
  // Both ends of each range are tried: roots 0 to 5 use sky 1, 6 to 10 sky 2, 11 to 15 sky 3 and
  // 16 to 20 sky 4, and -1 stands for no sky. These ranges differ from those of
  // level_group_of_root, where root 4 already starts a new group.
  for (const Case c : {Case{-1, -1}, Case{0, 1}, Case{5, 1}, Case{6, 2}, Case{10, 2}, Case{11, 3}, Case{15, 3},
                       Case{16, 4}, Case{20, 4}, Case{21, -1}}) {
    EXPECT_EQ(vortelo::skyboxManager::sky_for_root(c.root), c.sky) << "root " << c.root;
  }
  // Level 7 is root 6; level 1, the tutorial, root 0.
  for (const auto& [level, sky] : {std::pair{7, 2}, std::pair{1, 1}}) {
    AidsRace r(level);
    r.frames(1);
    const auto& skies = r.engine.find_object_of_type<vortelo::skyboxManager>()->skyboxes;
    // The scene's render settings must hold the very entry that the index picks, which ties the
    // lookup above to what a loaded level shows.
    EXPECT_EQ(engine::render_settings(r.engine.active_scene()).skybox, skies[static_cast<size_t>(sky)])
        << "level " << level;
  }
}

TEST(PlayerNameLabel, ShowsTheSavedNameAndMovesOnlyEvery17thFrame) {
  AidsRace r(2);
  // The name is saved before the first frame runs, so it is there when the label is filled.
  r.engine.prefs().set_string(vortelo::keys::username, "Ada");
  r.until_racing();
  auto& holder = *vortelo::playerNmaespaceholder::instance;
  ASSERT_TRUE(holder.nameLabel->active_self()) << "shown from the countdown on";
  EXPECT_EQ(holder.nameLabel->get_component<engine::Text>()->text, "Ada");
  auto place = [&] { return holder.nameLabel->get_component<engine::RectTransform>()->anchored_position; };
  int moves = 0;
  // Any 60 frames in a row hold at least three that leave remainder 1 when divided by 17, which is
  // where the lower bound of three moves comes from.
  for (int k = 0; k < 60; ++k) {
    const engine::Vec2 before = place();
    r.frames(1);
    if (place() != before) {
      ++moves;
      EXPECT_EQ(r.engine.time().frame_count() % 17, 1) << "moved on frame " << r.engine.time().frame_count();
    }
  }
  EXPECT_GE(moves, 3) << "the car drives, so the label follows it on frames 1, 18, 35, ...";
  // The 60 frames above took about 0.86 s at 70 frames per second, so the five-second limit is
  // well past after this wait.
  r.seconds(5.0);
  EXPECT_FALSE(holder.nameLabel->active_self()) << "gone five seconds after the start";
  EXPECT_FALSE(holder.arrow->active_self());
}

TEST(WheelRotation, StandsStillForTheWholePause) {
  AidsRace r(2);
  r.until_racing();
  auto& wheel = r.engine.active_scene().create("wheel").add_component<vortelo::WheelRotation>();
  r.frames(2);
  // The speed is scaled by the frame time: 10 times 1/70 s is about 0.143.
  EXPECT_NEAR(wheel.speed, 10.0f / 70, 1e-4f);
  r.race().pause();
  // Taken after the pause begins, so a turn made in any of the next ten frames would show against
  // it.
  const engine::Quat still = wheel.transform()->rotation();
  r.frames(10);
  EXPECT_LT(engine::angle(still, wheel.transform()->rotation()), 1e-3f);
  r.race().resume();
  // A single frame has to turn the wheel by more than a degree, so the rotation resumes at once
  // and not after a delay.
  r.frames(1);
  EXPECT_GT(engine::angle(still, wheel.transform()->rotation()), 1.0f);
}

// The followers of the player's car, and the spinning props, in a scene of their own.
TEST(PlayerFollowers, KeepToThePlayerAsEachOneSaysAndPropsSpinAtTheirRate) {
  engine::Engine engine;
  auto& scene = engine.active_scene();
  auto& car = scene.create("car");
  car.set_tag("Player");
  car.transform().set_position({10, 0, 5});
  auto make = [&](const char* name, engine::Vec3 at, engine::Vec3 angles) -> engine::GameObject& {
    auto& object = scene.create(name);
    object.transform().set_position(at);
    object.transform().set_euler_angles(angles);
    return object;
  };
  // Starts at (2, 1, 0) from the car, so once the car stands at (20, 2, -5) it has to be at (22,
  // 3, -5).
  auto& shadow = make("follow", {12, 1, 5}, {0, 0, 0});
  shadow.add_component<vortelo::follow>();
  // The height of 80 is its own: it takes x and z from the car and ignores the car's rise to 2.
  auto& map = make("miniMap", {0, 80, 0}, {0, 0, 0});
  map.add_component<vortelo::miniMap>();
  // Pitch 10 and roll 5 differ from zero so that the test can tell whether they survive when the
  // car's yaw is taken over.
  auto& ground = make("moveWithPlayer", {0, 3, 0}, {10, 0, 5});
  ground.add_component<vortelo::moveWithPlayer>();
  auto& prop = make("prop", {}, {});
  auto& spin = prop.add_component<vortelo::RotateWheels>();
  spin.Rotation = {0, 100, 0};
  // The car must not move before this frame, or the shadow's offset would be measured from the
  // wrong place.
  engine.frame(0.1);  // first frame: the offsets are taken

  // Position, height and yaw change together, so each follower shows in one step which of them it
  // copies and which it ignores.
  car.transform().set_position_and_rotation({20, 2, -5}, engine::Quat::euler(0, 90, 0));
  engine.frame(0.1);
  EXPECT_TRUE(engine::nearly_equal(shadow.transform().position(), {22, 3, -5}, 1e-4f)) << "the same offset";
  EXPECT_LT(engine::angle(shadow.transform().rotation(), engine::Quat::identity()), 1e-3f) << "without turning";
  EXPECT_TRUE(engine::nearly_equal(map.transform().position(), {20, 80, -5}, 1e-4f));
  EXPECT_LT(engine::angle(map.transform().rotation(), engine::Quat::euler(90, 90, 0)), 1e-2f)
      << "looking down, turned with the car";
  EXPECT_TRUE(engine::nearly_equal(ground.transform().position(), {20, 3, -5}, 1e-4f));
  EXPECT_LT(engine::angle(ground.transform().rotation(), engine::Quat::euler(10, 90, 5)), 1e-2f)
      << "own pitch and roll";
  // Two frames of 0.1 s at 100 degrees per second times 0.5.
  EXPECT_NEAR(engine::delta_angle(0, prop.transform().euler_angles().y), 10.0f, 1e-2f);
}

}  // namespace
