/*
 * Drives the input layer as a player would and checks what reaches keys, touches, widgets and
 * button bindings. Fed events wait until the next engine frame, whose input step applies them, so
 * the tests feed first, run a frame and then look. Buttons report through bindings that a probe
 * writes into a shared journal, and the order of its lines is part of what is checked. The last
 * test records such input on a tape and plays it back in a second engine, comparing the two frame
 * by frame.
 */
#include "engine/input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "probe.h"

using engine::Key;
using engine::TouchPhase;
using test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr double kFrame = 1.0 / 70.0;

// Member order matters: the input takes the engine, the controller is created in the engine's
// scene, and the probe is given the journal, so each must be declared after what it uses.
// Destruction runs the other way round.
struct Fixture {
  engine::Engine engine;
  engine::Input input{engine};
  std::vector<std::string> journal;
  engine::GameObject& controller = engine.active_scene().create("controller");
  Probe& probe = controller.add_component<Probe>(journal);

  // Captured lines can be counted, which the test of failed button lookups relies on.
  Fixture() { engine.log().capture(); }

  // Builds a call on the probe. The journal line is the operation's name followed by the argument
  // if there is one: "count" with 1 gives "count 1", "a" alone gives "a".
  engine::Binding bind(std::string op, std::optional<int> arg = std::nullopt) {
    return {engine::Handle<engine::Behaviour>(probe), std::move(op), arg};
  }
  // A widget object with a fixed rectangle on the canvas (bottom-left corner, size), drawn.
  engine::GameObject& widget(std::string name, engine::Vec2 corner, engine::Vec2 size) {
    auto& object = engine.active_scene().create(std::move(name));
    auto& rt = object.add_component<engine::RectTransform>();
    // With anchors and pivot at the bottom left, the position is the corner itself and the size
    // delta is the full size. Corner {100, 100} with size {100, 100} covers 100 to 200 on both
    // axes, which the touch positions below count on.
    rt.anchor_min = rt.anchor_max = {0, 0};
    rt.pivot = {0, 0};
    rt.anchored_position = corner;
    rt.size_delta = size;
    // The image is also what catches touches: the panel test covers a button with nothing more
    // than this, then lets touches through by clearing its raycast target.
    object.add_component<engine::Image>();
    return object;
  }
  // A button that writes down its press ("count 1"), release ("count 0") and click ("a").
  engine::Button& button(std::string name, engine::Vec2 corner, engine::Vec2 size = {100, 100}) {
    auto& b = widget(std::move(name), corner, size).add_component<engine::Button>();
    b.on_press = {bind("count", 1)};
    b.on_release = {bind("count", 0)};
    b.on_click = {bind("a")};
    return b;
  }
  // Takes the lines and leaves the journal empty, so each expectation sees just what happened
  // since the last drain.
  std::vector<std::string> drain() { return std::exchange(journal, {}); }
};

TEST(Input, KeyEdgesLastOneFrame) {
  Fixture f;
  struct Expect {
    bool held, down, up;
  };
  // Reads the state without running a frame, so it can be called before and after one to show
  // which step changed it.
  auto check = [&](Expect e, const char* when) {
    EXPECT_EQ(f.input.back_key(), e.held) << when;
    EXPECT_EQ(f.input.back_key_down(), e.down) << when;
    EXPECT_EQ(f.input.back_key_up(), e.up) << when;
  };
  f.input.press_key(Key::Back);
  check({false, false, false}, "fed, before the input step");
  f.engine.frame(kFrame);
  check({true, true, false}, "the frame it went down");
  f.engine.frame(kFrame);
  check({true, false, false}, "held");
  f.input.press_key(Key::Back);  // a repeat from the keyboard is no new press
  f.engine.frame(kFrame);
  check({true, false, false}, "repeat");
  f.input.release_key(Key::Back);
  f.engine.frame(kFrame);
  check({false, false, true}, "the frame it came up");
  f.engine.frame(kFrame);
  check({false, false, false}, "released");

  // Down and up between two frames: both edges in one frame, and not held.
  f.input.press_key(Key::Nitro);
  f.input.release_key(Key::Nitro);
  f.engine.frame(kFrame);
  EXPECT_TRUE(f.input.key_down(Key::Nitro));
  EXPECT_TRUE(f.input.key_up(Key::Nitro));
  EXPECT_FALSE(f.input.key(Key::Nitro));
  EXPECT_FALSE(f.input.key_down(Key::Back)) << "keys are separate";
}

