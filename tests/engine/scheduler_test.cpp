/*
 * Drives a whole engine through frames of a given length and checks when delayed calls, coroutine
 * sequences and fixed steps run as the time scale changes. A Recorder on one object adds a line to
 * a shared journal for what reaches it, and the tests read that journal for order and count. No
 * test sleeps or reads a clock: time moves by the frame lengths handed to the engine. A scale has
 * to be set before the frame it is meant to scale.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "recorder.h"

using test::Recorder;
using ::testing::ElementsAre;

namespace {

constexpr double kFrame = 1.0 / 70.0;

struct Fixture {
  std::vector<std::string> journal;  // outlives the engine, whose teardown still notes
  engine::Engine engine;
  engine::GameObject& object = engine.active_scene().create("o");
  Recorder& r = object.add_component<Recorder>(journal, "r");

  Fixture() { engine.log().capture(); }

  // Runs frames until `real_seconds` of real time have passed.
  void run(double real_seconds) {
    // Adding 0.5 rounds to the nearest whole frame where the cast alone would cut down: 1.58 s is
    // 110.6 frames and runs 111.
    for (int frames = static_cast<int>(real_seconds / kFrame + 0.5); frames > 0; --frames) engine.frame(kFrame);
  }
  // The journal without the per-frame hooks.
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (const auto& line : journal) {
      // The label is searched too, so a recorder whose label held one of these words would let its
      // per-frame hooks through.
      if (line.find("ping") != std::string::npos || line.find("count") != std::string::npos ||
          line.find("seq") != std::string::npos)
        out.push_back(line);
    }
    return out;
  }
};

TEST(DelayedCalls, RunInScaledTime) {
  struct Case {
    float scale;
    double not_before, by;  // real seconds
  };
  // 1.6 scaled seconds are 112 frames at scale 1, 224 at 0.5 and 56 at 2. The first run stops one
  // frame short of that and the second goes three frames further, so the call must land in
  // between.
  for (const Case c : {Case{1.0f, 1.58, 1.62}, Case{0.5f, 3.18, 3.22}, Case{2.0f, 0.78, 0.82}}) {
    Fixture f;
    f.engine.time().set_time_scale(c.scale);
    f.r.invoke("ping", 1.6);
    f.run(c.not_before);
    EXPECT_TRUE(f.calls().empty()) << "scale " << c.scale;
    f.run(c.by - c.not_before);
    EXPECT_THAT(f.calls(), ElementsAre("r:ping")) << "scale " << c.scale;
  }
}

TEST(DelayedCalls, TinyTimeScalePracticallyStopsThem) {
  Fixture f;
  f.r.invoke("ping", 1.6);
  f.engine.time().set_time_scale(1e-8f);
  // 42000 frames at this scale add only about 0.000006 scaled seconds, so nearly the whole delay
  // is still to come.
  f.run(600.0);
  EXPECT_TRUE(f.calls().empty());
  f.engine.time().set_time_scale(1.0f);
  f.run(1.7);
  EXPECT_THAT(f.calls(), ElementsAre("r:ping"));
}

TEST(DelayedCalls, SeveralPendingRunInDueOrderThenSchedulingOrder) {
  Fixture f;
  f.r.invoke("count", 0.5);  // runs with 0: no argument given
  f.r.invoke("ping", 0.2);
  f.r.invoke("count", 0.2);
  f.r.invoke("missing", 0.1);
  EXPECT_EQ(f.engine.scheduler().pending_calls(), 4u);
  f.run(1.0);
  // Due time decides first, so the 0.5 call comes last though it was scheduled first; ping and
  // count are both due at 0.2 and keep their scheduling order.
  EXPECT_THAT(f.calls(), ElementsAre("r:ping", "r:count 0", "r:count 0"));
  EXPECT_TRUE(f.engine.log().contains("Recorder has no operation 'missing'"));
}

TEST(DelayedCalls, DestroyedTargetIsDroppedAndDisabledStillRuns) {
  Fixture f;
  auto& other = f.engine.active_scene().create("other");
  auto& doomed = other.add_component<Recorder>(f.journal, "doomed");
  doomed.invoke("ping", 0.1);
  f.r.invoke("ping", 0.1);
  f.r.set_enabled(false);  // a delayed call is never cancelled
  // Both calls are still pending here. The doomed recorder shares the journal, so a call reaching
  // it would show as "doomed:ping".
  f.engine.destroy(other);
  f.run(0.5);
  EXPECT_THAT(f.calls(), ElementsAre("r:ping"));
}

engine::Sequence timeline(Recorder& r) {
  r.note("seq begin");
  co_await engine::wait_seconds(1.0);
  r.note("seq after 1s");
  co_await engine::next_frame();
  r.note("seq next frame");
  co_await engine::end_of_frame();
  r.note("seq end of frame");
}

TEST(Sequences, RunToTheFirstWaitAtOnceThenFollowScaledTime) {
  Fixture f;
  f.engine.frame(kFrame);
  f.engine.time().set_time_scale(0.5f);
  f.r.start_sequence("t", timeline(f.r));
  EXPECT_THAT(f.calls(), ElementsAre("r:seq begin"));
  const double started = f.engine.time().unscaled_time();
  while (f.calls().size() == 1 && f.engine.time().unscaled_time() < 10) f.engine.frame(kFrame);
  EXPECT_THAT(f.calls(), ElementsAre("r:seq begin", "r:seq after 1s"));
  EXPECT_NEAR(f.engine.time().unscaled_time() - started, 2.0, 1.5 * kFrame) << "one scaled second at scale 0.5";
  // One frame gives both notes: the end-of-frame wait begins during this frame and is over when it
  // ends.
  f.engine.frame(kFrame);
  EXPECT_THAT(f.calls(), ElementsAre("r:seq begin", "r:seq after 1s", "r:seq next frame", "r:seq end of frame"));
  EXPECT_EQ(f.engine.scheduler().running_sequences(), 0u);
}

// Takes the flag by reference to see the test change it after the start; a copy would stay false.
engine::Sequence waits_for(Recorder& r, const bool& flag) {
  co_await engine::until([&flag] { return flag; });
  r.note("seq released");
}

TEST(Sequences, ConditionIsCheckedEveryFrame) {
  Fixture f;
  bool flag = false;
  f.r.start_sequence("w", waits_for(f.r, flag));
  f.run(1.0);
  EXPECT_TRUE(f.calls().empty());
  flag = true;
  f.engine.frame(kFrame);
  EXPECT_THAT(f.calls(), ElementsAre("r:seq released"));
}

// Takes the label by value so that the coroutine owns it; a reference would outlive the temporary
// string made for the call.
engine::Sequence ticks(Recorder& r, std::string label) {
  for (;;) {
    r.note("seq " + label);
    co_await engine::next_frame();
  }
}

engine::Sequence stops_itself(Recorder& r) {
  r.note("seq once");
  // The stop comes during the first run, before any wait. The body still goes on to its next
  // co_await, and is not resumed from there.
  r.stop_sequence("self");
  co_await engine::next_frame();
  r.note("seq never");
}

TEST(Sequences, StopByNameFromOutsideAndFromInside) {
  Fixture f;
  f.r.start_sequence("a", ticks(f.r, "a"));
  f.r.start_sequence("b", ticks(f.r, "b"));
  f.r.start_sequence("self", stops_itself(f.r));
  f.engine.frame(kFrame);
  f.r.stop_sequence("a");
  f.engine.frame(kFrame);
  EXPECT_THAT(f.calls(), ElementsAre("r:seq a", "r:seq b", "r:seq once", "r:seq a", "r:seq b", "r:seq b"));
}

TEST(Sequences, HidingOrDestroyingTheObjectStopsThem) {
  Fixture f;
  f.r.start_sequence("a", ticks(f.r, "a"));
  f.object.set_active(false);
  // Showing the object again must not revive the sequence: seven more frames add no second note.
  f.object.set_active(true);
  f.run(0.1);
  EXPECT_THAT(f.calls(), ElementsAre("r:seq a"));

  f.object.set_active(false);
  f.r.start_sequence("b", ticks(f.r, "b"));
  EXPECT_TRUE(f.engine.log().contains("not started, its object is hidden"));

  f.object.set_active(true);
  f.r.start_sequence("c", ticks(f.r, "c"));
  f.engine.destroy(f.object);
  f.run(0.1);
  EXPECT_EQ(f.engine.scheduler().running_sequences(), 0u);
}

TEST(TimeScale, LastWriteOfAFrameScalesTheNextFrame) {
  engine::Engine engine;
  engine.time().set_time_scale(0.2f);
  engine.time().set_time_scale(0.5f);
  engine.frame(0.1);
  EXPECT_FLOAT_EQ(engine.time().delta(), 0.05f);
  EXPECT_FLOAT_EQ(engine.time().unscaled_delta(), 0.1f);
  EXPECT_EQ(engine.time().frame_count(), 1);
  // A negative scale counts as zero, so scaled time stands still and does not run backwards.
  engine.time().set_time_scale(-3.0f);
  engine.frame(0.1);
  EXPECT_EQ(engine.time().delta(), 0.0f);
  engine.time().set_time_scale(1.0f);
  engine.frame(5.0);
  EXPECT_FLOAT_EQ(engine.time().delta(), engine::Time::kMaximumDelta) << "a stall counts as the longest frame";
}

TEST(TimeScale, FixedStepsFollowScaledTime) {
  struct Case {
    float scale;
    int frames;
    int fixed_steps;
  };
  // 70 frames at scale 1 are one scaled second and 50 steps, so a step is 0.02 scaled seconds. The
  // tolerance of one covers a step that rounding moves across the last frame.
  for (const Case c : {Case{1.0f, 70, 50}, Case{0.5f, 70, 25}, Case{1e-8f, 700, 0}}) {
    Fixture f;
    f.engine.time().set_time_scale(c.scale);
    for (int i = 0; i < c.frames; ++i) f.engine.frame(kFrame);
    const auto fixed = std::count(f.journal.begin(), f.journal.end(), "r:fixed");
    EXPECT_NEAR(fixed, c.fixed_steps, 1) << "scale " << c.scale;
  }
}

}  // namespace
