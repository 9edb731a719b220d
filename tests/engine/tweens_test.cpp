/*
 * Drives animated interface properties frame by frame and checks the values they leave behind. Two
 * kinds of tween run through the same service: moves started by a call, which are followed by an
 * id and drop out on arrival, and Tween components, which stay with their object and can be
 * rewound or restarted together. The tests step the engine at a fixed 1/70 s, then read the driven
 * property straight from the object. Expected values are exact at the ends of a tween and loose in
 * between, because a requested time is rounded to whole frames.
 */
#include "engine/tweens.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace {

constexpr double kFrame = 1.0 / 70.0;

// The engine is declared before the tweens because the service is built from it; members are
// destroyed in reverse order, so the service also goes first.
struct Fixture {
  engine::Engine engine;
  engine::Tweens tweens{engine};

  // Runs whole frames for about `seconds` of real time.
  void run(double seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame: 0.26 s is 18.2 frames and runs 18. A
    // time such as 0.25 s is 17.5 frames, right on the edge, and may give 17 or 18, so checks made
    // in mid-flight need room for one frame either way.
    for (int frames = static_cast<int>(seconds / kFrame + 0.5); frames > 0; --frames) engine.frame(kFrame);
  }
  // A panel that slides up from below the screen into place.
  engine::Tween& sliding_panel(std::string name, float duration, float delay, bool shown = true) {
    auto& panel = engine.active_scene().create(std::move(name));
    // Hiding comes before the components are added, so on a hidden panel they do not play until
    // the panel is shown.
    panel.set_active(shown);
    panel.add_component<engine::RectTransform>();
    auto& tween = panel.add_component<engine::Tween>();
    tween.settings.property = engine::TweenProperty::AnchoredPosition;
    tween.settings.from_position = {0, -720};
    tween.settings.to_position = {0, 0};
    tween.settings.duration = duration;
    tween.settings.delay = delay;
    return tween;
  }
  // The component pointer is used unchecked, so the tween's object must carry a RectTransform, as
  // the sliding panels do.
  static float y_of(const engine::Tween& tween) {
    return tween.game_object()->get_component<engine::RectTransform>()->anchored_position.y;
  }
};

TEST(Ease, EveryCurveRunsFromZeroToOne) {
  using engine::Ease;
  for (const Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                       Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InBack, Ease::OutBack,
                       Ease::InOutBack, Ease::OutBounce}) {
    EXPECT_NEAR(engine::evaluate(e, 0.0f), 0.0f, 1e-5f) << static_cast<int>(e);
    EXPECT_NEAR(engine::evaluate(e, 1.0f), 1.0f, 1e-5f) << static_cast<int>(e);
    EXPECT_NEAR(engine::evaluate(e, 2.0f), 1.0f, 1e-5f) << "progress is limited: " << static_cast<int>(e);
  }
  // An in-out curve is symmetrical, so half the time must give half the way.
  EXPECT_NEAR(engine::evaluate(Ease::InOutQuad, 0.5f), 0.5f, 1e-6f);
  EXPECT_GT(engine::evaluate(Ease::OutBack, 0.8f), 1.0f) << "a pop overshoots";
}

TEST(Tweens, MoveAnchoredReachesItsTargetAfterItsDuration) {
  Fixture f;
  auto& coins = f.engine.active_scene().create("coinsMove");
  auto& rt = coins.add_component<engine::RectTransform>();
  rt.anchored_position = {-200, 100};
  const engine::TweenId id = f.tweens.move_anchored(rt, {300, -50}, 0.5f, engine::Ease::Linear);
  ASSERT_TRUE(id);
  EXPECT_TRUE(f.tweens.is_playing(id));

  // With 17 or 18 frames run, linear progress is about 0.486 or 0.514, which puts x near 43 or 57
  // and y near 27 or 23. The tolerances of 8 and 3 admit both.
  f.run(0.25);
  EXPECT_NEAR(rt.anchored_position.x, 50.0f, 8.0f) << "half way after half the time";
  EXPECT_NEAR(rt.anchored_position.y, 25.0f, 3.0f);
  EXPECT_TRUE(f.tweens.is_playing(id));

  f.run(0.26);
  EXPECT_EQ(rt.anchored_position, (engine::Vec2{300, -50}));
  EXPECT_FALSE(f.tweens.is_playing(id));
  EXPECT_EQ(f.tweens.size(), 0u) << "a move ends itself on arrival";
  // More frames after arrival show that a finished move no longer writes to its target.
  f.run(0.2);
  EXPECT_EQ(rt.anchored_position, (engine::Vec2{300, -50}));
}

