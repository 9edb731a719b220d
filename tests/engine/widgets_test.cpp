/*
 * Drives the interface components, the sound source and the animation players through their public
 * calls and compares what they leave behind. The tests that need bindings share a fixture in which
 * a button, slider or animator calls operations on a probe, and the probe writes each one into a
 * journal of strings; order, arguments and number of calls are read from there. Time passes only
 * through explicit engine frames of fixed length, so animation results follow from counting
 * frames. Simple value types are built bare, without an engine. Each test makes its own engine, so
 * nothing carries over from one test to the next.
 */
#include "engine/widgets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui_space.h"
#include "probe.h"

using test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr double kFrame = 1.0 / 70.0;

// Members are initialised in the order they are declared, and later ones use earlier ones: the
// probe needs the controller and the journal, and the button needs its object, which needs the
// panel. Keep that order when adding members. The button sits under a panel so that a test can
// hide its parent, and the probe lives on a separate object, so hiding the panel does not hide the
// target of the bindings.
struct Fixture {
  engine::Engine engine;
  std::vector<std::string> journal;
  engine::GameObject& controller = engine.active_scene().create("controller");
  Probe& probe = controller.add_component<Probe>(journal);
  engine::GameObject& panel = engine.active_scene().create("panel");
  engine::GameObject& button_object = panel.create_child("button");
  engine::Button& button = button_object.add_component<engine::Button>();

  // Capturing starts before any test code runs, so that a test can assert both that a line was
  // logged and that none was.
  Fixture() { engine.log().capture(); }
  // Without an argument the binding carries nullopt rather than 0; the probe's "count" operation
  // then journals "count 0".
  engine::Binding bind(std::string op, std::optional<int> arg = std::nullopt) {
    return {engine::Handle<engine::Behaviour>(probe), std::move(op), arg};
  }
};

TEST(Image, FillAmountStaysWithinZeroAndOne) {
  struct Case {
    float set, expected;
  };
  // NaN compares false with everything, so a clamp made of plain comparisons may let it through.
  // The table pins it to 0, while infinity clamps to 1 like any value that is too large.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case c : {Case{-0.5f, 0.0f}, Case{0.0f, 0.0f}, Case{0.42f, 0.42f}, Case{1.0f, 1.0f}, Case{1.7f, 1.0f},
                       Case{nan, 0.0f}, Case{std::numeric_limits<float>::infinity(), 1.0f}}) {
    engine::Image image;
    image.set_fill_amount(c.set);
    EXPECT_FLOAT_EQ(image.fill_amount(), c.expected) << "set " << c.set;
  }
  // The nitro bar is refilled by plain additions: it stops at full and empties no further than 0.
  engine::Image bar;
  // Refilling goes 0.32, 0.62, 0.92 and then 1.22, which is held at 1; unclamped it would end at
  // 3.02. Each drain step takes 0.5 * 0.1 * 3 = 0.15, so the seventh would reach -0.05 and is held
  // at 0, where the last three steps leave it.
  bar.set_fill_amount(0.02f);
  for (int i = 0; i < 10; ++i) bar.set_fill_amount(bar.fill_amount() + 0.3f);
  EXPECT_FLOAT_EQ(bar.fill_amount(), 1.0f);
  for (int i = 0; i < 10; ++i) bar.set_fill_amount(bar.fill_amount() - 0.5f * 0.1f * 3);
  EXPECT_FLOAT_EQ(bar.fill_amount(), 0.0f);
}

TEST(Button, ClickRunsBindingsInOrderWithTheirArgument) {
  Fixture s;
  // The same operation is bound twice, with and without an argument, to show that each binding
  // keeps its own and that 7 does not leak into the later call.
  s.button.on_click = {s.bind("a"), s.bind("count", 7), s.bind("b"), s.bind("count")};
  EXPECT_TRUE(s.button.click());
  EXPECT_THAT(s.journal, ElementsAre("a", "count 7", "b", "count 0"));
  EXPECT_THAT(s.engine.log().lines(), IsEmpty());
}