TEST(Input, TouchPhasesAndMovement) {
  Fixture f;
  f.input.begin_touch(3, {100, 500});
  f.input.move_touch(3, {120, 500});  // after a begin: waits for the next frame
  f.engine.frame(kFrame);
  ASSERT_EQ(f.input.touch_count(), 1u);
  EXPECT_EQ(f.input.touches()[0].id, 3);
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(f.input.touches()[0].position, (engine::Vec2{100, 500}));

  f.engine.frame(kFrame);
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Moved);
  // The move held back from the frame of the begin arrives now: from 100 to 120 is 20.
  EXPECT_EQ(f.input.touches()[0].delta, (engine::Vec2{20, 0}));

  f.engine.frame(kFrame);
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(f.input.touches()[0].delta, (engine::Vec2{0, 0}));

  f.input.move_touch(3, {130, 510});
  f.input.move_touch(3, {140, 520});  // moves within a frame add up
  f.input.begin_touch(4, {900, 300});
  f.engine.frame(kFrame);
  ASSERT_EQ(f.input.touch_count(), 2u);
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Moved);
  // The delta is measured from the last frame's position, {120, 500} to {140, 520}, not from the
  // last move fed, which would give {10, 10}.
  EXPECT_EQ(f.input.touches()[0].delta, (engine::Vec2{20, 20}));
  EXPECT_EQ(f.input.touches()[1].phase, TouchPhase::Began);

  f.input.end_touch(3, {140, 520});
  f.engine.frame(kFrame);
  // An ended touch stays in the list for this one frame, so code that polls can still see the
  // lift.
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Ended);
  f.engine.frame(kFrame);
  ASSERT_EQ(f.input.touch_count(), 1u) << "a lifted finger is gone the frame after";
  EXPECT_EQ(f.input.touches()[0].id, 4);
}

TEST(Input, MouseWheelIsPerFrame) {
  Fixture f;
  f.input.scroll_wheel(0.5f);
  f.input.scroll_wheel(0.25f);
  f.engine.frame(kFrame);
  EXPECT_FLOAT_EQ(f.input.mouse_wheel(), 0.75f);
  f.engine.frame(kFrame);
  // With nothing fed, the sum starts again from zero instead of keeping the last frame's value.
  EXPECT_FLOAT_EQ(f.input.mouse_wheel(), 0.0f);
}

TEST(Input, QueuedPressClicksInTheInputStep) {
  Fixture f;
  engine::Button& go = f.button("GoButton", {0, 0});
  f.input.press(go);
  EXPECT_THAT(f.journal, IsEmpty()) << "nothing runs before the frame";
  f.engine.frame(kFrame);
  EXPECT_THAT(f.drain(), ElementsAre("count 1", "count 0", "a")) << "a tap: press, release, click";
  // Press and release both happen within one input step, so code that polls pressed() after the
  // frame misses a tap; the bindings do not.
  EXPECT_FALSE(go.pressed());

  EXPECT_TRUE(f.input.press("GoButton"));
  f.engine.frame(kFrame);
  EXPECT_THAT(f.drain(), ElementsAre("count 1", "count 0", "a"));

  go.interactable = false;
  f.input.press(go);
  f.engine.frame(kFrame);
  EXPECT_THAT(f.drain(), IsEmpty()) << "a button that is not interactable ignores taps";

  go.game_object()->set_active(false);
  EXPECT_FALSE(f.input.press("GoButton")) << "hidden objects are not found";
  EXPECT_FALSE(f.input.press("NoSuchButton"));
  // The count covers the whole test and matches the two failed lookups by name; the tap ignored
  // above adds no line of its own.
  EXPECT_EQ(f.engine.log().lines().size(), 2u);
}

