// SDL's events, made up here, through the front end's mapping into the engine's input: needs
// no display.

#include <gtest/gtest.h>

#include <optional>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "render/sdl_input.h"

namespace {

using engine::Key;
using engine::TouchPhase;
using engine::Vec2;

// Hands SDL events built by hand to the mapping under test and reads the result back from the
// engine's input. Small builders fill in just the event fields the tests vary. The fixture passes
// a batch of events to the mapping and then runs one engine frame, so a batch stands for what
// happened within that frame. Tests then look at keys, touches, wheel and focus. Edges such as a
// key going down must be checked before the next batch, because another frame replaces them.
SDL_Event key_event(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

// Positions are window pixels counted from the top, as SDL gives them. `which` names the mouse: 0
// stands for a real one here, while SDL_TOUCH_MOUSEID marks the mouse events SDL synthesizes from
// touches.
SDL_Event mouse_button(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  e.button.button = button;
  return e;
}

SDL_Event mouse_motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, with y growing downwards. The
// touch device id 7 only has to differ from SDL_MOUSE_TOUCHID, which would mark the event as a
// copy of the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// The value is SDL's signed 16-bit range: a stick runs from -32768 to 32767 with 0 at rest, a
// trigger from 0 to 32767.
SDL_Event axis(Uint8 which_axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = which_axis;
  e.caxis.value = value;
  return e;
}

SDL_Event controller_button(Uint32 type, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = button;
  return e;
}

// `a` and `b` carry the new width and height for a size change; a focus event leaves them at 0.
SDL_Event window_event(Uint8 what, int a = 0, int b = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = a;
  e.window.data2 = b;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  // The events are handled in the order listed and the frame runs after the last of them. An empty
  // list is useful too: it runs a frame without input, which lets ended touches and the wheel
  // clear.
  void feed(std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) mapping_.handle(e);
    engine_.frame(1.0 / 70.0);
  }

  // The order of these three members matters: the input is built on the engine and the mapping on
  // the input, and members are constructed in the order they are declared.
  engine::Engine engine_;
  engine::Input input_{engine_};
  render::SdlInput mapping_{input_, {1280, 720}};
};

TEST_F(SdlInputTest, KeyboardKeysPressTheGameKeys) {
  struct Case {
    SDL_Keycode key;
    Key game_key;
  };
  for (const Case c :
       {Case{SDLK_LEFT, Key::Left}, Case{SDLK_a, Key::Left}, Case{SDLK_RIGHT, Key::Right}, Case{SDLK_d, Key::Right},
        Case{SDLK_UP, Key::Gas}, Case{SDLK_w, Key::Gas}, Case{SDLK_DOWN, Key::Brake}, Case{SDLK_s, Key::Brake},
        Case{SDLK_SPACE, Key::Nitro}, Case{SDLK_c, Key::Camera}, Case{SDLK_r, Key::Respawn}, Case{SDLK_p, Key::Pause},
        Case{SDLK_ESCAPE, Key::Back}, Case{SDLK_BACKSPACE, Key::Back}}) {
    // Several SDL keys share a game key, so each case must end with its release below. If Left
    // were still held from the arrow, pressing A would be no new press and key_down would stay
    // false.
    feed({key_event(SDL_KEYDOWN, c.key)});
    EXPECT_TRUE(input_.key_down(c.game_key)) << SDL_GetKeyName(c.key);
    EXPECT_TRUE(input_.key(c.game_key));
    // The keyboard's repeats while held are not new presses.
    feed({key_event(SDL_KEYDOWN, c.key, 1)});
    EXPECT_FALSE(input_.key_down(c.game_key)) << SDL_GetKeyName(c.key);
    EXPECT_TRUE(input_.key(c.game_key));
    feed({key_event(SDL_KEYUP, c.key)});
    EXPECT_TRUE(input_.key_up(c.game_key)) << SDL_GetKeyName(c.key);
    EXPECT_FALSE(input_.key(c.game_key));
  }
  EXPECT_FALSE(render::key_for(SDLK_F11)) << "F11 is the window's, not the game's";
  // The return value tells whether the mapping had a use for the event; Q is bound to nothing.
  EXPECT_FALSE(mapping_.handle(key_event(SDL_KEYDOWN, SDLK_q)));
}

// The player's own keys: a chosen key presses its game key in place of the usual letter keys
// (the arrows and Escape stay, as they also move the focus and go back), a key taken from
// another game key means only the new one, and choosing again replaces the first choice.
TEST_F(SdlInputTest, ThePlayersOwnKeysTakeThePlaceOfTheUsualOnes) {
  mapping_.choose_keys(Key::Nitro, {SDLK_LSHIFT, SDLK_n});
  // J replaces A for steering left, but the left arrow keeps working beside it.
  mapping_.choose_keys(Key::Left, {SDLK_j});
  mapping_.choose_keys(Key::Camera, {SDLK_r});  // R was the respawn's
  struct Case {
    SDL_Keycode key;
    std::optional<Key> game_key;
  };
  // Each case is a consequence of the three choices above: Space and C lose their meaning because
  // their game keys now have chosen ones, while D keeps its own because nothing was chosen for
  // Right.
  for (const Case c : {Case{SDLK_LSHIFT, Key::Nitro}, Case{SDLK_n, Key::Nitro}, Case{SDLK_SPACE, std::nullopt},
                       Case{SDLK_j, Key::Left}, Case{SDLK_a, std::nullopt}, Case{SDLK_LEFT, Key::Left},
                       Case{SDLK_r, Key::Camera}, Case{SDLK_c, std::nullopt}, Case{SDLK_d, Key::Right},
                       Case{SDLK_ESCAPE, Key::Back}}) {
    EXPECT_EQ(mapping_.game_key(c.key), c.game_key) << SDL_GetKeyName(c.key);
  }
  // The lookup alone does not show that events follow it, so the same choice is tried with real
  // presses.
  feed({key_event(SDL_KEYDOWN, SDLK_LSHIFT)});
  EXPECT_TRUE(input_.key_down(Key::Nitro));
  feed({key_event(SDL_KEYUP, SDLK_LSHIFT)});
  EXPECT_TRUE(input_.key_up(Key::Nitro));
  feed({key_event(SDL_KEYDOWN, SDLK_SPACE)});
  EXPECT_FALSE(input_.key(Key::Nitro)) << "Space gave way to the chosen keys";
  feed({key_event(SDL_KEYUP, SDLK_SPACE)});

  mapping_.choose_keys(Key::Nitro, {SDLK_m});
  EXPECT_EQ(mapping_.game_key(SDLK_m), Key::Nitro);
  EXPECT_EQ(mapping_.game_key(SDLK_LSHIFT), std::nullopt) << "the first choice is gone";
}

// Following the settings' controls: a key pressed while a row waits becomes that game key's
// and presses nothing in the game (Escape ends the wait and goes nowhere either); from then on
// the keyboard follows the change, as it does a change made while nothing waits.
TEST_F(SdlInputTest, AKeyPressedWhileTheControlsWaitIsTheirsAndTheKeyboardFollowsThem) {
  engine::Controls controls(engine_);
  mapping_.follow(controls);
  // From here the next key press is taken as the answer for the nitro row instead of being passed
  // to the game.
  controls.wait_for_key(Key::Nitro);
  feed({key_event(SDL_KEYDOWN, SDLK_LSHIFT)});
  EXPECT_FALSE(controls.waiting());
  // The controls keep keys by SDL's names for them, not by key codes.
  EXPECT_EQ(controls.keys(Key::Nitro), std::vector<std::string>{"Left Shift"});
  EXPECT_FALSE(input_.key(Key::Nitro)) << "the key pressed for the row did not press the nitro";
  feed({key_event(SDL_KEYUP, SDLK_LSHIFT)});
  feed({key_event(SDL_KEYDOWN, SDLK_LSHIFT)});
  EXPECT_TRUE(input_.key_down(Key::Nitro)) << "pressed again, it is the nitro's";
  feed({key_event(SDL_KEYUP, SDLK_LSHIFT)});
  // The keyboard has taken up the new binding: Left Shift replaced Space, just as a direct
  // choose_keys would do.
  EXPECT_EQ(mapping_.game_key(SDLK_SPACE), std::nullopt);

  controls.wait_for_key(Key::Back);
  feed({key_event(SDL_KEYDOWN, SDLK_ESCAPE)});
  EXPECT_FALSE(controls.waiting());
  EXPECT_FALSE(input_.key(Key::Back)) << "Escape ended the wait and went back nowhere";
  // The list for Back is unchanged by the cancelled wait. It names only Backspace, although Escape
  // also goes back, since Escape is fixed and not a key to choose.
  EXPECT_EQ(controls.keys(Key::Back), std::vector<std::string>{"Backspace"});
  feed({key_event(SDL_KEYUP, SDLK_ESCAPE)});

  // A is a usual key of Left, so giving it to the camera takes it from steering; the arrow checked
  // at the end is what still steers left.
  controls.set_keys(Key::Camera, {"A"});
  feed({key_event(SDL_KEYDOWN, SDLK_a)});
  EXPECT_TRUE(input_.key_down(Key::Camera));
  EXPECT_FALSE(input_.key(Key::Left)) << "A no longer steers";
  feed({key_event(SDL_KEYUP, SDLK_a)});
  EXPECT_EQ(mapping_.game_key(SDLK_LEFT), Key::Left);
}

TEST_F(SdlInputTest, TheMouseIsTouchZeroWithTheOriginAtTheBottomLeft) {
  feed({mouse_motion(10, 10)});
  EXPECT_EQ(input_.touch_count(), 0u) << "a mouse moving without its button is no touch";
  feed({mouse_button(SDL_MOUSEBUTTONDOWN, 100, 20)});
  ASSERT_EQ(input_.touch_count(), 1u);
  EXPECT_EQ(input_.touches()[0].id, 0);
  EXPECT_EQ(input_.touches()[0].phase, TouchPhase::Began);
  // SDL counts y from the top and the engine from the bottom: 720 - 20 = 700.
  EXPECT_EQ(input_.touches()[0].position, (Vec2{100, 700}));
  feed({mouse_motion(130, 60)});
  EXPECT_EQ(input_.touches()[0].phase, TouchPhase::Moved);
  // The new position is (130, 720 - 60 = 660), so the movement from (100, 700) is 30 to the right
  // and 40 down.
  EXPECT_EQ(input_.touches()[0].delta, (Vec2{30, -40}));
  feed({mouse_button(SDL_MOUSEBUTTONUP, 130, 60)});
  EXPECT_EQ(input_.touches()[0].phase, TouchPhase::Ended);
  // An ended touch stays listed for the frame in which it ended; one more frame removes it.
  feed({});
  EXPECT_EQ(input_.touch_count(), 0u);
  // Other buttons, and the mouse copies SDL makes of touches, are no touches.
  feed({mouse_button(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT),
        mouse_button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID)});
  EXPECT_EQ(input_.touch_count(), 0u);
}