TEST(Button, ClickDoesNothingUnlessInteractableAndShown) {
  // Each case names one condition and breaks only that one. The lambdas capture nothing, so they
  // convert to plain function pointers and get the fixture as a parameter.
  struct Case {
    const char* what;
    void (*make_unusable)(Fixture&);
  };
  const Case cases[] = {
      {"not interactable", [](Fixture& s) { s.button.interactable = false; }},
      {"its object hidden", [](Fixture& s) { s.button_object.set_active(false); }},
      {"its parent hidden", [](Fixture& s) { s.panel.set_active(false); }},
      {"the component disabled", [](Fixture& s) { s.button.set_enabled(false); }},
  };
  for (const Case& c : cases) {
    // A fresh fixture for each case: a button left unusable by one case would make the next pass
    // for the wrong reason.
    Fixture s;
    s.button.on_click = {s.bind("a")};
    c.make_unusable(s);
    EXPECT_FALSE(s.button.click()) << c.what;
    EXPECT_THAT(s.journal, IsEmpty()) << c.what;
  }
}

TEST(Button, UnknownOperationLogsOneLineAndTheOthersStillRun) {
  Fixture s;
  // The unknown name stands between two good ones, so a click that gave up at the first failure
  // would lose "b".
  s.button.on_click = {s.bind("a"), s.bind("no_such_op"), s.bind("b")};
  s.button.click();
  EXPECT_THAT(s.journal, ElementsAre("a", "b"));
  ASSERT_EQ(s.engine.log().lines().size(), 1u);
  EXPECT_TRUE(s.engine.log().contains("no_such_op"));
}

TEST(Button, DestroyedTargetDoesNothing) {
  Fixture s;
  auto& other = s.engine.active_scene().create("other");
  std::vector<std::string> gone_journal;
  auto& gone = other.add_component<Probe>(gone_journal);
  // The handle to the doomed probe comes first, so "b" in the journal proves that the dead target
  // was skipped and did not stop the list. Unlike an unknown operation, a target that is gone logs
  // nothing, and the click still counts as done.
  s.button.on_click = {{engine::Handle<engine::Behaviour>(gone), "a", std::nullopt}, s.bind("b")};
  s.engine.destroy(other);
  s.engine.frame(kFrame);  // destruction happens at the end of the frame
  EXPECT_TRUE(s.button.click());
  EXPECT_THAT(gone_journal, IsEmpty());
  EXPECT_THAT(s.journal, ElementsAre("b"));
  EXPECT_THAT(s.engine.log().lines(), IsEmpty());
}

TEST(Button, HandlerMayRewireTheButtonItRunsFrom) {
  Fixture s;
  // The hook replaces the very list that is being run. A click that iterated over on_click itself
  // would be left with dangling iterators here, so it has to work from a list of its own; the new
  // binding takes effect from the next click.
  s.probe.on_hook = [&] { s.button.on_click = {s.bind("count", 2)}; };
  s.button.on_click = {s.bind("hook"), s.bind("a")};
  s.button.click();
  EXPECT_THAT(s.journal, ElementsAre("hook", "a")) << "the click in progress keeps its own list";
  s.journal.clear();
  s.button.click();
  EXPECT_THAT(s.journal, ElementsAre("count 2"));
}

