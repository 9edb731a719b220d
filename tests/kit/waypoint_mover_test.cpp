#include "kit/waypoint_mover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_body.h"
#include "engine/physics_collider.h"
#include "engine/physics_world.h"
#include "engine/scene.h"

namespace {

using engine::Quat;
using engine::Vec3;

constexpr double kFrame = 0.02;  // one fixed step per frame

// Heading on the ground, degrees in (-180, 180]: 0 along +z, 90 along +x.
float yaw_of(const engine::Transform& t) {
  const Vec3 f = t.forward();
  return std::atan2(f.x, f.z) * engine::kRadToDeg;
}

// A 40 m square lap, driven anticlockwise seen from above: +x, then +z, then -x, then -z.
struct Fixture {
  engine::Engine engine;
  engine::GameObject& car = engine.active_scene().create("AI_car1");
  kit::WaypointMover& mover = car.add_component<kit::WaypointMover>();

  Fixture() {
    engine.log().capture();
    mover.set_path({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
    mover.speed = 10;
    car.transform().set_rotation(Quat::euler(0, 90, 0));  // on the grid, facing along the path
  }
  void seconds(double s) {
    for (int i = 0; i < std::lround(s / kFrame); ++i) engine.frame(kFrame);
  }
  Vec3 position() const { return car.transform().position(); }
};

TEST(WaypointPath, PlacesWrapAndJoinsRunTheWayTheCarFaces) {
  // A long thin loop: out along z = 0, back along z = 4.
  const kit::WaypointPath path({{0, 0, 0}, {20, 0, 0}, {20, 0, 4}, {0, 0, 4}});
  EXPECT_FLOAT_EQ(path.length(), 48);
  EXPECT_TRUE(engine::nearly_equal(path.point_at(26), {18, 0, 4}));
  EXPECT_TRUE(engine::nearly_equal(path.point_at(26 + 48 * 3), {18, 0, 4}, 1e-3f)) << "laps wrap";
  EXPECT_TRUE(engine::nearly_equal(path.point_at(-2), {0, 0, 2})) << "behind the start is the end of the lap";

  // A car between the stretches, nearer the outward one: it joins the one that runs its way.
  EXPECT_NEAR(*path.nearest_distance({5, 0, 1.5f}, {1, 0, 0}), 5, 1e-4);
  EXPECT_NEAR(*path.nearest_distance({5, 0, 1.5f}, {-1, 0, 0}), 39, 1e-4);
  EXPECT_NEAR(*path.nearest_distance({5, 0, 1.5f}, {0, 0, 0}), 5, 1e-4) << "no heading: the nearest";

  EXPECT_FALSE(kit::WaypointPath({{1, 0, 1}, {1, 0, 1}}).nearest_distance({}, {})) << "nothing to drive";
}

TEST(WaypointMover, EasesUpAndDrivesLapAfterLapTurningAlongThePath) {
  Fixture f;
  f.mover.acceleration = 5;
  f.seconds(1);
  EXPECT_NEAR(f.mover.current_speed(), 5, 0.11);
  EXPECT_NEAR(f.mover.distance_along(), 2.5, 0.15) << "eased start: half a second's worth at full speed";
  f.seconds(1);
  EXPECT_NEAR(f.mover.current_speed(), 10, 1e-4);

  // 10 m up to full speed in the first two seconds, then 10 m a second: 9.5 more seconds are
  // 95 m, so 105 m in all: two laps and 25 m, the middle of the third side.
  f.seconds(9.5);
  EXPECT_EQ(f.mover.laps(), 2);
  EXPECT_NEAR(f.mover.distance_along(), 25, 0.3);
  EXPECT_TRUE(engine::nearly_equal(f.position(), {5, 0, 10}, 0.3f));
  EXPECT_NEAR(yaw_of(f.car.transform()), -90, 5) << "facing along the third side (-x)";
}

TEST(WaypointMover, PauseHaltsInPlaceResumeGoesOnFromThereStopEndsTheRun) {
  Fixture f;
  f.mover.acceleration = 0;  // full speed at once, so that distances are easy to tell
  f.mover.deceleration = 10;
  f.seconds(0.5);
  f.mover.pause();
  const Vec3 halted = f.position();
  f.seconds(2);
  EXPECT_EQ(f.position(), halted) << "a paused car stands still";
  EXPECT_TRUE(f.mover.paused());

  f.mover.resume();
  f.seconds(0.5);
  EXPECT_NEAR(f.mover.distance_along(), 10, 0.3) << "on from where it halted, not from the start";

  f.mover.stop();
  EXPECT_TRUE(f.mover.running()) << "easing down first";
  f.seconds(2);
  EXPECT_TRUE(f.mover.stopped());
  EXPECT_NEAR(f.mover.distance_along(), 15, 0.3) << "10 m/s halted at 10 m/s^2 rolls 5 m";
  const Vec3 rest = f.position();
  f.mover.stop();
  f.mover.resume();
  f.seconds(1);
  EXPECT_EQ(f.position(), rest) << "a stopped run stays stopped";

  // After the run the mover lets the car be: code may put it anywhere.
  f.car.transform().set_position({50, 0, 50});
  f.seconds(1);
  EXPECT_EQ(f.position(), (Vec3{50, 0, 50}));
}

TEST(WaypointMover, PausedBeforeItsFirstFrameWaitsForResume) {
  // The race's intro pauses the movers in the same first frame in which they would start.
  Fixture f;
  f.mover.pause();
  f.seconds(1);
  EXPECT_EQ(f.position(), Vec3::zero());
  f.mover.resume();
  f.seconds(1);
  EXPECT_GT(f.mover.distance_along(), 1);

  Fixture waiting;
  waiting.mover.play_on_start = false;
  waiting.seconds(1);
  EXPECT_FALSE(waiting.mover.running());
  waiting.mover.resume();
  waiting.seconds(1);
  EXPECT_TRUE(waiting.mover.running());
}

TEST(WaypointMover, RespawnedCarRejoinsAheadFromRestAndMergesOntoThePath) {
  Fixture f;
  f.mover.acceleration = 0;
  f.mover.merge_distance = 2;
  f.seconds(2.5);  // on the third side
  ASSERT_GT(f.mover.distance_along(), 20);

  // Put back on a checkpoint of the first side, 2 m off the line, facing along it.
  f.car.transform().set_rotation(Quat::euler(0, 90, 0));
  f.car.transform().set_position({2, 0, 2});
  f.engine.frame(kFrame);
  EXPECT_NEAR(f.mover.distance_along(), 2, 0.3) << "joins at the nearest point of its side";
  EXPECT_LT(engine::distance(f.position(), {2, 0, 2}), 0.3f) << "no jump onto the line";

  f.seconds(0.6);  // 6 m further on; 3 merge distances: 5% of the way off is left
  EXPECT_NEAR(f.mover.distance_along(), 8, 0.3);
  EXPECT_GT(f.position().z, 0.0f);
  EXPECT_LT(f.position().z, 0.15f) << "merged onto the line";

  // With easing, a car put back starts again from rest.
  f.mover.acceleration = 5;
  f.car.transform().set_position({3, 0, 0});
  f.engine.frame(kFrame);
  EXPECT_LT(f.mover.current_speed(), 0.2f);
}

TEST(WaypointMover, DisabledMoverLeavesTheCarAndRejoinsWhenEnabled) {
  Fixture f;
  f.mover.acceleration = 0;
  f.seconds(0.5);
  f.mover.set_enabled(false);
  const Vec3 left = f.position();
  f.seconds(1);
  EXPECT_EQ(f.position(), left);

  // The player's car at the tutorial's finish: driven elsewhere, then handed to the mover.
  f.car.transform().set_position({0, 0, 6});
  f.car.transform().set_rotation(Quat::euler(0, 180, 0));
  f.mover.set_enabled(true);
  f.seconds(0.2);
  EXPECT_NEAR(f.mover.distance_along(), 34 + 2, 0.3) << "the fourth side runs the way it faces";
}

TEST(WaypointMover, NoPathToDriveIsReportedAndEndsTheRun) {
  engine::Engine engine;
  engine.log().capture();
  auto& car = engine.active_scene().create("AI_car3");
  auto& mover = car.add_component<kit::WaypointMover>();
  mover.set_path({{3, 0, 3}});
  engine.frame(kFrame);
  engine.frame(kFrame);
  EXPECT_FALSE(mover.running());
  EXPECT_EQ(car.transform().position(), Vec3::zero());
  EXPECT_EQ(engine.log().lines().size(), 1u);
  EXPECT_TRUE(engine.log().contains("AI_car3"));

  // A running mover given a path that cannot be driven ends its run.
  mover.set_path({{0, 0, 0}, {10, 0, 0}});
  mover.resume();
  engine.frame(kFrame);
  ASSERT_TRUE(mover.running());
  mover.set_path({});
  engine.frame(kFrame);
  EXPECT_TRUE(mover.stopped());
  EXPECT_EQ(engine.log().lines().size(), 2u);
}

}  // namespace

// --- with physics: the mover drives the car's body ---

namespace {

// Writes down the trigger volumes the car enters and leaves.
class TriggerLog : public engine::Behaviour {
 public:
  std::vector<std::string> events;  // "enter 2", "exit 2", ...