TEST_F(SdlInputTest, AClickOnAButtonClicksItAtAnyWindowSize) {
  engine::GameObject& object = engine_.active_scene().create("Button");
  auto& rt = object.add_component<engine::RectTransform>();
  rt.anchor_min = rt.anchor_max = {0, 0};
  rt.pivot = {0, 0};
  rt.anchored_position = {100, 100};  // canvas 100..300 x 100..180
  rt.size_delta = {200, 80};
  object.add_component<engine::Image>();
  auto& button = object.add_component<engine::Button>();
  // The button calls its listener by operation name, so the counter has to publish Click in its
  // operations table under the same text that on_click uses.
  struct Counter : engine::Behaviour {
    int clicks = 0;
    void Click() { ++clicks; }
    const engine::Operations& operations() const override {
      static const engine::Operations table = engine::Operations::of<Counter>({{"Click", &Counter::Click}});
      return table;
    }
  };
  auto& counter = object.add_component<Counter>();
  button.on_click.push_back({engine::Handle<engine::Behaviour>(counter), "Click", {}});

  // 1280 x 720: the canvas is the window; y = 720 - 140 = 580 from the top.
  feed({mouse_button(SDL_MOUSEBUTTONDOWN, 200, 580)});
  // Going down only presses the button; the click is counted when the mouse comes up over it.
  EXPECT_TRUE(button.pressed());
  feed({mouse_button(SDL_MOUSEBUTTONUP, 200, 580)});
  EXPECT_EQ(counter.clicks, 1);
  EXPECT_FALSE(button.pressed());

  // Half the size: the same button is at half the pixels.
  feed({window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 360)});
  EXPECT_EQ(input_.screen_size(), (Vec2{640, 360}));
  // In the smaller window y is 360 - 290 = 70 from the bottom, and doubling (100, 70) gives canvas
  // point (200, 140), the same spot as before. Press and release arrive within one frame here, and
  // the count is read after a further frame.
  feed({mouse_button(SDL_MOUSEBUTTONDOWN, 100, 290), mouse_button(SDL_MOUSEBUTTONUP, 100, 290)});
  feed({});
  EXPECT_EQ(counter.clicks, 2);
  // Outside it: no click.
  feed({mouse_button(SDL_MOUSEBUTTONDOWN, 400, 290)});
  feed({mouse_button(SDL_MOUSEBUTTONUP, 400, 290)});
  EXPECT_EQ(counter.clicks, 2);
}