TEST(Slider, ValueStaysInRangeAndNotifiesOnlyOnChange) {
  Fixture s;
  auto& slider = s.panel.add_component<engine::Slider>();
  slider.on_value_changed = {s.bind("a")};
  struct Case {
    float set, expected;
    bool notifies;
  };
  // Range 0..1 as the volume sliders have it.
  for (const Case c : {Case{0.5f, 0.5f, true}, Case{0.5f, 0.5f, false}, Case{1.5f, 1.0f, true}, Case{2.0f, 1.0f, false},
                       Case{-3.0f, 0.0f, true}}) {
    // Only the journal is reset; the slider keeps its value from case to case, so the order of the
    // table matters. After 1.5 has been clamped to 1, setting 2.0 clamps to 1 again, which is no
    // change and calls nothing.
    s.journal.clear();
    slider.set_value(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.expected) << "set " << c.set;
    EXPECT_EQ(s.journal.size(), c.notifies ? 1u : 0u) << "set " << c.set;
  }
  s.journal.clear();
  slider.set_value_without_notify(0.25f);
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  EXPECT_THAT(s.journal, IsEmpty());

  // Whole numbers round half to even; a narrower range pulls the value in.
  slider.set_range(0.0f, 10.0f);
  slider.set_whole_numbers(true);
  for (const Case c : {Case{2.5f, 2.0f, true}, Case{3.5f, 4.0f, true}, Case{7.4f, 7.0f, true}}) {
    slider.set_value(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.expected) << "set " << c.set;
  }
  // The ends are swapped into 0..5. The value left by the loop above is 7, so it is pulled down to
  // 5, the new top, which makes the normalized value (5 - 0) / (5 - 0) = 1.
  slider.set_range(5.0f, 0.0f);  // given the wrong way round
  EXPECT_FLOAT_EQ(slider.max_value(), 5.0f);
  EXPECT_FLOAT_EQ(slider.value(), 5.0f);
  EXPECT_FLOAT_EQ(slider.normalized_value(), 1.0f);
}

TEST(AudioSource, DisableAndEnableRestartsTheNewClip) {
  Fixture s;
  auto& music_object = s.engine.active_scene().create("Music");
  auto& music = music_object.add_component<engine::AudioSource>();
  music.play_on_enable = true;
  music.loop = true;
  music.set_clip("track0");
  music.play();
  ASSERT_TRUE(music.is_playing());
  // Starts are compared with this count rather than with fixed numbers, so the test does not
  // depend on how many came before.
  const auto starts = music.play_count();

  // Changing the clip stops the source but does not start the new one. It is play_on_enable,
  // acting on the switch off and on again, that does.
  music.set_clip("track2");
  EXPECT_FALSE(music.is_playing()) << "a new clip stops the old one";
  music.set_enabled(false);
  music.set_enabled(true);
  EXPECT_TRUE(music.is_playing());
  EXPECT_EQ(music.play_count(), starts + 1) << "started again from its beginning";
  EXPECT_EQ(music.clip(), "track2");

  music.set_clip("track2");
  EXPECT_TRUE(music.is_playing()) << "the same clip changes nothing";
  music.play();
  // Two starts since the baseline: one from enabling and one from this call. Setting the same clip
  // again added none.
  EXPECT_EQ(music.play_count(), starts + 2) << "play restarts a playing source";

  music_object.set_active(false);
  EXPECT_FALSE(music.is_playing());
  music.play();
  EXPECT_FALSE(music.is_playing()) << "a hidden source does not play";
}

TEST(AudioSource, VolumeAndPitchStayInRange) {
  engine::AudioSource source;
  for (const auto& [set, expected] : {std::pair{-1.0f, 0.0f}, std::pair{0.3f, 0.3f}, std::pair{5.0f, 1.0f}}) {
    source.set_volume(set);
    EXPECT_FLOAT_EQ(source.volume(), expected);
  }
  // Negative pitch is allowed down to -3, so the range is symmetrical about 0, unlike that of the
  // volume.
  for (const auto& [set, expected] : {std::pair{-9.0f, -3.0f}, std::pair{0.0f, 0.0f}, std::pair{4.0f, 3.0f}}) {
    source.set_pitch(set);
    EXPECT_FLOAT_EQ(source.pitch(), expected);
  }
}

