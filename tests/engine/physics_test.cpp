#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/collision.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics_body.h"
#include "engine/physics_collider.h"
#include "engine/physics_layers.h"
#include "engine/physics_world.h"
#include "engine/scene.h"

namespace {

using engine::BoxCollider;
using engine::ForceMode;
using engine::GameObject;
using engine::Quat;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vec3;
using ::testing::ElementsAre;

constexpr double kStep = 0.02;  // one physics step per frame of this length

// Writes down every physics event its object receives, with the physics step it came in.
class ContactLog : public engine::Behaviour {
 public:
  ContactLog(std::vector<std::string>& journal, const engine::PhysicsWorld& physics, std::string label)
      : journal_(journal), physics_(physics), label_(std::move(label)) {}

  void on_trigger_enter(GameObject& other) override { note("trigger enter " + other.name()); }
  void on_trigger_exit(GameObject& other) override { note("trigger exit " + other.name()); }
  void on_collision_enter(const engine::Collision& c) override {
    last_ = entered_ = c;
    note("collision enter " + c.other->name());
  }
  void on_collision_stay(const engine::Collision& c) override {
    last_ = c;
    ++stays_;
    stay_steps_.push_back(physics_.step_count());
    if (log_stays_) note("collision stay " + c.other->name());
  }
  void on_collision_exit(const engine::Collision& c) override { note("collision exit " + c.other->name()); }

  void note(const std::string& what) {
    journal_.push_back(label_.empty() ? what : label_ + ": " + what);
    if (on_event_) on_event_(what);
  }

  int stays_ = 0;                                     // collision stays received
  std::vector<uint64_t> stay_steps_;                  // the step of each stay
  bool log_stays_ = false;                            // stays also go to the journal
  engine::Collision last_;                            // the latest enter or stay
  engine::Collision entered_;                         // the latest enter
  std::function<void(const std::string&)> on_event_;  // extra work a test does in a callback

