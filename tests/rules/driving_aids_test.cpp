// The driving aids on a real level: the steering buttons steer the car, the nitro empties,
// pushes and refills only in a drift, drift points count drifting frames on the ground, and
// the speed zones cap and restore the maximum velocity, and the exhaust smokes only with gas.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aids_race.h"
#include "engine/format.h"
#include "engine/physics_body.h"
#include "engine/physics_collider.h"
#include "engine/trail_renderer.h"
#include "kit/hold_button.h"
#include "kit/main_camera.h"
#include "menu/level_selection.h"
#include "rules/camera_effect_manager.h"
#include "rules/speed_picker.h"
#include "rules/wrong_direction.h"

namespace {

using test::AidsRace;
using vortelo::GamePlayController;

bool flame_shown() { return vortelo::wrongDirection::instance->FX_NOS->active_self(); }
bool booster_playing(const AidsRace& r) { return r.race().booster->is_playing(); }

TEST(SteeringButtons, EachButtonSetsMobileSteeringWhileHeldAndTheCarTurnsThatWay) {
  struct Case {
    const char* button;
    float steering;  // mobileSteering while held
  };
  for (const Case c : {Case{"arrowRight", 1.0f}, Case{"arrowLeft", -1.0f}}) {
    SCOPED_TRACE(c.button);
    AidsRace r(2);
    r.until_racing();
    r.seconds(1.5);  // the gas is held from the start: the car is under way
    const float heading = r.yaw();
    r.input.hold(c.button);
    r.frames(1);
    EXPECT_EQ(r.controls().mobileSteering, c.steering) << "the press handler";
    r.seconds(1.0);
    EXPECT_EQ(r.vehicle().steering_input(), c.steering) << "the car steers from the buttons";
    EXPECT_GT(engine::delta_angle(heading, r.yaw()) * c.steering, 15.0f) << "turned towards the held button";
    const float wheel = r.car().FrontLeftWheel->transform().local_euler_angles().y;
    EXPECT_NEAR(engine::delta_angle(0, wheel), 30.0f * c.steering, 1e-3f) << "the front wheels follow the button";
    r.input.release(c.button);
    r.frames(1);
    EXPECT_EQ(r.controls().mobileSteering, 0.0f) << "the release handler";
  }
}

TEST(SteeringButtons, TheKeyboardArrowsHoldTheSameButtons) {
  AidsRace r(2);
  r.until_racing();
  r.input.press_key(engine::Key::Right);
  r.frames(2);  // the key, then the button's hold at the next input step
  EXPECT_EQ(r.controls().mobileSteering, 1.0f);
  EXPECT_TRUE(r.object("arrowRight").get_component<engine::Button>()->pressed());
  r.input.release_key(engine::Key::Right);
  r.frames(2);
  EXPECT_EQ(r.controls().mobileSteering, 0.0f);
}

// A thumb rolled from one arrow to the other: the button pressed last steers, and letting go of
// one gives the steering back to the other while it is still held.
TEST(SteeringButtons, AThumbRolledFromOneArrowToTheOtherKeepsSteering) {
  struct Step {
    const char* button;
    bool down;
    float steering;  // mobileSteering afterwards
  };
  const std::vector<std::vector<Step>> rolls = {
      {{"arrowLeft", true, -1}, {"arrowRight", true, 1}, {"arrowLeft", false, 1}, {"arrowRight", false, 0}},
      {{"arrowRight", true, 1}, {"arrowLeft", true, -1}, {"arrowRight", false, -1}, {"arrowLeft", false, 0}},
      {{"arrowLeft", true, -1}, {"arrowRight", true, 1}, {"arrowRight", false, -1}, {"arrowLeft", false, 0}},
  };
  for (size_t k = 0; k < rolls.size(); ++k) {
    SCOPED_TRACE(k);
    AidsRace r(2);
    r.until_racing();
    for (const Step& step : rolls[k]) {
      if (step.down) {
        r.input.hold(step.button);
      } else {
        r.input.release(step.button);
      }
      r.frames(2);
      EXPECT_EQ(r.controls().mobileSteering, step.steering) << step.button << (step.down ? " down" : " up");
      EXPECT_EQ(r.vehicle().steering_input(), step.steering) << "the car steers the same way";
    }
  }
  // The same roll on the keyboard's arrows.
  AidsRace r(2);
  r.until_racing();
  r.input.press_key(engine::Key::Left);
  r.frames(2);
  r.input.press_key(engine::Key::Right);
  r.frames(2);
  r.input.release_key(engine::Key::Left);
  r.frames(2);
  EXPECT_EQ(r.controls().mobileSteering, 1.0f) << "→ still held";
  r.input.release_key(engine::Key::Right);
  r.frames(2);
  EXPECT_EQ(r.controls().mobileSteering, 0.0f);
}

// A boost held when the HUD hides (the finish line, the tutorial's end) ends there: flame,
// streaks and sound, whether the button is still held or let go.
TEST(Nitro, ABoostHeldWhenTheHudHidesEndsWithItsFlameStreaksAndSound) {
  AidsRace r(2);
  r.until_racing();
  r.input.hold("NOS");
  r.frames(5);
  ASSERT_TRUE(flame_shown());
  ASSERT_TRUE(booster_playing(r));
  ASSERT_TRUE(vortelo::cameraEffectManager::instance->isBoostEffectOn);
  const float tank = r.controls().NoS;
  r.race().HUD->set_active(false);  // as the finish does
  r.frames(2);
  EXPECT_FALSE(flame_shown());
  EXPECT_FALSE(booster_playing(r));
  EXPECT_FALSE(vortelo::cameraEffectManager::instance->isBoostEffectOn);
  EXPECT_EQ(r.controls().i, 0);
  EXPECT_EQ(r.controls().NoS, tank) << "no boost without the HUD";
  r.input.release("NOS");
  r.frames(70);
  EXPECT_FALSE(flame_shown());
  EXPECT_FALSE(vortelo::cameraEffectManager::instance->isBoostEffectOn);
}

TEST(Nitro, AtExactlyFiveAHeldButtonDoesNothing) {
  AidsRace r(2);
  r.until_racing();
  r.controls().NoS = 5;
  r.input.hold("NOS");
  r.frames(5);
  EXPECT_EQ(r.controls().NoS, 5.0f);
  EXPECT_FALSE(flame_shown());
  EXPECT_FALSE(booster_playing(r));
  EXPECT_EQ(r.controls().i, 0);
  EXPECT_FALSE(vortelo::cameraEffectManager::instance->isBoostEffectOn);
}

TEST(Nitro, AFullTankLastsAbout2_24SecondsOfBoostAndTheBoostEndsInTheFrameItRunsDry) {
  AidsRace r(2);
  r.until_racing();
  auto& camera = *r.object("Main Camera").get_component<kit::MainCamera>();
  r.input.hold("NOS");
  int boost_frames = 0;
  while (r.controls().NoS > GamePlayController::kBoostReserve && boost_frames < 400) {
    r.frames(1);
    ++boost_frames;
    if (boost_frames == 10) {
      EXPECT_TRUE(flame_shown());
      EXPECT_TRUE(booster_playing(r));
      EXPECT_TRUE(camera.radial_blur.enabled && camera.white_flash.enabled) << "the boost effect on the camera";
    }
  }
  EXPECT_NEAR(boost_frames / 70.0, 95.0 / 42.5, 1.0 / 70) << "42.5 per second down to 5";
  // The boost frame that ran dry ends it in its own later checks.
  EXPECT_FALSE(vortelo::cameraEffectManager::instance->isBoostEffectOn);
  EXPECT_FLOAT_EQ(r.object("NOSREDUCE").get_component<engine::Image>()->fill_amount(), 0.02f);
  const float left = r.controls().NoS;
  r.frames(1);
  EXPECT_FALSE(flame_shown()) << "the next frame is an idle frame";
  EXPECT_FALSE(booster_playing(r));
  EXPECT_EQ(r.controls().i, 0);
  EXPECT_FALSE(camera.radial_blur.enabled);
  r.seconds(1.0);
  EXPECT_EQ(r.controls().NoS, left) << "no refill without drifting, the button still held";
}

TEST(Nitro, TheTankRefillsAt12_5PerSecondOnlyWhileDrifting) {
  AidsRace r(2);
  r.until_racing();
  r.controls().NoS = 50;
  r.seconds(1.0);
  EXPECT_EQ(r.controls().NoS, 50.0f) << "driving straight fills nothing";
  r.input.hold("arrowRight");
  r.frames(2);  // the press, then the first frame that sees the drift
  const float before = r.controls().NoS;
  r.seconds(1.0);
  EXPECT_NEAR(r.controls().NoS - before, 12.5f, 0.2f);
}

// The nitro's push along the car's own forward axis, on a body with nothing else acting on it.
struct PushedBody {
  engine::Engine engine;
  engine::PhysicsWorld physics{engine};
  engine::Input input{engine};
  engine::GameObject* car = nullptr;