TEST_F(SdlInputTest, FingersAreTouchesFromOneUpInWindowPixels) {
  feed({finger(SDL_FINGERDOWN, 55, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 77, 0.5f, 0.0f)});
  ASSERT_EQ(input_.touch_count(), 2u);
  EXPECT_EQ(input_.touches()[0].id, 1);
  // Fractions become pixels and y is turned over: 0.25 x 1280 = 320 and (1 - 0.5) x 720 = 360. Ids
  // start at 1 because 0 belongs to the mouse.
  EXPECT_EQ(input_.touches()[0].position, (Vec2{320, 360}));
  EXPECT_EQ(input_.touches()[1].id, 2);
  EXPECT_EQ(input_.touches()[1].position, (Vec2{640, 720}));
  feed({finger(SDL_FINGERUP, 55, 0.25f, 0.5f)});
  feed({finger(SDL_FINGERDOWN, 99, 0.1f, 0.1f)});
  ASSERT_EQ(input_.touch_count(), 2u);
  // Finger 77 has moved up to the front of the list and keeps id 2, while the newcomer goes behind
  // it with the freed id 1. A touch's place in the list therefore says nothing about its id.
  EXPECT_EQ(input_.touches()[1].id, 1) << "the lowest free id is used again";
  feed({finger(SDL_FINGERMOTION, 77, 0.6f, 0.0f)});
  EXPECT_EQ(input_.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(input_.touches()[0].position, (Vec2{768, 720}));
  SDL_Event from_mouse = finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
  from_mouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
  EXPECT_FALSE(mapping_.handle(from_mouse)) << "SDL's touch copies of the mouse count once, as the mouse";
}

TEST_F(SdlInputTest, TheWheelGivesTheWheelAxis) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseY = 1.5f;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_Event flipped = e;
  flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  flipped.wheel.preciseY = 0.5f;
  feed({e, flipped});
  // Wheel events within a frame add up, and a flipped direction changes the sign: 1.5 - 0.5 = 1.0.
  EXPECT_FLOAT_EQ(input_.mouse_wheel(), 1.0f);
  feed({});
  EXPECT_FLOAT_EQ(input_.mouse_wheel(), 0.0f);
}

