// Opponents put back on the track after sticking to an obstacle, and the torque zones.

#include <gtest/gtest.h>

#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_body.h"
#include "engine/physics_world.h"
#include "engine/scene.h"
#include "race/add_tarque.h"
#include "race/ai_cars_respawn.h"

namespace {

using engine::Vec3;
using namespace vortelo;

// The tests call the respawn component's collision and trigger handlers themselves, and the frames
// only let game time pass. `engine` has to stay the first member, since the references below it
// are initialised from its active scene in declaration order.
struct Track {
  engine::Engine engine;
  engine::GameObject& triggers = engine.active_scene().create("Triggers");
  engine::GameObject& obstacle = engine.active_scene().create("rock");
  engine::GameObject& finish = engine.active_scene().create("indicator");
  engine::GameObject& car = engine.active_scene().create("AI_car1");

  Track() {
    triggers.set_tag("Triggers");
    for (int i = 1; i <= 6; ++i) {
      // Checkpoint i stands at z = 50 * i with a yaw of 10 * i degrees, so both position and
      // heading tell which one the car was put on: number 4 is at z = 200, turned by 40 degrees.
      auto& checkpoint = triggers.create_child(std::to_string(i));
      checkpoint.set_tag(i % 2 ? "forward" : "back");  // the opponents count both alike
      checkpoint.transform().set_position({0, 0, 50.0f * i});
      checkpoint.transform().set_euler_angles({0, 10.0f * i, 0});
    }
    // Created last, so that child(0) to child(5) remain the six checkpoints.
    triggers.create_child("not a checkpoint");
    obstacle.set_tag("hurdels");
    finish.set_tag("indicator");
    car.transform().set_position({500, 0, 500});
  }

  // Rounds to whole frames of 1/70 s: 0.1 s gives 7.5, cut to 7 frames.
  void frames(double seconds) {
    for (int i = static_cast<int>(seconds * 70 + 0.5); i > 0; --i) engine.frame(1.0 / 70);
  }
  // Keeps the car against the obstacle for `steps` physics steps.
  void stick(OpponentRespawn& respawn, int steps) {
    engine::Collision contact;
    contact.other = &obstacle;
    // No frame runs between the contacts, so they add up without game time passing.
    for (int i = 0; i < steps; ++i) respawn.on_collision_stay(contact);
  }
};

TEST(OpponentRespawn, SlowVariantGoesBackToTheLastCheckpointEntered) {
  struct Case {
    int entered;
    int checkpoint;  // 1-based; 0: stays where it is
  };
  // Four entries lead to checkpoint 4, and no entry at all falls back to the first. The seventh
  // entry is checkpoint 1 again (6 % 6 = 0), but the count is then past the last checkpoint and
  // the car is expected to stay put.
  for (const Case c : {Case{4, 4}, Case{0, 1}, Case{6, 6}, Case{7, 0}}) {
    Track t;
    auto& respawn = t.car.add_component<ai_cars_respawn>();
    t.engine.frame(1.0 / 70);
    for (int i = 0; i < c.entered; ++i) respawn.on_trigger_enter(*t.triggers.child(static_cast<size_t>(i % 6)));
    t.stick(respawn, 430);
    t.frames(1.0);
    EXPECT_EQ(t.car.transform().position(), (Vec3{500, 0, 500})) << "430 steps are not yet stuck";
    // The 430 earlier contacts still count after a second without any, so this single one makes
    // 431 and starts the delayed move.
    t.stick(respawn, 1);
    t.frames(0.35);
    EXPECT_EQ(t.car.transform().position(), (Vec3{500, 0, 500})) << "0.4 s later, not at once";
    t.frames(0.1);
    const Vec3 expected = c.checkpoint ? t.triggers.child(static_cast<size_t>(c.checkpoint - 1))->transform().position()
                                       : Vec3{500, 0, 500};
    EXPECT_TRUE(engine::nearly_equal(t.car.transform().position(), expected)) << "entered " << c.entered;
    if (c.checkpoint) {
      EXPECT_NEAR(t.car.transform().euler_angles().y, 10.0f * c.checkpoint, 1e-3f);
    }
  }
}

TEST(OpponentRespawn, QuickVariantGoesBesideTheCheckpointAndLeavingResetsTheCount) {
  Track t;
  auto& respawn = t.car.add_component<AICarsRespawn>();
  t.engine.frame(1.0 / 70);
  respawn.on_trigger_enter(*t.triggers.child(0));
  respawn.on_trigger_enter(*t.triggers.child(1));
  // Thirty contacts do not yet count as stuck. Leaving sets `wait` back to 0, so the 31 contacts
  // further down have to pass the limit on their own.
  t.stick(respawn, 30);
  engine::Collision left;
  left.other = &t.obstacle;
  respawn.on_collision_exit(left);
  EXPECT_EQ(respawn.wait, 0);
  t.frames(1.0);
  EXPECT_EQ(t.car.transform().position(), (Vec3{500, 0, 500})) << "left after 30 steps: no respawn";

  t.stick(respawn, 31);
  t.frames(0.6);
  const Vec3 offset = t.car.transform().position() - t.triggers.child(1)->transform().position();
  // The sideways distance may be any of three whole values. Comparing floats exactly works because
  // the checkpoint's own x is 0.
  EXPECT_TRUE(offset.x == 1 || offset.x == 2 || offset.x == 3) << offset.x;
  EXPECT_EQ(offset.y, 0);
  EXPECT_EQ(offset.z, 0);
  EXPECT_NEAR(t.car.transform().euler_angles().y, 20.0f, 1e-3f);

  respawn.on_trigger_enter(t.finish);
  EXPECT_EQ(respawn.aiCounter, 0) << "the finish line starts the count again";
}

TEST(TorqueZone, TurnsHardleCarsOnTheWayInAndOut) {
  engine::Engine engine;
  engine::PhysicsWorld physics(engine);
  auto& zone = engine.active_scene().create("zone");
  auto& zone_body = zone.add_component<engine::Rigidbody>();
  zone_body.set_use_gravity(false);
  auto& torque = zone.add_component<AddTarque>();
  torque.torque = {0, 5, 0};
  // As a velocity change, the torque of 5 about y should show up directly as an angular velocity
  // of about 5.
  torque.forcemode = engine::ForceMode::VelocityChange;
  auto& car = engine.active_scene().create("truck");
  car.set_tag("HardleCar");
  auto& car_body = car.add_component<engine::Rigidbody>();
  car_body.set_use_gravity(false);
  auto& bystander = engine.active_scene().create("car");
  bystander.add_component<engine::Rigidbody>().set_use_gravity(false);
  engine.frame(0.02);

  // Without the "HardleCar" tag this entry must have no effect: if it counted, the zone would turn
  // at about 10 after the second entry instead of 5.
  torque.on_trigger_enter(bystander);
  torque.on_trigger_enter(car);
  engine.frame(0.02);
  // Within a step's angular drag of the velocity change.
  EXPECT_NEAR(zone_body.angular_velocity().y, 5.0f, 0.05f) << "entering turns the zone's own body";
  EXPECT_NEAR(car_body.angular_velocity().y, 0.0f, 1e-6f);
  torque.on_trigger_exit(car);
  engine.frame(0.02);
  EXPECT_NEAR(car_body.angular_velocity().y, 5.0f, 0.05f) << "leaving turns the leaving body";
}

}  // namespace
