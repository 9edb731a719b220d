#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "recorder.h"

using test::Recorder;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> drain(std::vector<std::string>& journal) { return std::exchange(journal, {}); }

TEST(Lifecycle, HooksRunInCreationOrderAndStartOnce) {
  std::vector<std::string> journal;  // outlives the engine, whose teardown still notes
  engine::Engine engine;
  auto& a = engine.active_scene().create("a");
  a.add_component<Recorder>(journal, "a");
  a.add_component<Recorder>(journal, "b");
  EXPECT_THAT(drain(journal), ElementsAre("a:awake", "a:enable", "b:awake", "b:enable"));

  engine.frame(0.01);  // less than a fixed step: no fixed update yet
  EXPECT_THAT(drain(journal), ElementsAre("a:start", "b:start", "a:update", "b:update", "a:late", "b:late"));
  engine.frame(0.015);
  EXPECT_THAT(drain(journal), ElementsAre("a:fixed", "b:fixed", "a:update", "b:update", "a:late", "b:late"));
}

// Overrides late_update alone: its update and fixed update are the engine's do-nothing hooks,
// which the passes then leave out; its late update must go on every frame all the same.
class LateOnly : public engine::Behaviour {
 public:
  explicit LateOnly(std::vector<std::string>& journal) : journal_(journal) {}
  void late_update() override { journal_.push_back("late only:late"); }

 private:
  std::vector<std::string>& journal_;
};

// Each pass leaves out the behaviours with nothing to do in it; what the others receive, and in
// which order, stays as when every pass visited every behaviour: a late-only behaviour between
// two full ones, one made during an update, one switched off and on again, and one destroyed.
TEST(Lifecycle, PassesLeaveOutOnlyBehavioursWithNothingToDoInThem) {
  std::vector<std::string> journal;
  engine::Engine engine;
  auto& a = engine.active_scene().create("a");
  a.add_component<Recorder>(journal, "a");
  a.add_component<LateOnly>(journal);
  auto& c = a.add_component<Recorder>(journal, "c");
  drain(journal);
  engine.frame(0.02);
  EXPECT_THAT(drain(journal), ElementsAre("a:start", "c:start", "a:fixed", "c:fixed", "a:update", "c:update", "a:late",
                                          "late only:late", "c:late"));
  for (int i = 0; i < 2; ++i) {
    engine.frame(0.02);
    EXPECT_THAT(drain(journal),
                ElementsAre("a:fixed", "c:fixed", "a:update", "c:update", "a:late", "late only:late", "c:late"));
  }

  c.set_enabled(false);
  engine.frame(0.02);
  c.set_enabled(true);
  drain(journal);
  engine.frame(0.02);
  EXPECT_THAT(drain(journal),
              ElementsAre("a:fixed", "c:fixed", "a:update", "c:update", "a:late", "late only:late", "c:late"))
      << "switched off and on again";

  // A behaviour made during an update: it starts in the next frame and takes every hook from then.
  struct Maker : engine::Behaviour {
    std::vector<std::string>* journal = nullptr;
    bool made = false;
    void update() override {
      if (made) return;
      made = true;
      game_object()->add_component<Recorder>(*journal, "d");
    }
  };
  auto& maker = engine.active_scene().create("maker").add_component<Maker>();
  maker.journal = &journal;
  engine.frame(0.02);  // the maker starts and updates, making d
  EXPECT_THAT(drain(journal), ElementsAre("a:fixed", "c:fixed", "a:update", "c:update", "d:awake", "d:enable", "a:late",
                                          "late only:late", "c:late"));
  engine.frame(0.02);
  EXPECT_THAT(drain(journal), ElementsAre("d:start", "a:fixed", "c:fixed", "d:fixed", "a:update", "c:update",
                                          "d:update", "a:late", "late only:late", "c:late", "d:late"));

  engine.destroy(a);
  engine.frame(0.02);
  drain(journal);
  engine.frame(0.02);
  EXPECT_THAT(drain(journal), ElementsAre("d:fixed", "d:update", "d:late")) << "a's behaviours are gone";
}

TEST(Lifecycle, HiddenObjectsWakeWhenShownAndStopWhenHidden) {
  std::vector<std::string> journal;  // outlives the engine, whose teardown still notes
  engine::Engine engine;
  auto& parent = engine.active_scene().create("parent");
  auto& child = parent.create_child("child");
  parent.set_active(false);
  auto& r = child.add_component<Recorder>(journal, "r");
  engine.frame(0.001);
  EXPECT_TRUE(journal.empty()) << "a hidden object's behaviour neither wakes nor runs";

  parent.set_active(true);
  EXPECT_THAT(drain(journal), ElementsAre("r:awake", "r:enable"));
  engine.frame(0.01);
  EXPECT_THAT(drain(journal), ElementsAre("r:start", "r:update", "r:late"));

  parent.set_active(false);
  EXPECT_THAT(drain(journal), ElementsAre("r:disable"));
  EXPECT_FALSE(child.active_in_hierarchy());
  EXPECT_TRUE(child.active_self());
  parent.set_active(true);
  r.set_enabled(false);
  engine.frame(0.01);
  EXPECT_THAT(drain(journal), ElementsAre("r:enable", "r:disable")) << "start runs once, and not while disabled";
}