 private:
  std::vector<std::string>& journal_;
  const engine::PhysicsWorld& physics_;
  std::string label_;
};

std::vector<std::string> drain(std::vector<std::string>& journal) { return std::exchange(journal, {}); }

void run(engine::Engine& engine, int frames, double seconds = kStep) {
  for (int i = 0; i < frames; ++i) engine.frame(seconds);
}

GameObject& make_ground(engine::Scene& scene, const std::string& name = "ground") {
  auto& ground = scene.create(name);
  ground.set_layer(engine::layers::ground());
  ground.transform().set_position({0, -0.5f, 0});
  ground.add_component<BoxCollider>().set_size({200, 1, 200});
  return ground;
}

// A flat square of two triangles at height 0, `half` metres from the centre each way.
std::shared_ptr<engine::TriangleMesh> flat_square(float half) {
  auto mesh = std::make_shared<engine::TriangleMesh>();
  mesh->vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
  mesh->indices = {0, 2, 1, 0, 3, 2};
  return mesh;
}

GameObject& make_ball(engine::Scene& scene, Vec3 at, const std::string& name = "ball") {
  auto& ball = scene.create(name);
  ball.transform().set_position(at);
  ball.add_component<SphereCollider>().set_radius(0.5f);
  ball.add_component<Rigidbody>().set_mass(2.0f);
  return ball;
}

struct World {
  engine::Engine engine;
  engine::PhysicsWorld physics{engine};
  engine::Scene& scene() { return engine.active_scene(); }
};

// ---------------------------------------------------------------------------------------------

struct GroundCase {
  const char* name;  // what the ground is made of
  bool mesh;         // a triangle mesh rather than a box
};

class FallingBody : public ::testing::TestWithParam<GroundCase> {};

TEST_P(FallingBody, FallsAndComesToRestOnTheGround) {
  std::vector<std::string> journal;
  World w;
  if (GetParam().mesh) {
    auto& ground = w.scene().create("ground");
    ground.add_component<engine::MeshCollider>().set_mesh(flat_square(50));
  } else {
    make_ground(w.scene());
  }
  auto& ball = make_ball(w.scene(), {0, 5, 0});
  auto& log = ball.add_component<ContactLog>(journal, w.physics, "");

  run(w.engine, 25);  // half a second: still in the air, falling
  EXPECT_LT(ball.transform().position().y, 5.0f - 0.9f);
  EXPECT_LT(ball.get_component<Rigidbody>()->velocity().y, -4.0f);
  EXPECT_TRUE(journal.empty());

  run(w.engine, 200);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
  EXPECT_LT(ball.get_component<Rigidbody>()->velocity().length(), 0.05f);
  EXPECT_THAT(journal, ElementsAre("collision enter ground")) << "it lands once and stays";
  EXPECT_GT(log.stays_, 150);
  EXPECT_NEAR(log.last_.normal.y, 1.0f, 0.05f) << "the normal points from the ground to the ball";
}

INSTANTIATE_TEST_SUITE_P(Grounds, FallingBody, ::testing::Values(GroundCase{"Box", false}, GroundCase{"Mesh", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A body passing through a trigger volume, moved in each of the ways the game moves cars.
struct PassCase {
  const char* name;  // how the body moves
  enum Kind { KinematicByCode, KinematicMove, Dynamic } kind;
};

class TriggerPass : public ::testing::TestWithParam<PassCase> {};

TEST_P(TriggerPass, RaisesOneEnterAndOneExitOnBothSides) {
  std::vector<std::string> journal;
  World w;
  auto& gate = w.scene().create("gate");
  gate.transform().set_position({0, 0, 10});
  gate.add_component<BoxCollider>().set_trigger(true);
  gate.get_component<BoxCollider>()->set_size({4, 4, 1});
  gate.add_component<ContactLog>(journal, w.physics, "gate");

  auto& car = w.scene().create("car");
  car.add_component<BoxCollider>();
  auto& body = car.add_component<Rigidbody>();
  body.set_use_gravity(false);
  body.set_kinematic(GetParam().kind != PassCase::Dynamic);
  car.add_component<ContactLog>(journal, w.physics, "car");
  if (GetParam().kind == PassCase::Dynamic) body.set_velocity({0, 0, 10});

  for (int i = 1; i <= 100; ++i) {  // 2 s at 10 m/s: from z = 0 to z = 20
    const Vec3 next{0, 0, 0.2f * static_cast<float>(i)};
    if (GetParam().kind == PassCase::KinematicByCode) car.transform().set_position(next);
    if (GetParam().kind == PassCase::KinematicMove) body.move_position(next);
    w.engine.frame(kStep);
  }
  EXPECT_NEAR(car.transform().position().z, 20.0f, 0.05f);
  EXPECT_THAT(journal, ElementsAre("gate: trigger enter car", "car: trigger enter gate", "gate: trigger exit car",
                                   "car: trigger exit gate"));
  if (GetParam().kind == PassCase::KinematicMove) {
    EXPECT_NEAR(body.velocity().z, 10.0f, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerPass,
                         ::testing::Values(PassCase{"KinematicMovedByCode", PassCase::KinematicByCode},
                                           PassCase{"KinematicMovePosition", PassCase::KinematicMove},
                                           PassCase{"Dynamic", PassCase::Dynamic}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Physics, ContactRaisesOneStayPerStepAndAnExitWhenItEnds) {
  std::vector<std::string> journal;
  World w;
  auto& wall = w.scene().create("wall");
  wall.transform().set_position({0, 0, 5});
  wall.add_component<BoxCollider>().set_size({10, 10, 1});
  auto& box = w.scene().create("box");
  box.add_component<BoxCollider>();
  auto& body = box.add_component<Rigidbody>();
  body.set_use_gravity(false);
  auto& log = box.add_component<ContactLog>(journal, w.physics, "");
  log.log_stays_ = true;

  // Pressed against the wall for two seconds, then pulled away.
  uint64_t enter_step = 0;
  log.on_event_ = [&](const std::string& what) {
    if (what.starts_with("collision enter")) enter_step = w.physics.step_count();
  };
  for (int i = 0; i < 100; ++i) {
    body.add_force({0, 0, 20}, ForceMode::Acceleration);
    w.engine.frame(kStep);
  }
  ASSERT_GT(enter_step, 0u);
  EXPECT_NEAR(log.last_.normal.z, -1.0f, 0.05f);
  const int stays = log.stays_;
  EXPECT_EQ(static_cast<uint64_t>(stays), w.physics.step_count() - enter_step) << "one stay in every later step";
  for (size_t i = 1; i < log.stay_steps_.size(); ++i) EXPECT_EQ(log.stay_steps_[i], log.stay_steps_[i - 1] + 1);

  box.transform().set_position({0, 0, -5});  // put back by code, as a respawn does
  run(w.engine, 5);
  EXPECT_EQ(log.stays_, stays);
  ASSERT_GE(journal.size(), 3u);
  EXPECT_EQ(journal.front(), "collision enter wall");
  EXPECT_EQ(journal.back(), "collision exit wall");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "collision exit wall"), 1);
}

TEST(Physics, ACrashReportsItsImpactSpeed) {
  std::vector<std::string> journal;
  World w;
  auto& wall = w.scene().create("wall");
  wall.transform().set_position({0, 0, 3});
  wall.add_component<BoxCollider>().set_size({10, 10, 1});
  auto& box = w.scene().create("box");
  box.add_component<BoxCollider>();
  auto& body = box.add_component<Rigidbody>();
  body.set_use_gravity(false);
  body.set_velocity({0, 0, 8});
  auto& log = box.add_component<ContactLog>(journal, w.physics, "");
  run(w.engine, 30);
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "collision enter wall");
  // Seen from the box, the wall comes at it with the box's speed.
  EXPECT_NEAR(log.entered_.relative_velocity.z, -8.0f, 0.05f);
  EXPECT_NEAR(log.entered_.normal.z, -1.0f, 0.05f);
  EXPECT_LT(body.velocity().z, 0.5f) << "the box has stopped at the wall";
}

TEST(Physics, KinematicBodyIgnoresForcesAndGravity) {
  World w;
  auto& box = w.scene().create("box");
  box.transform().set_position({1, 2, 3});
  box.add_component<BoxCollider>();
  auto& body = box.add_component<Rigidbody>();
  body.set_kinematic(true);
  for (ForceMode mode : {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse, ForceMode::VelocityChange}) {
    body.add_force({100, 100, 100}, mode);
    body.add_relative_torque({0, 100, 0}, mode);
  }
  body.set_velocity({5, 0, 0});
  run(w.engine, 50);
  EXPECT_EQ(box.transform().position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(box.transform().rotation(), Quat::identity());
  EXPECT_EQ(body.velocity(), Vec3{});

  // Back to dynamic, it falls.
  body.set_kinematic(false);
  run(w.engine, 10);
  EXPECT_LT(box.transform().position().y, 1.9f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float linear;   // velocity gained from 10 N (or its counterpart) on 2 kg in one step
  float angular;  // angular velocity gained from a torque of 10 about y
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, GiveTheirOwnVelocityChange) {
  World w;
  w.physics.set_gravity({});
  auto& ball = make_ball(w.scene(), {0, 0, 0});  // radius 0.5, 2 kg: moment 0.4 * 2 * 0.25 = 0.2
  auto& body = *ball.get_component<Rigidbody>();
  body.set_angular_drag(0);
  ball.transform().set_rotation(Quat::euler(0, 90, 0));
  body.add_relative_force({0, 0, 10}, GetParam().mode);  // local forward is world +x after the turn
  body.add_relative_torque({0, 2, 0}, GetParam().mode);
  body.add_torque({0, 8, 0}, GetParam().mode);
  w.engine.frame(kStep);
  EXPECT_NEAR(body.velocity().x, GetParam().linear, 1e-4f);
  EXPECT_NEAR(body.velocity().z, 0.0f, 1e-4f);
  EXPECT_NEAR(body.angular_velocity().y, GetParam().angular, 1e-3f);
  EXPECT_NEAR(body.inertia_tensor().y, 0.2f, 1e-5f);
  w.engine.frame(kStep);
  EXPECT_NEAR(body.velocity().x, GetParam().linear, 1e-4f) << "applied once, not again";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModes,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2 * 0.02f, 10.0f / 0.2f * 0.02f},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * 0.02f, 10.0f * 0.02f},
                      ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2, 10.0f / 0.2f},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f, 10.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct SpinCase {
  const char* name;
  bool frozen;   // freeze rotation
  Vec3 center;   // centre of mass, local
  float spin_x;  // angular velocity about x after a 4 N s push at (0, 1, 0) along +z
};

class PushOffCentre : public ::testing::TestWithParam<SpinCase> {};

TEST_P(PushOffCentre, TurnsAboutTheCentreOfMassUnlessFrozen) {
  World w;
  w.physics.set_gravity({});
  auto& ball = make_ball(w.scene(), {0, 0, 0});  // moment 0.2 about its centre
  auto& body = *ball.get_component<Rigidbody>();
  body.set_angular_drag(0);
  body.set_freeze_rotation(GetParam().frozen);
  body.set_center_of_mass(GetParam().center);
  body.add_force_at_position({0, 0, 4}, {0, 1, 0}, ForceMode::Impulse);
  w.engine.frame(kStep);
  EXPECT_NEAR(body.velocity().z, 2.0f, 1e-4f) << "the push moves the body the same in every case";
  EXPECT_NEAR(body.angular_velocity().x, GetParam().spin_x, 0.05f);
  run(w.engine, 10);
  if (GetParam().frozen) {
    EXPECT_EQ(ball.transform().rotation(), Quat::identity());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, PushOffCentre,
    ::testing::Values(SpinCase{"Free", false, {0, 0, 0}, 4.0f / 0.2f},  // tips forward: (0,1,0) x (0,0,4)
                      SpinCase{"Frozen", true, {0, 0, 0}, 0.0f},
                      SpinCase{"PushedThroughTheCentre", false, {0, 1, 0}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Physics, DragDampsPerSecond) {
  World w;
  w.physics.set_gravity({});
  auto& ball = make_ball(w.scene(), {0, 10, 0});
  auto& body = *ball.get_component<Rigidbody>();
  body.set_drag(1.0f);
  body.set_angular_drag(100.0f);  // what the race gives its cars
  body.set_velocity({10, 0, 0});
  body.set_angular_velocity({0, 3, 0});
  w.engine.frame(kStep);
  EXPECT_NEAR(body.velocity().x, 10.0f / 1.02f, 1e-4f);
  EXPECT_NEAR(body.angular_velocity().y, 3.0f / 3.0f, 1e-4f) << "1 / (1 + 100 * 0.02)";
  EXPECT_NEAR(ball.transform().position().x, 10.0f * 0.02f, 1e-4f) << "the step moves at the full speed";
  run(w.engine, 49);
  EXPECT_NEAR(body.velocity().x, 10.0f / std::pow(1.02f, 50.0f), 1e-3f);  // close to 10 / e after 1 s
}

TEST(Physics, CodeMovesTeleportAtOnceAndKeepTheVelocity) {
  World w;
  w.physics.set_gravity({});
  auto& ball = make_ball(w.scene(), {0, 0, 0});
  auto& body = *ball.get_component<Rigidbody>();
  body.set_velocity({0, 0, 5});
  run(w.engine, 10);
  ball.transform().set_position({50, 0, 0});
  ball.transform().set_rotation(Quat::euler(0, 45, 0));
  w.engine.frame(kStep);
  EXPECT_NEAR(ball.transform().position().x, 50.0f, 1e-4f);
  EXPECT_NEAR(ball.transform().position().z, 0.1f, 1e-4f);
  EXPECT_NEAR(ball.transform().euler_angles().y, 45.0f, 1e-2f);
  EXPECT_NEAR(body.velocity().z, 5.0f, 1e-4f);
}

struct RemovalCase {
  const char* name;
  std::function<void(engine::Engine&, GameObject&)> remove;   // takes the ground away
  std::function<void(engine::Engine&, GameObject&)> restore;  // brings it back (nullptr: gone)
};

class Removal : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(Removal, TakesTheCollidersOutAtOnceAndSilently) {
  std::vector<std::string> journal;
  World w;
  auto& ground = make_ground(w.scene());
  auto& ball = make_ball(w.scene(), {0, 0.5f, 0});
  ball.add_component<ContactLog>(journal, w.physics, "");
  run(w.engine, 20);
  EXPECT_THAT(drain(journal), ElementsAre("collision enter ground"));
  ASSERT_EQ(w.physics.raycast({0, 10, 5}, Vec3::down(), 20).value_or(engine::RaycastHit{}).object, &ground);

  GetParam().remove(w.engine, ground);
  EXPECT_FALSE(w.physics.raycast({0, 10, 5}, Vec3::down(), 20)) << "gone from queries at once";
  run(w.engine, 25);
  EXPECT_LT(ball.transform().position().y, -0.5f) << "nothing holds the ball up";
  EXPECT_TRUE(journal.empty()) << "removal raises no exit";

  if (GetParam().restore) {
    ball.transform().set_position({0, 0.5f, 0});
    GetParam().restore(w.engine, ground);
    run(w.engine, 5);
    EXPECT_THAT(drain(journal), ElementsAre("collision enter ground"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Removal,
    ::testing::Values(RemovalCase{"Hide", [](engine::Engine&, GameObject& g) { g.set_active(false); },
                                  [](engine::Engine&, GameObject& g) { g.set_active(true); }},
                      RemovalCase{
                          "DisableCollider",
                          [](engine::Engine&, GameObject& g) { g.get_component<BoxCollider>()->set_enabled(false); },
                          [](engine::Engine&, GameObject& g) { g.get_component<BoxCollider>()->set_enabled(true); }},
                      RemovalCase{"Destroy",
                                  [](engine::Engine& e, GameObject& g) {
                                    e.destroy(g);
                                    e.frame(0.001);  // destruction happens at the end of the frame
                                  },
                                  nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Physics, CallbacksMayDestroyAndHideWhatTheyTouch) {
  std::vector<std::string> journal;
  World w;
  w.physics.set_gravity({});
  // Two triggers in a row; the first hides the second when a car enters, and destroys the car.
  auto& first = w.scene().create("first");
  first.add_component<BoxCollider>().set_trigger(true);
  auto& second = w.scene().create("second");
  second.add_component<BoxCollider>().set_trigger(true);
  second.add_component<ContactLog>(journal, w.physics, "second");
  auto& car = w.scene().create("car");
  car.add_component<BoxCollider>();
  car.add_component<Rigidbody>().set_kinematic(true);
  car.add_component<ContactLog>(journal, w.physics, "car");
  auto& log = first.add_component<ContactLog>(journal, w.physics, "first");
  log.on_event_ = [&](const std::string& what) {
    if (what != "trigger enter car") return;
    second.set_active(false);
    w.engine.destroy(car);
  };
  w.engine.frame(kStep);
  // The parties in the order they joined: the first trigger, then the car (still there until the
  // end of the frame); the hidden second trigger gets nothing.
  EXPECT_THAT(journal, ElementsAre("first: trigger enter car", "car: trigger enter first"));
  EXPECT_EQ(w.scene().find("car"), nullptr);
  run(w.engine, 3);
  EXPECT_EQ(journal.size(), 2u);
}

TEST(Physics, TriggerOnAChildOfABodyReportsToTheChildAndTheBody) {
  std::vector<std::string> journal;
  World w;
  make_ground(w.scene());
  auto& checkpoint = w.scene().create("checkpoint");
  checkpoint.transform().set_position({0, 1, 0});
  checkpoint.add_component<BoxCollider>().set_trigger(true);
  checkpoint.add_component<ContactLog>(journal, w.physics, "checkpoint");

  auto& car = w.scene().create("car");
  car.transform().set_position({0, 0.5f, -10});
  car.add_component<Rigidbody>().set_use_gravity(false);
  car.add_component<ContactLog>(journal, w.physics, "car");
  auto& shell = car.create_child("shell");  // solid collider on a child: part of the car's body
  shell.add_component<BoxCollider>().set_size({0.5f, 0.5f, 0.5f});
  auto& sensor = car.create_child("sensor");
  sensor.transform().set_local_position({0, 0, 3});
  sensor.add_component<BoxCollider>().set_trigger(true);
  sensor.add_component<ContactLog>(journal, w.physics, "sensor");

  car.get_component<Rigidbody>()->set_velocity({0, 0, 5});
  run(w.engine, 70);  // the sensor, 3 m ahead, reaches the checkpoint; the shell not yet
  EXPECT_THAT(journal, ElementsAre("checkpoint: trigger enter sensor", "sensor: trigger enter checkpoint",
                                   "car: trigger enter checkpoint"));
  run(w.engine, 30);  // the sensor leaves, then the shell (the car's body itself) arrives
  EXPECT_THAT(
      std::vector(journal.begin() + 3, journal.end()),
      ElementsAre("checkpoint: trigger exit sensor", "sensor: trigger exit checkpoint", "car: trigger exit checkpoint",
                  "checkpoint: trigger enter car", "car: trigger enter checkpoint"));
}

TEST(Physics, RaycastsFilterByLayerTriggerAndBody) {
  World w;
  auto& ground = make_ground(w.scene());
  auto& cloud = w.scene().create("cloud");
  cloud.transform().set_position({0, 5, 0});
  cloud.add_component<BoxCollider>().set_trigger(true);
  auto& car = w.scene().create("car");
  car.set_layer(engine::layers::kVehicle);
  car.transform().set_position({0, 2, 0});
  car.add_component<Rigidbody>().set_kinematic(true);
  auto& shell = car.create_child("shell");
  shell.add_component<BoxCollider>();

  const Vec3 above{0, 10, 0};
  auto hit = w.physics.raycast(above, Vec3::down(), 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &shell) << "the hit names the collider's object, the body separately";
  EXPECT_EQ(hit->rigidbody, car.get_component<Rigidbody>());
  EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);

  hit = w.physics.raycast(above, Vec3::down(), 20, engine::layers::kDefaultRaycast, engine::QueryTriggers::Hit);
  EXPECT_EQ(hit->object, &cloud);
  hit = w.physics.raycast(above, Vec3::down(), 20, engine::layers::kDefaultRaycast, engine::QueryTriggers::Ignore,
                          car.get_component<Rigidbody>());
  EXPECT_EQ(hit->object, &ground);
  hit = w.physics.raycast(above, Vec3::down(), 20, engine::layers::mask(engine::layers::ground()));
  EXPECT_EQ(hit->object, &ground);
  EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
  EXPECT_FALSE(w.physics.raycast(above, Vec3::down(), 5));

  car.transform().set_position({30, 2, 0});  // moved by code: queries see it at once
  EXPECT_EQ(w.physics.raycast({30, 10, 0}, Vec3::down(), 20)->object, &shell);
}

// A ray meets the nearest of several shapes whose bounds overlap along it, whichever the world
// looks at first (the order they joined) and from whichever side it comes: a road mesh over
// the ground plate, a box turned on its edge (its bounds reach well above its faces) and a
// ball beside it.
struct NearestHitCase {
  const char* name;
  Vec3 from;
  Vec3 direction;
  const char* object;  // nullptr: nothing within reach
  float distance;
};

class NearestHit : public ::testing::TestWithParam<NearestHitCase> {};

TEST_P(NearestHit, IsFoundWhateverTheOrderOfJoining) {
  const NearestHitCase& c = GetParam();
  for (const bool ground_first : {true, false}) {
    SCOPED_TRACE(ground_first ? "ground first" : "ground last");
    World w;
    auto make_plate = [&] { make_ground(w.scene(), "plate"); };
    if (ground_first) make_plate();
    auto& road = w.scene().create("road");
    road.transform().set_position({0, 0.5f, 0});
    road.add_component<engine::MeshCollider>().set_mesh(flat_square(5));
    auto& diamond = w.scene().create("diamond");  // a 2 m box on its edge: its top at 3.41 m
    diamond.transform().set_position({20, 2, 0});
    diamond.transform().set_rotation(Quat::euler(0, 0, 45));
    diamond.add_component<BoxCollider>().set_size({2, 2, 2});
    auto& ball = w.scene().create("ball");
    ball.transform().set_position({21.2f, 3, 0});
    ball.add_component<SphereCollider>().set_radius(0.5f);
    if (!ground_first) make_plate();
    const auto hit = w.physics.raycast(c.from, c.direction, 30);
    if (c.object == nullptr) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), c.object);
    EXPECT_NEAR(hit->distance, c.distance, 0.02f) << "a box's edges are rounded by its 4 cm margin";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, NearestHit,
    ::testing::Values(
        NearestHitCase{"RoadOverThePlate", {0, 10, 0}, Vec3::down(), "road", 9.5f},
        NearestHitCase{"PlateBesideTheRoad", {8, 10, 0}, Vec3::down(), "plate", 10.0f},
        NearestHitCase{"RoadFromBelowTheBoundsOfThePlate", {0, 0.75f, 0}, Vec3::down(), "road", 0.25f},
        NearestHitCase{"TheTopEdgeOfTheDiamond", {20, 10, 0}, Vec3::down(), "diamond", 10.0f - 3.414f},
        // Within the diamond's bounds but past its slope: the ball is nearer.
        NearestHitCase{"TheBallInTheDiamondsBounds", {21.2f, 10, 0}, Vec3::down(), "ball", 6.5f},
        // Beside the ball, the diamond's slope lower down.
        NearestHitCase{
            "TheSlopeUnderTheBounds", {20.8f, 10, 0.8f}, Vec3::down(), "diamond", 10.0f - (2.0f + 1.414f - 0.8f)},
        NearestHitCase{"SidewaysThroughTheBallToTheDiamond", {30, 3, 0}, Vec3{-1, 0, 0}, "ball", 8.3f},
        NearestHitCase{"SidewaysAtTheDiamond", {10, 2, 0}, Vec3{1, 0, 0}, "diamond", 10.0f - 1.414f},
        NearestHitCase{"UpIntoNothing", {0, 1, 0}, Vec3::up(), nullptr, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// The world looks only at colliders whose objects, or objects above them, code has written
// since its last look; every such move must reach the next ray, and so must a second move after
// that ray, however the move is made.
// The world keeps the bounds of what moves (bodies, and triggers riding on them) up to date
// among many static shapes, also once bodies before them have left the world and the order of
// the rest has changed: rays find each falling body where it now is.
TEST(Physics, QueriesFindMovingBodiesWhereTheyAreAfterOthersLeave) {
  World w;
  for (int k = 0; k < 30; ++k) {
    auto& wall = w.scene().create("wall" + std::to_string(k));
    wall.transform().set_position({-100.0f - 3.0f * k, 0, 0});
    wall.add_component<BoxCollider>();
  }
  std::vector<GameObject*> balls;
  for (int k = 0; k < 5; ++k) balls.push_back(&make_ball(w.scene(), {10.0f * k, 50.0f, 0}));
  auto& tag = balls[4]->create_child("tag");
  auto& sensor = tag.add_component<SphereCollider>();
  sensor.set_radius(1.0f);  // reaches above the ball, so a ray meets it first
  sensor.set_trigger(true);
  const auto found_at = [&](const GameObject& ball, engine::QueryTriggers triggers) {
    const Vec3 at = ball.transform().position();
    const auto hit = w.physics.raycast(at + Vec3{0, 5, 0}, Vec3::down(), 20, engine::layers::kDefaultRaycast, triggers);
    return hit ? hit->object : nullptr;
  };
  for (const int leaving : {0, 2}) {
    w.engine.destroy(*balls[static_cast<size_t>(leaving)]);
    balls[static_cast<size_t>(leaving)] = nullptr;
    run(w.engine, 30);
    for (GameObject* ball : balls) {
      if (ball == nullptr) continue;
      SCOPED_TRACE(ball->transform().position().x);
      ASSERT_LT(ball->transform().position().y, 49.0f) << "it falls";
      EXPECT_EQ(found_at(*ball, engine::QueryTriggers::Ignore), ball);
    }
    EXPECT_EQ(found_at(*balls[4], engine::QueryTriggers::Hit), &tag) << "the trigger rides along";
  }
}

struct StaticMoveCase {
  const char* name;
  std::function<void(GameObject& grandparent, GameObject& parent, GameObject& box, float to_x)> move;
};

class StaticMove : public ::testing::TestWithParam<StaticMoveCase> {};

TEST_P(StaticMove, IsWhereTheTransformsSayAtTheNextRay) {
  World w;
  auto& grandparent = w.scene().create("grandparent");
  auto& parent = grandparent.create_child("parent");
  auto& box = parent.create_child("box");
  box.add_component<BoxCollider>().set_size({1, 1, 1});
  auto hit_at = [&](float x) {
    const auto hit = w.physics.raycast({x, 10, 0}, Vec3::down(), 20);
    return hit && hit->object == &box;
  };
  ASSERT_TRUE(hit_at(0));
  for (const float to_x : {20.0f, -35.0f}) {
    SCOPED_TRACE(to_x);
    GetParam().move(grandparent, parent, box, to_x);
    EXPECT_TRUE(hit_at(to_x));
    EXPECT_FALSE(hit_at(0)) << "still at the old place";
    w.engine.frame(kStep);  // a step in between changes nothing
    EXPECT_TRUE(hit_at(to_x));
    // Back to the start for the next move, seen at once too.
    box.set_parent(&parent, /*keep_world=*/false);
    grandparent.transform().set_position({});
    grandparent.transform().set_rotation(Quat::identity());
    parent.transform().set_local_position({});
    box.transform().set_local_position({});
    EXPECT_TRUE(hit_at(0));
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, StaticMove,
                         ::testing::Values(StaticMoveCase{"Itself",
                                                          [](GameObject&, GameObject&, GameObject& box, float x) {
                                                            box.transform().set_position({x, 0, 0});
                                                          }},
                                           StaticMoveCase{"ItsParent",
                                                          [](GameObject&, GameObject& parent, GameObject&, float x) {
                                                            parent.transform().set_position({x, 0, 0});
                                                          }},
                                           StaticMoveCase{
                                               "ItsGrandparentTurnedAboutAFarPivot",
                                               [](GameObject& grandparent, GameObject& parent, GameObject&, float x) {
                                                 // The parent sits x/2 behind the grandparent along its x axis; half
                                                 // a turn and a shift of x/2 put the box at x.
                                                 parent.transform().set_local_position({-x / 2, 0, 0});
                                                 grandparent.transform().set_rotation(Quat::euler(0, 180, 0));
                                                 grandparent.transform().set_position({x / 2, 0, 0});
                                               }},
                                           StaticMoveCase{"ANewParent",
                                                          [](GameObject&, GameObject&, GameObject& box, float x) {
                                                            auto& carrier = box.scene().create("carrier");
                                                            carrier.transform().set_position({x, 0, 0});
                                                            box.set_parent(&carrier, /*keep_world=*/false);
                                                          }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A loose body resting on the ground goes to sleep: from then on it stays exactly where it is
// and costs nothing, while it still touches the ground; a push, a velocity of its own, a move by
// code, a body falling on it or a kinematic body driving into it wakes it.
// Drives a kinematic body at a steady velocity with move_position, as the opponents' movers do.
class Driver : public engine::Behaviour {
 public:
  explicit Driver(Vec3 velocity) : velocity_(velocity) {}
  void fixed_update() override {
    game_object()->get_component<Rigidbody>()->move_position(transform()->position() +
                                                             velocity_ * static_cast<float>(kStep));
  }

 private:
  Vec3 velocity_;  // metres per second
};

struct WakeCase {
  const char* name;
  std::function<void(World&, GameObject& crate)> wake;
};

class Sleep : public ::testing::TestWithParam<WakeCase> {};

TEST_P(Sleep, ARestingBodySleepsUntilSomethingWakesIt) {
  World w;
  std::vector<std::string> journal;
  make_ground(w.scene());
  auto& crate = w.scene().create("crate");
  crate.transform().set_position({0, 1, 0});
  crate.add_component<BoxCollider>().set_size({1, 1, 1});
  auto& body = crate.add_component<Rigidbody>();
  body.set_mass(50);
  auto& log = crate.add_component<ContactLog>(journal, w.physics, "");
  run(w.engine, 300);  // lands, settles and falls asleep (six seconds)
  const Vec3 resting = crate.transform().position();
  const int stays = log.stays_;
  run(w.engine, 100);
  EXPECT_EQ(crate.transform().position(), resting) << "asleep: not a hair of movement";
  EXPECT_EQ(body.velocity(), Vec3{});
  EXPECT_EQ(log.stays_, stays + 100) << "it still rests on the ground, one stay a step";

  GetParam().wake(w, crate);
  run(w.engine, 60);
  EXPECT_FALSE(crate.transform().position() == resting) << "woken";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Sleep,
    ::testing::Values(WakeCase{"APush",
                               [](World&, GameObject& crate) {
                                 crate.get_component<Rigidbody>()->add_force({0, 0, 4}, ForceMode::VelocityChange);
                               }},
                      WakeCase{"AVelocity",
                               [](World&, GameObject& crate) {
                                 crate.get_component<Rigidbody>()->set_velocity({2, 0, 0});
                               }},
                      WakeCase{"AMoveByCode",
                               [](World&, GameObject& crate) {
                                 crate.transform().set_position({0, 3, 0});
                               }},
                      WakeCase{"ABodyFallingOnIt",
                               [](World& w, GameObject&) {
                                 make_ball(w.scene(), {0.3f, 3, 0});
                               }},
                      WakeCase{"AKinematicBodyDrivingIntoIt",
                               [](World& w, GameObject&) {
                                 auto& pusher = w.scene().create("pusher");
                                 pusher.transform().set_position({-3, 0.5f, 0});
                                 pusher.add_component<BoxCollider>().set_size({1, 1, 1});
                                 pusher.add_component<Rigidbody>().set_kinematic(true);
                                 pusher.add_component<Driver>(Vec3{6, 0, 0});
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Physics, ShortRaysNeverMissALargeGroundPlate) {
  World w;
  auto& plate = w.scene().create("plate");
  plate.transform().set_position({0, -0.5f, 0});
  plate.add_component<BoxCollider>().set_size({2000, 1, 2000});
  int misses = 0;
  for (int i = 0; i < 400; ++i) {  // the cars' ground checks: half a metre above, a metre long
    const Vec3 from{0.37f * static_cast<float>(i % 20) - 3.0f, 0.5f, 0.16f * static_cast<float>(i)};
    const auto hit = w.physics.raycast(from, Vec3::down(), 1.0f);
    if (!hit || std::fabs(hit->distance - 0.5f) > 1e-3f) ++misses;
  }
  EXPECT_EQ(misses, 0);
}

TEST(Physics, InterpolationBlendsTheDrawnPoseOnlyBetweenSteps) {
  World w;
  w.physics.set_gravity({});
  auto& ball = make_ball(w.scene(), {0, 0, 0});
  auto& body = *ball.get_component<Rigidbody>();
  body.set_interpolation(true);
  body.set_velocity({10, 0, 0});  // 0.2 m per step

  // Records where game code sees the ball.
  struct Watcher : engine::Behaviour {
    explicit Watcher(GameObject& target) : target_(target) {}
    void update() override { in_update = target_.transform().position().x; }
    void late_update() override { in_late = target_.transform().position().x; }
    GameObject& target_;
    float in_update = 0, in_late = 0;
  };
  auto& watcher = w.scene().create("watcher").add_component<Watcher>(ball);
  w.engine.frame(0.03);  // one step and half a step left over
  EXPECT_NEAR(watcher.in_update, 0.2f, 1e-4f);
  EXPECT_NEAR(watcher.in_late, 0.1f, 1e-4f) << "half way between the last two steps";
  w.engine.frame(0.005);  // no step: game code sees the simulated pose, the blend moves on
  EXPECT_NEAR(watcher.in_update, 0.2f, 1e-4f);
  EXPECT_NEAR(watcher.in_late, 0.15f, 1e-4f);
  EXPECT_NEAR(body.velocity().x, 10.0f, 1e-4f);
}

TEST(Physics, InterpolationAlsoSmoothsKinematicMoves) {
  World w;
  auto& mover = w.scene().create("mover");
  mover.add_component<BoxCollider>();
  auto& body = mover.add_component<Rigidbody>();
  body.set_kinematic(true);
  body.set_interpolation(true);
  body.move_position({1, 0, 0});
  w.engine.frame(0.03);  // the move happens in the step; the drawn pose is half way there
  EXPECT_NEAR(mover.transform().position().x, 0.5f, 1e-4f);
  w.engine.frame(0.01);  // the next step has no move: the blend has arrived
  EXPECT_NEAR(mover.transform().position().x, 1.0f, 1e-4f);
  EXPECT_EQ(body.velocity(), Vec3{});
  mover.transform().set_position({5, 0, 0});  // a teleport is shown as written
  w.engine.frame(0.001);
  EXPECT_NEAR(mover.transform().position().x, 5.0f, 1e-4f);
}

// Same scene, same inputs: the same numbers, bit for bit.
std::vector<float> pile_up() {
  World w;
  make_ground(w.scene());
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 8; ++i) {
    auto& box = w.scene().create("box" + std::to_string(i));
    box.transform().set_position({0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0});
    box.transform().set_rotation(Quat::euler(0, 10.0f * static_cast<float>(i), 5));
    box.add_component<BoxCollider>();
    box.add_component<Rigidbody>();
    boxes.push_back(&box);
  }
  boxes[0]->get_component<Rigidbody>()->add_force({300, 0, 0}, ForceMode::Impulse);
  run(w.engine, 150);
  std::vector<float> numbers;
  for (GameObject* box : boxes) {
    const Vec3 p = box->transform().position();
    const Quat q = box->transform().rotation();
    numbers.insert(numbers.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return numbers;
}

TEST(Physics, SameInputsGiveTheSameResults) { EXPECT_EQ(pile_up(), pile_up()); }

TEST(Physics, LayersHaveNames) {
  EXPECT_EQ(engine::layers::named("Ground"), engine::layers::ground());
  EXPECT_EQ(engine::layers::name_of(engine::layers::ground()), "Ground");
  EXPECT_EQ(engine::layers::named("Nowhere"), -1);
  EXPECT_EQ(engine::layers::name_of(40), "");
  EXPECT_EQ(engine::layers::mask(40), 0u);
}

TEST(Physics, BadMeshDataCollidesWithNothingAndSaysSo) {
  World w;
  w.engine.log().capture();
  auto mesh = std::make_shared<engine::TriangleMesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}};
  mesh->indices = {0, 1, 2};
  auto& ground = w.scene().create("broken");
  ground.add_component<engine::MeshCollider>().set_mesh(mesh);
  w.engine.frame(kStep);
  EXPECT_TRUE(w.engine.log().contains("points past the 2 vertices"));
  EXPECT_FALSE(w.physics.raycast({0.5f, 1, 0}, Vec3::down(), 5));
}

}  // namespace