TEST(Input, HeldButtonReportsPressedUntilReleasedOrHidden) {
  Fixture f;
  engine::Button& nos = f.button("NOS", {1100, 50});
  f.input.hold(nos);
  f.engine.frame(kFrame);
  EXPECT_TRUE(nos.pressed());
  EXPECT_THAT(f.drain(), ElementsAre("count 1"));
  for (int i = 0; i < 10; ++i) f.engine.frame(kFrame);
  EXPECT_TRUE(nos.pressed()) << "held across frames";
  EXPECT_THAT(f.drain(), IsEmpty());

  f.input.release(nos);
  f.engine.frame(kFrame);
  EXPECT_FALSE(nos.pressed());
  EXPECT_THAT(f.drain(), ElementsAre("count 0", "a"));

  // Hiding the controls while the button is held lets go of it, without a click.
  f.input.hold(nos);
  f.engine.frame(kFrame);
  // Drops the "count 1" of the new hold, so the next check sees the release alone.
  f.drain();
  nos.game_object()->set_active(false);
  // The button reads as released at once, before any frame, but its release binding waits for the
  // next input step.
  EXPECT_FALSE(nos.pressed());
  f.engine.frame(kFrame);
  EXPECT_THAT(f.drain(), ElementsAre("count 0"));
  nos.game_object()->set_active(true);
  // This release comes after the hold was dropped, so it must bring neither a second "count 0" nor
  // a click.
  f.input.release(nos);
  f.engine.frame(kFrame);
  EXPECT_FALSE(nos.pressed());
  EXPECT_THAT(f.drain(), IsEmpty()) << "the hold was already dropped";

  // Made not interactable while held (the tutorial does this): let go as well.
  f.input.hold(nos);
  f.engine.frame(kFrame);
  f.drain();
  nos.interactable = false;
  f.engine.frame(kFrame);
  EXPECT_FALSE(nos.pressed());
  EXPECT_THAT(f.drain(), ElementsAre("count 0"));
}

TEST(Input, TouchOnAButtonHoldsItAndLiftingOverItClicks) {
  Fixture f;
  // Covers 100 to 200 on both axes: a lift at {160, 140} is still over the button and clicks, one
  // at {400, 400} is not.
  engine::Button& left = f.button("arrowLeft", {100, 100});
  f.input.begin_touch(0, {150, 150});
  f.engine.frame(kFrame);
  EXPECT_TRUE(left.pressed());
  EXPECT_THAT(f.drain(), ElementsAre("count 1"));
  f.input.end_touch(0, {160, 140});
  f.engine.frame(kFrame);
  EXPECT_FALSE(left.pressed());
  EXPECT_THAT(f.drain(), ElementsAre("count 0", "a"));

  // Sliding off before lifting: released, no click.
  f.input.begin_touch(1, {150, 150});
  f.engine.frame(kFrame);
  f.input.move_touch(1, {400, 400});
  f.engine.frame(kFrame);
  EXPECT_TRUE(left.pressed()) << "still held after sliding off";
  f.input.end_touch(1, {400, 400});
  f.engine.frame(kFrame);
  EXPECT_THAT(f.drain(), ElementsAre("count 1", "count 0"));

  // Two fingers on the same button: pressed until the last one lifts.
  f.input.begin_touch(2, {110, 110});
  f.input.begin_touch(3, {190, 190});
  f.engine.frame(kFrame);
  f.input.end_touch(2, {110, 110});
  f.engine.frame(kFrame);
  EXPECT_TRUE(left.pressed());
  f.input.end_touch(3, {190, 190});
  f.engine.frame(kFrame);
  EXPECT_FALSE(left.pressed());
  // Presses and releases are shared between the fingers, clicks are not. The second finger adds no
  // "count 1"; the first lift clicks but leaves the button held; the last lift brings "count 0"
  // and its own click.
  EXPECT_THAT(f.drain(), ElementsAre("count 1", "a", "count 0", "a"));
}