TEST(Animator, EndEventRunsOnceAndLoopsRunEachPass) {
  Fixture s;
  auto& countdown = s.engine.active_scene().create("counteDownSprite");
  // Hidden before the animator is added, so that nothing plays while the states are being set up
  // and showing the object is what starts the first one.
  countdown.set_active(false);
  auto& animator = countdown.add_component<engine::Animator>();
  animator.add_state({"count", 3.0f, false, {{3.0f, s.bind("a")}}});
  animator.add_state({"pulse", 0.5f, true, {{0.0f, s.bind("count", 0)}, {0.25f, s.bind("count", 1)}}});

  countdown.set_active(true);  // shown: the first state plays from its beginning
  EXPECT_EQ(animator.current_state(), "count");
  // 140 frames are 2 s, short of the event at 3 s. The next 210 bring the total to 5 s, well past
  // the end, so an event that ran again after the end would show up.
  for (int i = 0; i < 70 * 2; ++i) s.engine.frame(kFrame);
  EXPECT_THAT(s.journal, IsEmpty());
  for (int i = 0; i < 70 * 3; ++i) s.engine.frame(kFrame);
  EXPECT_THAT(s.journal, ElementsAre("a")) << "the end of the countdown calls its operation once";
  EXPECT_FALSE(animator.is_playing());

  s.journal.clear();
  ASSERT_TRUE(animator.play("pulse"));
  // The events fall due at 0, 0.25, 0.5 and 0.75 s. The third pass would begin at 1.0 s, so
  // stopping at 0.9 s leaves a margin for rounding on both sides.
  for (int i = 0; i < 63; ++i) s.engine.frame(kFrame);  // 0.9 s: nearly two passes of half a second
  EXPECT_THAT(s.journal, ElementsAre("count 0", "count 1", "count 0", "count 1"));

  s.journal.clear();
  EXPECT_FALSE(animator.play("no_such_state"));
  EXPECT_EQ(animator.current_state(), "pulse");
  EXPECT_TRUE(s.engine.log().contains("no_such_state"));

  animator.set_enabled(false);
  // One second is two full passes of "pulse", which would have written four entries had the
  // animator kept running.
  for (int i = 0; i < 70; ++i) s.engine.frame(kFrame);
  EXPECT_THAT(s.journal, IsEmpty()) << "a disabled animator stands still";
}

TEST(Animator, EventThatPlaysAnotherStateEndsTheOldOne) {
  Fixture s;
  auto& object = s.engine.active_scene().create("anim");
  auto& animator = object.add_component<engine::Animator>();
  s.probe.on_hook = [&] { animator.play("next"); };
  // Both events lie between the third frame (3/70 = 0.0429 s) and the fourth (4/70 = 0.0571 s), so
  // one step reaches them together. The hook changes the state in the middle of that step, and the
  // old state's remaining event must then be dropped.
  animator.add_state({"first", 0.1f, false, {{0.05f, s.bind("hook")}, {0.052f, s.bind("a")}}});
  animator.add_state({"next", 1.0f, false, {}});
  animator.play("first");
  for (int i = 0; i < 14; ++i) s.engine.frame(kFrame);
  EXPECT_THAT(s.journal, ElementsAre("hook"));
  EXPECT_EQ(animator.current_state(), "next");
}

TEST(Keyframes, TracksHoldBeforeAndAfterAndBlendBetween) {
  engine::KeyframeTrack track{engine::AnimatedProperty::Position, {{0.2f, {0, 10}}, {0.6f, {40, 30}}, {1.0f, {40, 0}}}};
  struct Case {
    float time;
    float x, y;
  };
  const Case cases[] = {{-1.0f, 0, 10}, {0.0f, 0, 10},  {0.2f, 0, 10}, {0.4f, 20, 20},
                        {0.6f, 40, 30}, {0.8f, 40, 15}, {1.0f, 40, 0}, {5.0f, 40, 0}};
  for (const Case& c : cases) {
    // Outside the keys the nearest one holds, and between two keys the blend is linear: 0.4 is
    // halfway from 0.2 to 0.6, so (0, 10) and (40, 30) give (20, 20).
    const auto v = track.sample(c.time);
    EXPECT_NEAR(v[0], c.x, 1e-4f) << c.time;
    EXPECT_NEAR(v[1], c.y, 1e-4f) << c.time;
  }
  // Smoothing bends the fraction t between two keys to 3t² - 2t³. At 0.3 t is 0.25, giving 0.1875
  // - 0.03125 = 0.15625; at 0.4 t is 0.5, which maps to itself.
  track.smooth = true;
  EXPECT_NEAR(track.sample(0.3f)[0], 40.0f * 0.15625f, 1e-4f) << "eased in: a quarter of the time, a sixth of the way";
  EXPECT_NEAR(track.sample(0.4f)[0], 20.0f, 1e-4f) << "halfway is halfway";
  // Two keys at one time jump.
  const engine::KeyframeTrack jump{engine::AnimatedProperty::Alpha, {{0.0f, {1}}, {0.5f, {1}}, {0.5f, {0}}}};
  // The span between the two keys at 0.5 has no length, so it must not be divided by. The samples
  // are taken just to either side of the jump.
  EXPECT_FLOAT_EQ(jump.sample(0.49f)[0], 1.0f);
  EXPECT_FLOAT_EQ(jump.sample(0.51f)[0], 0.0f);
}