TEST(Tweens, MoveStartsWhereItsObjectIsWhenItsDelayEnds) {
  Fixture f;
  auto& row = f.engine.active_scene().create("row");
  auto& rt = row.add_component<engine::RectTransform>();
  f.tweens.move_anchored(rt, {100, 0}, 0.2f, engine::Ease::Linear, 0.3f);
  f.run(0.1);
  rt.anchored_position = {-100, 0};  // moved by the game during the delay
  // The waiting time reaches about 0.25 s here, still short of the 0.3 s delay.
  f.run(0.15);
  EXPECT_EQ(rt.anchored_position, (engine::Vec2{-100, 0})) << "still waiting";
  // Now about 0.4 s have passed, so the move is 0.1 s into its 0.2 s and has come about half way
  // from -100 to 100.
  f.run(0.15);
  EXPECT_GT(rt.anchored_position.x, -100.0f);
  EXPECT_LT(rt.anchored_position.x, 100.0f);
  f.run(0.2);
  EXPECT_EQ(rt.anchored_position, (engine::Vec2{100, 0}));
}

TEST(Tweens, RunInRealTimeWhileTheGameIsPaused) {
  Fixture f;
  engine::Tween& pause_panel = f.sliding_panel("pausePanel", 0.3f, 0.0f);
  f.engine.time().set_time_scale(1e-8f);  // what the race holds while paused
  // In scaled time these frames add up to some billionths of a second, so a tween on the game's
  // clock would still be near -720.
  f.run(0.35);
  EXPECT_EQ(Fixture::y_of(pause_panel), 0.0f) << "the pause panel has slid in";
}

TEST(Tweens, PlayWhenEnabledFromTheirStart) {
  Fixture f;
  engine::Tween& panel = f.sliding_panel("levels", 0.4f, 0.0f, /*shown=*/false);
  // Zero is where the panel was before any tween touched it. Had the tween begun while hidden, its
  // start value of -720 would have been written.
  f.run(0.5);
  EXPECT_EQ(Fixture::y_of(panel), 0.0f) << "a hidden panel that never woke is left alone";

  panel.game_object()->set_active(true);
  EXPECT_EQ(Fixture::y_of(panel), -720.0f) << "shown: starts from its start at once";
  f.run(0.2);
  EXPECT_GT(Fixture::y_of(panel), -720.0f);
  EXPECT_LT(Fixture::y_of(panel), 0.0f);
  f.run(0.25);
  EXPECT_EQ(Fixture::y_of(panel), 0.0f);
}

TEST(Tweens, SmoothRewindAllPlaysBackToTheStartAndStops) {
  Fixture f;
  engine::Tween& a = f.sliding_panel("menu", 0.4f, 0.0f);
  engine::Tween& b = f.sliding_panel("store", 0.2f, 0.1f);
  f.run(0.5);
  ASSERT_EQ(Fixture::y_of(a), 0.0f);
  ASSERT_EQ(Fixture::y_of(b), 0.0f);

  f.tweens.rewind_all(/*smooth=*/true);
  EXPECT_EQ(Fixture::y_of(a), 0.0f) << "smooth: nothing jumps";
  f.run(0.1);
  EXPECT_LT(Fixture::y_of(a), 0.0f);
  EXPECT_GT(Fixture::y_of(a), -720.0f) << "on its way back";
  // About 0.25 s into the rewind: past the 0.2 s of the short tween, but less than its duration
  // and 0.1 s delay together. So the delay is not played again on the way back.
  f.run(0.15);
  EXPECT_EQ(Fixture::y_of(b), -720.0f) << "the short one is back after its own 0.2 s";
  EXPECT_GT(Fixture::y_of(a), -720.0f);
  f.run(0.2);
  EXPECT_EQ(Fixture::y_of(a), -720.0f) << "back after the 0.4 s it took to get there";
  f.run(0.5);
  EXPECT_EQ(Fixture::y_of(a), -720.0f) << "and it stays at its start";
  EXPECT_FALSE(f.tweens.is_playing(f.tweens.id_of(a)));
}

TEST(Tweens, RewindAllWithoutSmoothJumps) {
  Fixture f;
  engine::Tween& a = f.sliding_panel("menu", 0.4f, 0.0f);
  f.run(0.5);
  f.tweens.rewind_all(/*smooth=*/false);
  EXPECT_EQ(Fixture::y_of(a), -720.0f);
  f.run(0.5);
  EXPECT_EQ(Fixture::y_of(a), -720.0f);
}