TEST(Input, PanelOnTopCatchesTouchesMeantForButtonsBehindIt) {
  Fixture f;
  engine::Button& behind = f.button("menuButton", {100, 100});
  engine::GameObject& overlay = f.widget("quitPanel", {0, 0}, {1280, 720});  // made later: on top
  f.input.begin_touch(0, {150, 150});
  f.input.end_touch(0, {150, 150});
  // A move fed after a begin waits for the next frame, so two frames are run to leave room for the
  // lift as well.
  f.engine.frame(kFrame);
  f.engine.frame(kFrame);
  EXPECT_THAT(f.drain(), IsEmpty());
  EXPECT_FALSE(behind.pressed());

  overlay.get_component<engine::Image>()->raycast_target = false;  // a see-through decoration
  f.input.begin_touch(1, {150, 150});
  f.input.end_touch(1, {150, 150});
  f.engine.frame(kFrame);
  f.engine.frame(kFrame);
  EXPECT_THAT(f.drain(), ElementsAre("count 1", "count 0", "a"));

  // The label of a button passes the touch to its button.
  overlay.set_active(false);
  auto& label = behind.game_object()->create_child("Text");
  label.add_component<engine::Text>().text = "GO";
  f.input.begin_touch(2, {150, 150});
  f.engine.frame(kFrame);
  EXPECT_TRUE(behind.pressed());
}

TEST(Input, DraggingASliderSetsItsValue) {
  Fixture f;
  auto& slider = f.widget("MusicSlider", {200, 300}, {400, 40}).add_component<engine::Slider>();
  slider.on_value_changed = {f.bind("b")};
  f.input.begin_touch(0, {300, 320});
  f.engine.frame(kFrame);
  // The track runs from x = 200 to 600, so a touch at 300 gives (300 - 200) / 400 = 0.25.
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  f.input.move_touch(0, {900, 320});  // past the end
  f.engine.frame(kFrame);
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);
  f.input.end_touch(0, {900, 320});
  f.engine.frame(kFrame);
  // One call for each change of value, 0.25 and 1.0. The lift at the same spot changes nothing and
  // calls nothing.
  EXPECT_THAT(f.drain(), ElementsAre("b", "b"));

  // The screen's pixels map onto the canvas: on a 2560 x 1440 screen the same spot is twice as far.
  f.input.set_screen_size({2560, 1440});
  f.input.begin_touch(1, {1000, 640});
  f.engine.frame(kFrame);
  // Pixel 1000 of 2560 is 500 on the canvas 1280 wide, and (500 - 200) / 400 = 0.75.
  EXPECT_FLOAT_EQ(slider.value(), 0.75f);
}

TEST(Input, TypingGoesToTheSelectedInputField) {
  Fixture f;
  auto& field = f.widget("InputField", {400, 400}, {300, 60}).add_component<engine::InputField>();
  // Text fed ahead of the touch is lost even though that touch selects the field in the same
  // frame.
  f.input.type_text("ignored");  // nothing selected yet
  f.input.begin_touch(0, {450, 420});
  f.input.end_touch(0, {450, 420});
  f.engine.frame(kFrame);
  EXPECT_EQ(f.input.selected(), field.game_object());
  f.input.type_text("王小");
  f.input.type_text("明");
  // Erases a whole character, not a byte: the last one takes three bytes in UTF-8, and the two
  // before it must stay intact.
  f.input.erase_character();
  f.engine.frame(kFrame);
  EXPECT_EQ(field.text(), "王小");

  f.input.begin_touch(1, {10, 10});  // a touch elsewhere takes the focus away
  f.input.type_text("x");
  f.engine.frame(kFrame);
  EXPECT_EQ(f.input.selected(), nullptr);
  EXPECT_EQ(field.text(), "王小");
}

}  // namespace