// Records the engine systems' moments alongside the behaviours'.
class SystemRecorder : public engine::EngineSystem {
 public:
  explicit SystemRecorder(std::vector<std::string>& journal) : journal_(journal) {}
  void on_input(engine::Engine&) override { journal_.push_back("sys:input"); }
  void on_physics_step(engine::Engine&, float) override { journal_.push_back("sys:physics"); }
  void on_update(engine::Engine&) override { journal_.push_back("sys:update"); }
  void on_render(engine::Engine&) override { journal_.push_back("sys:render"); }
  void on_frame_end(engine::Engine&) override { journal_.push_back("sys:end"); }

 private:
  std::vector<std::string>& journal_;
};

engine::Sequence waits_then_notes(Recorder& r) {
  co_await engine::next_frame();
  r.note("sequence");
  co_await engine::end_of_frame();
  r.note("end of frame");
}

TEST(Lifecycle, OneFrameRunsItsStepsInOrder) {
  std::vector<std::string> journal;  // outlives the engine, whose teardown still notes
  engine::Engine engine;
  SystemRecorder systems(journal);
  engine.add_system(systems);
  auto& object = engine.active_scene().create("o");
  auto& r = object.add_component<Recorder>(journal, "r");
  engine.frame(0.01);
  r.invoke("ping", 0.0);
  r.start_sequence("s", waits_then_notes(r));
  drain(journal);

  engine.frame(0.02);
  EXPECT_THAT(drain(journal), ElementsAre("sys:input", "r:fixed", "sys:physics", "r:update", "sys:update", "r:ping",
                                          "r:sequence", "r:late", "sys:render", "r:end of frame", "sys:end"));
}

TEST(Lifecycle, DestructionWaitsForTheEndOfTheFrame) {
  std::vector<std::string> journal;  // outlives the engine, whose teardown still notes
  engine::Engine engine;
  auto& parent = engine.active_scene().create("parent");
  auto& child = parent.create_child("child");
  auto& pr = parent.add_component<Recorder>(journal, "p");
  child.add_component<Recorder>(journal, "c");
  engine::Handle<engine::GameObject> parent_handle(parent);
  engine::Handle<engine::GameObject> child_handle(child);
  engine::Handle<Recorder> recorder_handle(pr);
  engine.frame(0.005);
  drain(journal);

  engine.destroy(parent);
  engine.destroy(parent);  // twice is once
  EXPECT_TRUE(parent_handle) << "still usable until the frame ends";
  engine.frame(0.005);
  EXPECT_THAT(drain(journal), ElementsAre("p:update", "c:update", "p:late", "c:late", "p:disable", "p:destroy",
                                          "c:disable", "c:destroy"));
  EXPECT_FALSE(parent_handle);
  EXPECT_FALSE(child_handle);
  EXPECT_FALSE(recorder_handle);
  EXPECT_EQ(engine.active_scene().root_count(), 0u);
  EXPECT_EQ(engine.behaviour_count(), 0u);
  engine.frame(0.01);
  EXPECT_TRUE(journal.empty());
}

// Destroys another object from its own destruction and from its update.
class Destroyer : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> victim;  // what goes with it
  bool in_update = false;                     // destroys in update rather than on destroy
  void update() override {
    if (in_update && victim) engine().destroy(*victim);
  }
  void on_destroy() override {
    if (!in_update && victim) engine().destroy(*victim);
  }
};

TEST(Lifecycle, CallbacksMayDestroyObjectsSafely) {
  engine::Engine engine;
  auto& a = engine.active_scene().create("a");
  auto& b = engine.active_scene().create("b");
  auto& c = engine.active_scene().create("c");
  auto& chain = a.add_component<Destroyer>();
  chain.victim = &b;
  auto& self = c.add_component<Destroyer>();
  self.victim = &c;
  self.in_update = true;
  engine.destroy(a);
  engine.frame(0.01);
  EXPECT_EQ(engine.active_scene().root_count(), 0u) << "a takes b with it; c destroys itself in update";
}

// Reads a field that the scene build wires after creating the component.
class NeedsField : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> target;  // wired by the build
  bool saw_target = false;                    // target was set when awake ran
  void awake() override { saw_target = static_cast<bool>(target); }
};

TEST(Lifecycle, SceneBuildWiresFieldsBeforeAwake) {
  engine::Engine engine;
  NeedsField* built = nullptr;
  engine.scenes().register_scene("level", {.prepare = {}, .build = [&](engine::Scene& scene, std::any&) {
                                             auto& holder = scene.create("holder");
                                             built = &holder.add_component<NeedsField>();
                                             built->target = &scene.create("target");
                                           }});
  ASSERT_TRUE(engine.scenes().load_now("level"));
  ASSERT_NE(built, nullptr);
  EXPECT_TRUE(built->saw_target);
}

}  // namespace