TEST(Tweens, RestartAllReplaysEachAfterItsDelay) {
  Fixture f;
  engine::Tween& quick = f.sliding_panel("menu", 0.2f, 0.0f);
  engine::Tween& late = f.sliding_panel("levels", 0.2f, 0.3f);
  // The late panel needs 0.3 s of delay and 0.2 s of sliding, so 0.7 s surely finishes both.
  f.run(0.7);
  ASSERT_EQ(Fixture::y_of(late), 0.0f);

  f.tweens.restart_all();
  EXPECT_EQ(Fixture::y_of(quick), -720.0f);
  EXPECT_EQ(Fixture::y_of(late), -720.0f) << "held at its start during its delay";
  f.run(0.25);
  EXPECT_EQ(Fixture::y_of(quick), 0.0f);
  EXPECT_EQ(Fixture::y_of(late), -720.0f) << "still in its delay";
  // About 0.4 s after the restart, the late panel is half way through its slide, which lasts from
  // 0.3 s to 0.5 s.
  f.run(0.15);
  EXPECT_GT(Fixture::y_of(late), -720.0f);
  EXPECT_LT(Fixture::y_of(late), 0.0f);
  f.run(0.15);
  EXPECT_EQ(Fixture::y_of(late), 0.0f);
}

TEST(Tweens, PanelTransitionRewindsThenRestarts) {
  // What a switching handler and its second step do: rewind smoothly, then a delayed call hides
  // one panel, shows the other and restarts all tweens.
  Fixture f;
  engine::Tween& menu = f.sliding_panel("menu", 0.3f, 0.0f);
  engine::Tween& levels = f.sliding_panel("levels", 0.3f, 0.0f, /*shown=*/false);
  f.run(0.4);
  f.tweens.rewind_all(true);
  f.run(0.4);
  EXPECT_EQ(Fixture::y_of(menu), -720.0f);
  menu.game_object()->set_active(false);
  levels.game_object()->set_active(true);
  // The restart follows the change of panels with no frame between, so showing the panel and
  // restarting it must work together in one step.
  f.tweens.restart_all();
  f.run(0.35);
  EXPECT_EQ(Fixture::y_of(levels), 0.0f);
}

TEST(Tweens, CancelStopsWhereItIsAndDestroyedTargetsLeave) {
  Fixture f;
  auto& a = f.engine.active_scene().create("a");
  auto& rt = a.add_component<engine::RectTransform>();
  const engine::TweenId id = f.tweens.move_anchored(rt, {100, 0}, 1.0f, engine::Ease::Linear);
  f.run(0.3);
  const engine::Vec2 at = rt.anchored_position;
  EXPECT_TRUE(f.tweens.cancel(id));
  // An id is good for one cancel; the second finds nothing to stop and says so.
  EXPECT_FALSE(f.tweens.cancel(id));
  f.run(0.3);
  EXPECT_EQ(rt.anchored_position, at);

  auto& b = f.engine.active_scene().create("b");
  f.tweens.move_anchored(b.add_component<engine::RectTransform>(), {100, 0}, 1.0f);
  engine::Tween& declared = f.sliding_panel("c", 1.0f, 0.0f);
  // The count covers a move and a declared component alike. The cancelled move on the first object
  // is no longer in it.
  ASSERT_EQ(f.tweens.size(), 2u);
  f.engine.destroy(b);
  f.engine.destroy(*declared.game_object());
  f.run(0.1);
  EXPECT_EQ(f.tweens.size(), 0u);
  // With no tweens left, both calls must do nothing, and must not reach for the destroyed targets.
  f.tweens.rewind_all(true);
  f.tweens.restart_all();
  f.run(0.1);
}