TEST(Animator, NamedStatesMoveScaleTurnFadeAndTintTheirObject) {
  Fixture s;
  auto& badge = s.engine.active_scene().create("badge");
  auto& rt = badge.add_component<engine::RectTransform>();
  auto& image = badge.add_component<engine::Image>();
  auto& animator = badge.add_component<engine::Animator>();
  using P = engine::AnimatedProperty;
  engine::AnimationClip idle{"idle", 1.0f, true, {}, {}};
  idle.tracks = {{P::Rotation, {{0.0f, {-10}}, {0.5f, {10}}, {1.0f, {-10}}}}};
  engine::AnimationClip pop{"pop", 0.5f, false, {}, {}};
  pop.tracks = {{P::Position, {{0.0f, {0, -100}}, {0.5f, {0, 0}}}},
                {P::Scale, {{0.0f, {0.5f, 0.5f}}, {0.5f, {1, 1}}}},
                {P::Alpha, {{0.0f, {0}}, {0.25f, {1}}}},
                {P::Color, {{0.0f, {1, 0, 0, 1}}, {0.5f, {1, 1, 1, 1}}}}};
  animator.add_state(idle);
  animator.add_state(pop);
  // The object was already shown when its states were added, so it is hidden and shown again to
  // start "idle" from its beginning.
  badge.set_active(false);
  badge.set_active(true);                               // shown: the first state plays
  for (int i = 0; i < 35; ++i) s.engine.frame(kFrame);  // half a second of the wobble
  EXPECT_NEAR(engine::canvas_turn(badge), 10.0f, 0.5f);

  ASSERT_TRUE(animator.play("pop"));
  // After 18 frames (0.257 s) "pop" is 51% through: y is about -48.6, the scale 0.757 and green
  // 0.514, hence the tolerances. The alpha track ends at 0.25 s and is already at 1.
  s.engine.frame(kFrame);
  for (int i = 0; i < 17; ++i) s.engine.frame(kFrame);  // 18 frames: a quarter of a second
  EXPECT_NEAR(rt.anchored_position.y, -50.0f, 2.0f);
  EXPECT_NEAR(badge.transform().local_scale().x, 0.75f, 0.02f);
  EXPECT_NEAR(image.color.a, 1.0f, 0.02f);
  EXPECT_NEAR(image.color.g, 0.5f, 0.02f);
  EXPECT_NEAR(engine::canvas_turn(badge), 10.0f, 0.5f) << "a state without a rotation track leaves the turn alone";
  for (int i = 0; i < 70; ++i) s.engine.frame(kFrame);
  EXPECT_FALSE(animator.is_playing());
  EXPECT_EQ(rt.anchored_position.y, 0.0f) << "a finished state holds its last pose";
  EXPECT_EQ(image.color, engine::Color::white());

  // A panel with a group fades as a whole: the alpha track goes to the group, not the graphics.
  auto& group = badge.add_component<engine::CanvasGroup>();
  // Playing a finished state starts it afresh. One frame in, alpha is about (1/70) / 0.25 = 0.057,
  // and it shows on the group while the image keeps its alpha of 1.
  animator.play("pop");
  s.engine.frame(kFrame);
  EXPECT_LT(group.alpha(), 0.1f);
  EXPECT_EQ(image.color.a, 1.0f);
}