  void on_trigger_enter(engine::GameObject& other) override { events.push_back("enter " + other.name()); }
  void on_trigger_exit(engine::GameObject& other) override { events.push_back("exit " + other.name()); }
};

struct PhysicsFixture : Fixture {
  engine::PhysicsWorld world{engine};
  engine::Rigidbody& body = car.add_component<engine::Rigidbody>();
  TriggerLog& log = car.add_component<TriggerLog>();

  PhysicsFixture() {
    car.transform().set_position({0, 0.5f, 0});
    mover.set_path({{0, 0.5f, 0}, {10, 0.5f, 0}, {10, 0.5f, 10}, {0, 0.5f, 10}});
    mover.acceleration = 0;
    car.add_component<engine::BoxCollider>().set_size({1.8f, 1, 4});
    // Checkpoints across the middle of each side, as thin as a real one.
    checkpoint("1", {5, 0.5f, 0}, {0.5f, 3, 6});
    checkpoint("2", {10, 0.5f, 5}, {6, 3, 0.5f});
    checkpoint("3", {5, 0.5f, 10}, {0.5f, 3, 6});
  }
  void checkpoint(std::string name, Vec3 at, Vec3 size) {
    auto& object = engine.active_scene().create(std::move(name));
    object.transform().set_position(at);
    auto& box = object.add_component<engine::BoxCollider>();
    box.set_size(size);
    box.set_trigger(true);
  }
};

TEST(WaypointMoverPhysics, DrivesAKinematicBodyThroughTheTriggersOnItsPath) {
  PhysicsFixture f;
  f.seconds(8.1);  // two laps of 40 m at 10 m/s
  EXPECT_TRUE(f.body.is_kinematic()) << "the mover keeps forces and gravity off its car";
  EXPECT_EQ(f.mover.laps(), 2);
  EXPECT_NEAR(f.position().y, 0.5f, 1e-3f) << "held on the path, not fallen";
  const std::vector<std::string> lap = {"enter 1", "exit 1", "enter 2", "exit 2", "enter 3", "exit 3"};
  std::vector<std::string> two_laps = lap;
  two_laps.insert(two_laps.end(), lap.begin(), lap.end());
  EXPECT_EQ(f.log.events, two_laps);
  EXPECT_GT(f.body.velocity().length(), 9.0f) << "the body moves with the speed the mover gives it";
}

TEST(WaypointMoverPhysics, PauseHoldsTheBodyAndARespawnIsRejoined) {
  PhysicsFixture f;
  f.seconds(0.14);  // the 4 m car's nose still short of the first checkpoint
  f.mover.pause();
  f.seconds(0.1);
  const Vec3 halted = f.position();
  f.seconds(2);
  EXPECT_TRUE(engine::nearly_equal(f.position(), halted, 1e-4f));
  EXPECT_TRUE(f.log.events.empty()) << "halted short of the first checkpoint";
  f.mover.resume();
  f.seconds(0.3);
  EXPECT_EQ(f.log.events, (std::vector<std::string>{"enter 1"})) << "on from where it halted";

  // A respawn puts the car on the second side; the mover goes on from there, through "2".
  f.car.transform().set_position_and_rotation({10, 0.5f, 1}, Quat::euler(0, 0, 0));
  f.seconds(0.1);
  EXPECT_NEAR(f.mover.distance_along(), 12, 0.3);
  f.seconds(0.8);
  EXPECT_EQ(f.log.events, (std::vector<std::string>{"enter 1", "exit 1", "enter 2", "exit 2"}));
}

TEST(WaypointMoverPhysics, CarDrivingItselfIsTakenOverAtItsSpeed) {
  // The tutorial's finish hands the player's car, driving on its own, to its mover.
  PhysicsFixture f;
  f.mover.set_enabled(false);
  f.mover.acceleration = 2;
  f.body.set_use_gravity(false);
  f.body.set_velocity({8, 0, 0});
  f.seconds(0.3);
  ASSERT_FALSE(f.body.is_kinematic());
  ASSERT_GT(f.position().x, 2.0f) << "driving by itself";

  f.mover.set_enabled(true);
  f.seconds(0.1);
  EXPECT_TRUE(f.body.is_kinematic());
  EXPECT_NEAR(f.mover.current_speed(), 8.2f, 0.1f) << "its own 8 m/s, easing up from there";
}

}  // namespace