TEST(Tweens, ScaleFadeAndColourReachTheirEnds) {
  Fixture f;
  auto& popup = f.engine.active_scene().create("popup");
  popup.set_active(false);  // set up hidden, as a scene build does, so nothing plays half-wired
  auto& image = popup.add_component<engine::Image>();
  auto& pop = popup.add_component<engine::Tween>();
  pop.settings.property = engine::TweenProperty::Scale;
  pop.settings.from_scale = {0, 0, 1};
  pop.settings.to_scale = {1, 1, 1};
  pop.settings.ease = engine::Ease::OutBack;
  pop.settings.duration = 0.3f;
  auto& fade = popup.add_component<engine::Tween>();
  fade.settings.property = engine::TweenProperty::Fade;
  fade.settings.from_alpha = 0.0f;
  fade.settings.to_alpha = 0.8f;
  fade.settings.duration = 0.3f;
  popup.set_active(true);
  // No frame has run since the popup was shown, so the start values are written by the activation
  // itself.
  EXPECT_EQ(popup.transform().local_scale(), (engine::Vec3{0, 0, 1}));
  EXPECT_EQ(image.color.a, 0.0f);
  f.run(0.35);
  EXPECT_EQ(popup.transform().local_scale(), (engine::Vec3{1, 1, 1}));
  EXPECT_FLOAT_EQ(image.color.a, 0.8f);
  EXPECT_FLOAT_EQ(image.color.r, 1.0f) << "a fade leaves the colour alone";

  auto& tint = popup.add_component<engine::Tween>();
  // The popup is already showing, so this tween is kept from playing by itself and waits for the
  // explicit restart.
  tint.play_on_enable = false;
  tint.settings.property = engine::TweenProperty::Color;
  tint.settings.from_color = engine::Color::white();
  tint.settings.to_color = engine::Color::yellow();
  tint.settings.duration = 0.2f;
  f.tweens.restart(tint);
  f.run(0.25);
  EXPECT_TRUE(engine::nearly_equal(image.color, engine::Color::yellow()));
}

TEST(Tweens, LoopsKeepGoing) {
  Fixture f;
  auto& pulse = f.engine.active_scene().create("pulse");
  auto& tween = pulse.add_component<engine::Tween>();
  tween.settings.property = engine::TweenProperty::Scale;
  tween.settings.from_scale = {1, 1, 1};
  tween.settings.to_scale = {2, 2, 1};
  tween.settings.ease = engine::Ease::Linear;
  tween.settings.duration = 0.5f;
  tween.settings.loop = engine::TweenLoop::Yoyo;
  // The first 0.5 s go from 1 to 2 and the next 0.25 s come back to 1.5. One frame changes the
  // scale by about 0.029, so being half a frame off stays within 0.02.
  f.run(0.75);  // half way back
  EXPECT_NEAR(pulse.transform().local_scale().x, 1.5f, 0.02f);
  f.run(0.5);  // half way out again
  EXPECT_NEAR(pulse.transform().local_scale().x, 1.5f, 0.02f);
  EXPECT_TRUE(f.tweens.is_playing(f.tweens.id_of(tween)));

  f.tweens.rewind_all(true);  // a yoyo rewinds the way it is going
  // The scale was near 1.5 on its way out, about 0.25 s from the start, so 0.3 s is enough to get
  // back. The loop must then end rather than turn round again.
  f.run(0.3);
  EXPECT_EQ(pulse.transform().local_scale().x, 1.0f);
  EXPECT_FALSE(f.tweens.is_playing(f.tweens.id_of(tween)));
}

}  // namespace

namespace {

TEST(Tweens, AGroupFadeFadesThePanelWithItsChildrenAndRewindsWithTheOthers) {
  Fixture f;
  auto& panel = f.engine.active_scene().create("objective");
  panel.set_active(false);
  auto& group = panel.add_component<engine::CanvasGroup>();
  auto& plate = panel.add_component<engine::Image>();
  // The label has no group of its own, so what it reads comes from the panel's group alone.
  auto& label = panel.create_child("laps").add_component<engine::Text>();
  auto& fade = panel.add_component<engine::Tween>();
  fade.settings.property = engine::TweenProperty::GroupAlpha;
  fade.settings.from_alpha = 0.0f;
  fade.settings.to_alpha = 1.0f;
  fade.settings.duration = 0.4f;
  panel.set_active(true);
  EXPECT_EQ(group.alpha(), 0.0f);
  f.run(0.2);
  // The fade is half way through its 0.4 s. The bounds are wide since the curve is left at its
  // default.
  EXPECT_GT(group.alpha(), 0.3f);
  EXPECT_LT(group.alpha(), 1.0f);
  EXPECT_EQ(engine::group_alpha(*label.game_object()), group.alpha()) << "the child fades with it";
  EXPECT_EQ(plate.color.a, 1.0f) << "the graphics keep their own alpha";
  f.run(0.3);
  EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
  f.tweens.rewind_all(true);
  f.run(0.5);
  EXPECT_FLOAT_EQ(group.alpha(), 0.0f) << "a panel transition's rewind fades it out again";
}

}  // namespace