TEST(Animation, SwitchingItOnPlaysAndOffPutsItsObjectBackAtRest) {
  Fixture s;
  auto& offer = s.engine.active_scene().create("offer");
  offer.add_component<engine::RectTransform>();
  auto& animation = offer.add_component<engine::Animation>();
  animation.clip = {"wobble", 0.4f, true, {}, {}};
  animation.clip.tracks = {{engine::AnimatedProperty::Scale, {{0.0f, {1, 1}}, {0.2f, {1.2f, 1.2f}}, {0.4f, {1, 1}}}}};
  animation.set_enabled(false);
  // 0.2 s is where the wobble peaks at 1.2, so an animation that ran while disabled would be
  // caught at its most visible.
  for (int i = 0; i < 14; ++i) s.engine.frame(kFrame);
  EXPECT_EQ(offer.transform().local_scale().x, 1.0f) << "switched off, it does not play";
  animation.set_enabled(true);
  for (int i = 0; i < 14; ++i) s.engine.frame(kFrame);  // 0.2 s
  EXPECT_NEAR(offer.transform().local_scale().x, 1.2f, 0.02f);
  animation.set_enabled(false);
  // The scale is read without another frame, so the rest pose must be applied by the disabling
  // call itself.
  EXPECT_EQ(offer.transform().local_scale().x, 1.0f) << "switched off mid-wobble it rests at its first pose";
}

TEST(Layout, RectsFollowAnchorsPivotAndScale) {
  engine::Engine engine;
  auto& panel = engine.active_scene().create("panel");
  auto& panel_rt = panel.add_component<engine::RectTransform>();
  panel_rt.anchor_min = {0, 0};
  panel_rt.anchor_max = {1, 1};
  panel_rt.size_delta = {-80, -40};  // stretched, 40 and 20 pixels in from each edge
  // The canvas is 1280 x 720 here: 1280 - 80 = 1200 and 720 - 40 = 680, with the difference shared
  // equally between opposite edges.
  EXPECT_EQ(engine::canvas_rect(panel), (engine::Rect{40, 20, 1200, 680}));

  auto& button = panel.create_child("button");
  auto& rt = button.add_component<engine::RectTransform>();
  rt.anchor_min = rt.anchor_max = {1, 0};  // bottom-right corner of the panel
  rt.pivot = {1, 0};
  rt.anchored_position = {-10, 10};
  rt.size_delta = {200, 80};
  // The panel's bottom-right corner is (1240, 20). The offset puts the pivot at (1230, 30), and
  // since the pivot is the button's own bottom-right corner, its left edge is at 1230 - 200 =
  // 1030.
  EXPECT_EQ(engine::canvas_rect(button), (engine::Rect{1030, 30, 200, 80}));

  // A panel popping in at half its size shrinks its children towards its pivot (its centre).
  panel.transform().set_local_scale({0.5f, 0.5f, 1});
  // The panel's centre (640, 360) stays put and distances from it halve: the button's left edge
  // goes to 640 + (1030 - 640) / 2 = 835 and its bottom to 360 + (30 - 360) / 2 = 195.
  EXPECT_EQ(engine::canvas_rect(panel), (engine::Rect{340, 190, 600, 340}));
  EXPECT_EQ(engine::canvas_rect(button), (engine::Rect{835, 195, 100, 40}));

  // Putting a marker onto the button: its pivot lands on the button's centre.
  auto& marker = panel.create_child("selector");
  auto& marker_rt = marker.add_component<engine::RectTransform>();
  // The button's centre (885, 215) is (245, -145) from the panel's centre on the canvas. Anchored
  // positions are in the panel's unscaled units, so placing divides by the scale of 0.5 and gives
  // (490, -290).
  engine::place_on_canvas(marker, engine::canvas_rect(button).center());
  EXPECT_TRUE(engine::nearly_equal(engine::canvas_pivot(marker), engine::canvas_rect(button).center()));
  EXPECT_TRUE(engine::nearly_equal(marker_rt.anchored_position, {490, -290}, 1e-3f));

  // A wide screen keeps the canvas 720 high.
  EXPECT_TRUE(engine::nearly_equal(engine::canvas_size_for({2400, 1080}), {1600, 720}));
  // Screen points shrink by the same factor as the canvas, here 720 / 1080 = 2/3.
  EXPECT_TRUE(engine::nearly_equal(engine::screen_to_canvas({1200, 540}, {2400, 1080}), {800, 360}));
  // A screen held upright keeps it 960 wide (4:3 at 720) and makes it taller.
  EXPECT_TRUE(engine::nearly_equal(engine::canvas_size_for({1024, 768}), {960, 720}));
  // At 720 high this screen would be only 324 wide, so the width decides: the factor is 960 / 1080
  // = 8/9, and 2400 * 8/9 = 2133.33.
  EXPECT_TRUE(engine::nearly_equal(engine::canvas_size_for({1080, 2400}), {960, 2133.3333f}, 1e-2f));
  EXPECT_TRUE(engine::nearly_equal(engine::screen_to_canvas({540, 1200}, {1080, 2400}), {480, 1066.6667f}, 1e-2f));
}

