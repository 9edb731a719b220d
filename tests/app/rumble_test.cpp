// The controllers' rumble in a race as it is played: the autopilot drives the player's car over
// a level with ramps, and the watch feels the nitro coming on and the landings after the jumps,
// each once; a car stopped dead at speed (as against a wall) is a crash, a respawn is none, and
// nothing is felt while the game is in the background.

#include "app/rumble.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_body.h"
#include "kit/vehicle_controller.h"
#include "scenes/race_pilot.h"
#include "support/race_game.h"
#include "track_generator/track_generator.h"

namespace {

using vortelo::app::Rumble;
using vortelo::app::RumbleWatch;

int first_ramp_level() {
  for (const auto& design : vortelo::tracks::level_designs()) {
    if (design.ramps > 0) return design.number;
  }
  return 0;
}

size_t count(const std::vector<Rumble>& felt, Rumble::Cause cause) {
  size_t n = 0;
  for (const Rumble& r : felt) n += r.cause == cause ? 1 : 0;
  return n;
}

TEST(RumbleRace, TheNitroTheLandingsAndACrashAreFeltAndNothingInTheBackground) {
  const int level = first_ramp_level();
  ASSERT_GT(level, 0) << "a level with ramps";
  test::RaceGame game(level);
  std::vector<Rumble> felt;
  bool moving = false;  // the car has moved off from the start
  size_t felt_standing = 0;
  RumbleWatch watch([&](const Rumble& r) {
    felt.push_back(r);
    if (!moving) ++felt_standing;
  });
  game.engine.add_system(watch);
  game.frames(2);
  ASSERT_TRUE(vortelo::engage_autopilot(game.engine, 1.0f));
  // Until the car has jumped and used its nitro, within the first lap.
  const auto* car = game.player().get_component<kit::VehicleController>();
  ASSERT_NE(car, nullptr);
  while ((count(felt, Rumble::Cause::Landing) == 0 || count(felt, Rumble::Cause::Nitro) == 0) && game.now() < 90) {
    game.frames(1);
    moving = moving || car->forward_speed() > 1.0f;
  }
  EXPECT_EQ(felt_standing, 0u) << "nothing is felt before the car moves off (it stands above the road at the start)";
  EXPECT_GE(count(felt, Rumble::Cause::Landing), 1u) << "a landing after a jump, by " << game.now() << " s";
  EXPECT_GE(count(felt, Rumble::Cause::Nitro), 1u) << "the nitro, by " << game.now() << " s";
  for (const Rumble& r : felt) {
    EXPECT_GT(r.milliseconds, 0);
    EXPECT_GT(r.low + r.high, 0.0f);
    EXPECT_LE(r.low, 1.0f);
    EXPECT_LE(r.high, 1.0f);
  }

  // Stopped dead at speed: a crash.
  engine::Rigidbody* body = game.player().get_component<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  while (car->forward_speed() < 15.0f && game.now() < 150) game.frames(1);
  ASSERT_GE(car->forward_speed(), 15.0f) << "the autopilot drives fast enough";
  const size_t crashes = count(felt, Rumble::Cause::Crash);
  body->set_velocity({0, 0, 0});
  game.frames(2);
  EXPECT_EQ(count(felt, Rumble::Cause::Crash), crashes + 1) << "one crash";

  // In the background nothing at all, crash or nitro.
  felt.clear();
  game.engine.set_in_background(true);
  game.seconds(8);
  body->set_velocity({0, 0, 0});
  game.frames(2);
  EXPECT_TRUE(felt.empty()) << felt.size() << " rumbles in the background";
  game.engine.set_in_background(false);

  // Turned off with the settings' rumble switch: a crash is not felt; on again, it is.
  engine::Controls* controls = engine::Controls::of(game.engine);
  ASSERT_NE(controls, nullptr);
  for (const bool on : {false, true}) {
    controls->set_rumble(on);
    felt.clear();
    while (car->forward_speed() < 15.0f && game.now() < 300) game.frames(1);
    ASSERT_GE(car->forward_speed(), 15.0f);
    body->set_velocity({0, 0, 0});
    game.frames(2);
    EXPECT_EQ(count(felt, Rumble::Cause::Crash), on ? 1u : 0u) << (on ? "rumble on" : "rumble off");
  }
  game.engine.remove_system(watch);
}

}  // namespace