TEST_F(SdlInputTest, TheControllerSteersAndAKeyHeldTwiceComesUpWhenBothLetGo) {
  feed({axis(SDL_CONTROLLER_AXIS_LEFTX, -30000)});
  EXPECT_TRUE(input_.key_down(Key::Left));
  // 5000 of 32767 is about 15 percent of the stick's travel, too little to hold the key, so the
  // stick's drift back to the middle counts as a release.
  feed({axis(SDL_CONTROLLER_AXIS_LEFTX, -5000)});
  EXPECT_TRUE(input_.key_up(Key::Left)) << "back inside the dead zone";
  feed({axis(SDL_CONTROLLER_AXIS_LEFTX, 20000), axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32000)});
  EXPECT_TRUE(input_.key(Key::Right));
  EXPECT_TRUE(input_.key(Key::Gas));

  // Two devices press the same game key in one frame. The key must stay down until the last of
  // them lets go, so the two releases below come in separate frames.
  feed({controller_button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), key_event(SDL_KEYDOWN, SDLK_SPACE)});
  EXPECT_TRUE(input_.key_down(Key::Nitro));
  feed({key_event(SDL_KEYUP, SDLK_SPACE)});
  EXPECT_TRUE(input_.key(Key::Nitro)) << "the controller still holds it";
  feed({controller_button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A)});
  EXPECT_TRUE(input_.key_up(Key::Nitro));
  feed({controller_button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B)});
  EXPECT_TRUE(input_.back_key_down());
}