namespace {

// What a frame did: the bindings the buttons ran and the game keys held.
std::string frame_of(Fixture& f) {
  // Drains the journal, so it may be called once per frame. The keys come last, Left before Nitro:
  // "up held " means that Nitro alone is down. The trailing space belongs to the text.
  std::string out;
  for (const std::string& line : f.drain()) out += line + "; ";
  for (const Key key : {Key::Left, Key::Nitro}) out += f.input.key(key) ? "held " : "up ";
  return out;
}

TEST(InputTape, ATapePlayedBackDoesToTheButtonsAndKeysWhatFedInputDidFrameForFrame) {
  // Taping: a hold from code, a finger, a tap on a held button, a key, across five frames.
  Fixture a;
  engine::Button& left = a.button("left", {0, 0});
  engine::Button& right = a.button("right", {200, 0});
  // The buttons are listed left first, then right, and playback below lists its own two in the
  // same order.
  a.input.start_tape({engine::Handle<engine::Button>(left), engine::Handle<engine::Button>(right)});
  std::vector<std::string> taped;
  // One step is one frame: feed, run, then read. The tape is counted in these frames, so five
  // calls make five steps.
  const auto step = [&](Fixture& f, auto feed) {
    feed();
    f.engine.frame(kFrame);
    return frame_of(f);
  };
  taped.push_back(step(a, [&] { a.input.hold(left); }));
  taped.push_back(step(a, [&] {
    a.input.begin_touch(1, {250, 50});
    a.input.press_key(Key::Nitro);
  }));
  taped.push_back(step(a, [&] {
    a.input.end_touch(1, {250, 50});
    a.input.press(left);
  }));
  taped.push_back(step(a, [&] { a.input.release(left); }));
  taped.push_back(step(a, [&] { a.input.release_key(Key::Nitro); }));
  ASSERT_EQ(a.input.tape_steps(), 5u);
  EXPECT_EQ(taped[0], "count 1; up up ") << "held from code: its press bindings";
  EXPECT_EQ(taped[2], "count 0; a; a; up held ") << "the finger's lift clicks; a tap on a held button only clicks";
  const std::vector<engine::ControlChange> tape = a.input.tape();

  // Played back on the same buttons of another game: the same, frame for frame, whatever is fed
  // meanwhile to the taped buttons and keys; a still frame in between takes nothing of the tape.
  Fixture b;
  engine::Button& left_b = b.button("left", {0, 0});
  engine::Button& right_b = b.button("right", {200, 0});
  b.input.play_tape({engine::Handle<engine::Button>(left_b), engine::Handle<engine::Button>(right_b)}, tape);
  std::vector<std::string> played;
  // The first taped frame holds nothing for the right button. If this tap got through, its lines
  // would make the frame differ from the recorded one.
  played.push_back(step(b, [&] { b.input.press(right_b); }));
  played.push_back(step(b, [&] {
    // The finger lands on the taped left button, and Key::Left is up in every recorded frame, so
    // either of them getting through would show in the comparison.
    b.input.begin_touch(7, {50, 50});
    b.input.press_key(Key::Left);
  }));
  b.engine.still_frame();
  // Nitro went down in the second taped frame and stays held here, while the third step still
  // waits for the next real frame.
  EXPECT_EQ(frame_of(b), "up held ") << "a still frame runs no binding of the tape";
  played.push_back(step(b, [&] { b.input.end_touch(7, {50, 50}); }));
  // Nothing is fed in the last two frames, so the releases of the left button and of Nitro can
  // come only from the tape.
  played.push_back(step(b, [] {}));
  played.push_back(step(b, [] {}));
  EXPECT_EQ(played, taped);
  // Six frames have run, but the still one is not counted as a step.
  EXPECT_EQ(b.input.tape_steps(), 5u);
}

}  // namespace