  explicit PushedBody(int level) {
    vortelo::choose_race(engine, level, 0);
    auto& scene = engine.active_scene();
    auto& hud = scene.create("HUD");
    auto& nos = scene.create("NOS");
    nos.add_component<engine::Button>();
    nos.add_component<kit::HoldButton>();
    car = &scene.create("car");
    car->set_tag("Player");
    car->transform().set_euler_angles({0, 90, 0});  // facing +x
    auto& body = car->add_component<engine::Rigidbody>();
    body.set_mass(1000);
    body.set_use_gravity(false);
    car->add_component<engine::BoxCollider>().set_size({2, 1, 4});
    auto& race = scene.create("gameplayManager").add_component<vortelo::gameplayManager>();
    race.HUD = &hud;
    race.NOS = &nos;
    scene.create("GamePlayController").add_component<GamePlayController>();
    input.hold(*nos.get_component<engine::Button>());
  }
  engine::Vec3 velocity_after(double seconds) {
    for (int k = static_cast<int>(std::lround(seconds * 70)); k > 0; --k) engine.frame(1.0 / 70);
    return car->get_component<engine::Rigidbody>()->velocity();
  }
};

TEST(Nitro, PushesWith1670BelowLevel7And3270FromLevel7On) {
  // One after the other: each scene's controllers publish themselves as the one instance.
  const engine::Vec3 slow = PushedBody(6).velocity_after(1.0);
  const engine::Vec3 fast = PushedBody(7).velocity_after(1.0);
  EXPECT_GT(slow.x, 1.0f) << "along the car's forward axis";
  EXPECT_NEAR(slow.z, 0.0f, 1e-3f);
  EXPECT_NEAR(fast.x / slow.x, 3270.0f / 1670.0f, 1e-3f);
}

TEST(DriftPoints, AHeldSteeringButtonCountsOnePointPerFrameOnTheGroundAndNoneInTheAir) {
  AidsRace r(2);
  r.until_racing();
  r.seconds(0.5);
  ASSERT_TRUE(r.vehicle().grounded());
  r.input.hold("arrowLeft");
  r.frames(1);
  const int start = r.car().drift_points;
  r.frames(30);
  EXPECT_EQ(r.car().drift_points, start + 30);
  EXPECT_EQ(r.object("driftPoint").get_component<engine::Text>()->text, std::to_string(r.car().drift_points));
  EXPECT_TRUE(r.car().Isdrifting);
  // The skid marks are laid on the road under the rear wheels.
  const auto strips = r.car()._skidmarksLeft->get_component<engine::TrailRenderer>()->strips();
  ASSERT_FALSE(strips.empty());
  EXPECT_GE(strips.back().size(), 2u);
  EXPECT_NEAR(strips.back().back().y, r.car().SmokeLeft->transform()->position().y - 0.15f, 0.05f);

  r.player().transform().translate({0, 40, 0});
  r.frames(2);
  ASSERT_FALSE(r.vehicle().grounded());
  const int airborne = r.car().drift_points;
  r.frames(20);
  EXPECT_EQ(r.car().drift_points, airborne) << "no drift points in the air";
  EXPECT_TRUE(r.car().Isdrifting) << "the drift flag keeps its last value";
}

TEST(ExhaustSmoke, TheCarOnTheGridMakesNoneUntilTheGasIsDown) {
  AidsRace r(2);
  auto sizes = [&] {
    const auto& car = *r.player().get_component<vortelo::CarBehaviour>();
    return std::pair{car.SmokeLeft->start_size_multiplier, car.SmokeRight->start_size_multiplier};
  };
  // From the first frame, through the intro and the countdown, the car stands with no gas (and
  // is let down onto the grid first): no smoke cloud over the grid.
  EXPECT_EQ(sizes(), std::pair(0.0f, 0.0f)) << "as the scene is made";
  while (!r.race().HUD->active_self() && r.now() < 20) {
    r.frames(1);
    ASSERT_EQ(sizes(), std::pair(0.0f, 0.0f)) << "at " << r.now() << " s";
  }
  r.until_racing();
  r.input.hold("gas");
  r.seconds(0.5);
  EXPECT_GT(sizes().first, 0.0f) << "the gas makes smoke";
  EXPECT_EQ(sizes().first, sizes().second);
}

TEST(SpeedZones, TwoCappingZonesThenARestoringOneGiveBackTheFirstMaximumVelocity) {
  AidsRace r(7);
  r.frames(2);
  auto& zones = *r.player().get_component<vortelo::speedPicker>();
  engine::GameObject* cap = r.engine.find_with_tag("speedPicker");
  engine::GameObject* restore = r.engine.find_with_tag("speedDowner");
  ASSERT_NE(cap, nullptr);
  ASSERT_NE(restore, nullptr);
  const float original = r.vehicle().maximum_velocity;
  zones.on_trigger_enter(*cap);
  EXPECT_FLOAT_EQ(r.vehicle().maximum_velocity, 31.2f);
  zones.on_trigger_enter(*cap);
  EXPECT_FLOAT_EQ(zones.MaximumVelocityTemp, original) << "the second zone keeps the first saved value";
  zones.on_trigger_enter(*restore);
  EXPECT_FLOAT_EQ(r.vehicle().maximum_velocity, original);
  EXPECT_EQ(zones.i, 0);
  EXPECT_TRUE(r.engine.log().contains("downer speed is: " + engine::format_general(original)));
  EXPECT_TRUE(r.engine.log().contains("downer speeddddddd is: " + engine::format_general(original)));
}

}  // namespace