TEST_F(SdlInputTest, LosingTheFocusLetsGoOfEverything) {
  // One input of each kind is held: keyboard, mouse, finger and controller. Losing the focus has
  // to end them all, since their releases may go to another window and never arrive here.
  feed({key_event(SDL_KEYDOWN, SDLK_LEFT), mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10),
        finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32000)});
  ASSERT_TRUE(input_.key(Key::Left));
  feed({window_event(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_TRUE(input_.key_up(Key::Left));
  EXPECT_TRUE(input_.key_up(Key::Gas));
  for (const engine::Touch& t : input_.touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled) << t.id;
  // The lift that comes after the focus went is no second end.
  feed({mouse_button(SDL_MOUSEBUTTONUP, 10, 10), key_event(SDL_KEYUP, SDLK_LEFT)});
  EXPECT_EQ(input_.touch_count(), 0u);
  EXPECT_FALSE(input_.key_up(Key::Left));
}

}  // namespace

namespace {

TEST_F(SdlInputTest, TwoFingersGiveThePinchItsTouchesPhasesAndMovements) {
  feed({finger(SDL_FINGERDOWN, 11, 0.4f, 0.5f), finger(SDL_FINGERDOWN, 12, 0.6f, 0.5f)});
  ASSERT_EQ(input_.touch_count(), 2u);
  EXPECT_EQ(input_.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(input_.touches()[1].phase, TouchPhase::Began);
  // Both fingers spread apart in one frame: each moved, by its own amount.
  feed({finger(SDL_FINGERMOTION, 11, 0.3f, 0.5f), finger(SDL_FINGERMOTION, 12, 0.7f, 0.5f)});
  ASSERT_EQ(input_.touch_count(), 2u);
  const engine::Touch a = input_.touches()[0], b = input_.touches()[1];
  EXPECT_EQ(a.phase, TouchPhase::Moved);
  EXPECT_EQ(b.phase, TouchPhase::Moved);
  // Fractions 0.4 and 0.6 are pixels 512 and 768; spreading to 0.3 and 0.7 puts the fingers at 384
  // and 896, so each moves by 128 in its own direction.
  EXPECT_EQ(a.delta, (Vec2{-128, 0}));
  EXPECT_EQ(b.delta, (Vec2{128, 0}));
  // Where they were one frame earlier: each position minus its movement, as the orbit camera reads it.
  EXPECT_FLOAT_EQ(engine::distance(a.position, b.position), 512.0f);
  // Subtracting the movements gives back the starting gap, 768 - 512 = 256, against 896 - 384 =
  // 512 now: the pinch has doubled.
  EXPECT_FLOAT_EQ(engine::distance(a.position - a.delta, b.position - b.delta), 256.0f);
  // One still, one moving.
  feed({finger(SDL_FINGERMOTION, 12, 0.8f, 0.5f)});
  // A finger that sends no event during a frame is still listed, as Stationary, so both ends of
  // the pinch stay readable.
  EXPECT_EQ(input_.touches()[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(input_.touches()[1].phase, TouchPhase::Moved);
  // The window losing the focus cancels both.
  feed({window_event(SDL_WINDOWEVENT_FOCUS_LOST)});
  ASSERT_EQ(input_.touch_count(), 2u);
  EXPECT_EQ(input_.touches()[0].phase, TouchPhase::Canceled);
  EXPECT_EQ(input_.touches()[1].phase, TouchPhase::Canceled);
}

TEST_F(SdlInputTest, ArrowsAndThePadMoveTheFocusAndEnterOrAPressesIt) {
  int clicks[2] = {0, 0};
  struct Counter : engine::Behaviour {
    int* clicks = nullptr;
    void Click() { ++*clicks; }
    const engine::Operations& operations() const override {
      static const engine::Operations table = engine::Operations::of<Counter>({{"Click", &Counter::Click}});
      return table;
    }
  };
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& object = engine_.active_scene().create(i == 0 ? "left" : "right");
    auto& rt = object.add_component<engine::RectTransform>();
    rt.anchor_min = rt.anchor_max = {0, 0};
    rt.anchored_position = {i == 0 ? 300.0f : 900.0f, 360.0f};
    rt.size_delta = {200, 80};
    object.add_component<engine::Image>();
    auto& counter = object.add_component<Counter>();
    // Each counter writes to its own slot of the array outside, so the test can tell which of the
    // two buttons was pressed.
    counter.clicks = &clicks[i];
    object.add_component<engine::Button>().on_click.push_back(
        {engine::Handle<engine::Behaviour>(counter), "Click", {}});
  }
  // Gives an empty string while nothing has the focus, so a missing focus shows up as a failed
  // comparison rather than a null access.
  auto focused = [&] { return input_.focused() ? input_.focused()->name() : std::string(); };
  feed({key_event(SDL_KEYDOWN, SDLK_RIGHT)});
  EXPECT_EQ(focused(), "left") << "the first step: the leftmost";
  EXPECT_TRUE(input_.key(Key::Right)) << "the arrow still steers";
  // Repeats are treated differently by the two users of the arrow: for the game key a repeat is no
  // new press, but for the focus it is another step.
  feed({key_event(SDL_KEYDOWN, SDLK_RIGHT, 1)});
  EXPECT_EQ(focused(), "right") << "a held arrow repeats the step";
  feed({key_event(SDL_KEYUP, SDLK_RIGHT), key_event(SDL_KEYDOWN, SDLK_RETURN), key_event(SDL_KEYDOWN, SDLK_RETURN, 1)});
  EXPECT_EQ(clicks[1], 1) << "Enter presses once, not at every repeat";
  feed({controller_button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT)});
  EXPECT_EQ(focused(), "left");
  // One press of A does two jobs, clicking the focused button and holding the nitro key, so both
  // results are checked after the same frame.
  feed({controller_button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
        controller_button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)});
  EXPECT_EQ(clicks[0], 1);
  EXPECT_TRUE(input_.key(Key::Nitro)) << "A is still the nitro in a race";
}

}  // namespace