TEST(InputField, ErasesWholeCharactersAndShowsThePlaceholderOnlyWhenEmpty) {
  engine::Engine engine;
  auto& field_object = engine.active_scene().create("InputField");
  auto& field = field_object.add_component<engine::InputField>();
  auto& shown = field_object.create_child("Text").add_component<engine::Text>();
  auto& hint = field_object.create_child("Placeholder").add_component<engine::Text>();
  hint.text = "Enter text...";
  field.text_component = engine::Handle<engine::Text>(shown);
  field.placeholder = engine::Handle<engine::Text>(hint);

  // Each of these characters takes three bytes in UTF-8, so erasing a single byte would leave a
  // broken sequence behind.
  field.append("名字");
  EXPECT_EQ(shown.text, "名字");
  EXPECT_FALSE(hint.enabled());
  field.erase_last_character();
  EXPECT_EQ(field.text(), "名");
  field.erase_last_character();
  // One call more than there are characters: erasing from an empty field must leave it empty.
  field.erase_last_character();
  EXPECT_EQ(field.text(), "");
  EXPECT_TRUE(hint.enabled());
  // The placeholder is hidden and shown by switching its component, so its own text survives.
  EXPECT_EQ(hint.text, "Enter text...");
}

TEST(Camera, CullingMaskLayers) {
  engine::Camera camera;
  camera.culling_mask = 0;
  camera.show_layer(9);  // the showroom cars
  EXPECT_TRUE(camera.shows_layer(9));
  EXPECT_FALSE(camera.shows_layer(8));
  // The whole mask is compared afterwards, so a number that wrapped round to another bit, such as
  // 40 - 32 = 8, would be caught as well.
  camera.show_layer(40);  // out of range: ignored
  EXPECT_EQ(camera.culling_mask, 1u << 9);
  camera.hide_layer(9);
  EXPECT_EQ(camera.culling_mask, 0u);
}

TEST(Color, NamedColoursMatchThePaintTable) {
  // Compared exactly, so the constants must be the same floats: the green and blue of yellow are
  // 235/255 and 4/255, not rounded decimals.
  EXPECT_EQ(engine::Color::yellow(), (engine::Color{1.0f, 0.92156863f, 0.015686275f, 1.0f}));
  EXPECT_EQ(engine::Color::gray(), (engine::Color{0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(engine::Color::magenta(), (engine::Color{1.0f, 0.0f, 1.0f, 1.0f}));
}

}  // namespace
