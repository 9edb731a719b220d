#pragma once
// The input state of a frame: touches, the mouse wheel, the game's keys and the device back key,
// and the widget clicks they cause.
//
// Headless by design: the desktop front end (from its window events) or the headless runner
// (from a scenario script) feeds it at any time, and everything fed takes effect at frame step
// 2 (on_input), in the order it was fed. Then:
// - a touch that begins on a button holds it (its pressed flag is set and its press bindings
//   run); lifting the finger over it releases it and clicks it; a touch that begins on a slider
//   or scroll bar drags it; one that begins on an input field selects it for typing;
// - queued presses from press() click their buttons; hold() / release() hold a button across
//   frames (the nitro and pedal buttons of a scripted race);
// - a held button that is hidden, disabled, made not interactable or covered by a modal panel
//   lets go (release bindings, no click), so no steering or nitro state is left stuck on;
// - a touch that lands in a scroll view and travels past its drag threshold scrolls it, and a
//   button it held lets go without a click (see scroll_view.h);
// - navigate() moves the focus to the nearest shown, usable button that way (focus.h) and
//   submit() taps the focused one, as the arrow keys and Enter, or a controller's pad and A, do.
// - while a modal panel is up (panels.h), only what lies within it can be touched, tapped, held
//   or focused, by a finger, the keyboard or code alike.
// Touches and key edges then stay as they are for the rest of the frame; the game reads them.
//
// Touch positions are screen pixels from the bottom-left corner. Widgets are found on the
// canvas (see widgets.h) that the screen size maps onto, where they are drawn (turns, scales and
// masks applied, ui_space.h); later objects in scene order (the persistent scene's after the
// active scene's) lie on top and catch the touch first.
//
// The focus: the selected object is also the control the keyboard and controller act on. A
// touch selects what it lands on quietly (an input field takes typing), but only a selection
// by navigation or by code (a panel giving its first button the focus when it shows) is the
// focus that is marked on screen and that submit() presses; so a tap with the mouse followed by
// the controller's A (the nitro button in a race) presses nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/focus.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/system.h"

namespace engine {

class Button;
class Engine;
class GameObject;
class ScrollView;
class Selectable;

// Where a touch is in its life, as seen in one frame.
enum class TouchPhase {
  Began,       // the finger came down in this frame
  Moved,       // it moved in this frame
  Stationary,  // it is down and did not move
  Ended,       // it was lifted in this frame (gone the next)
  Canceled,    // the system took it away in this frame (gone the next)
};

struct Touch {
  int id = 0;                            // the same for one finger from Began to Ended
  Vec2 position;                         // screen pixels from the bottom-left corner
  Vec2 delta;                            // movement in this frame
  TouchPhase phase = TouchPhase::Began;  // what happened to it in this frame
};

// The game's keys: the desktop keyboard's stand-ins for the on-screen controls, and the device
// back key (Escape on the desktop).
enum class Key { Left, Right, Gas, Brake, Nitro, Camera, Respawn, Pause, Back };
inline constexpr size_t kKeyCount = 9;

// One thing the input did to a taped control (see Input::start_tape) in one input step.
enum class ControlEffect : uint8_t {
  Press,    // a button became held: its press bindings ran
  Release,  // it was let go: its release bindings ran
  Click,    // it was clicked (a tap, or a finger lifted over it)
  KeyDown,  // a game key went down
  KeyUp,    // a game key came up
};
struct ControlChange {
  uint32_t frame = 0;    // input steps since the tape began (the first is 0)
  uint16_t control = 0;  // index of the taped button; for a key effect, the key's index
  ControlEffect effect = ControlEffect::Press;
  bool operator==(const ControlChange&) const = default;
};

class Input final : public EngineSystem {
 public:
  // Adds itself to the engine's systems; let it go before the engine.
  explicit Input(Engine& engine);
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The input made for `engine`, or nullptr when it has none.
  static Input* of(const Engine& engine);

  // --- fed by the front end or the headless runner; takes effect at the next input step ---

  // Size of the screen in pixels (the reference 1280 x 720 until set).
  void set_screen_size(Vec2 pixels) { screen_ = pixels; }
  Vec2 screen_size() const { return screen_; }

  // A finger: down, moved, lifted, or taken away by the system. A touch changes phase at most
  // once a frame: what comes after a begin or an end of the same finger waits for the next one.
  void begin_touch(int id, Vec2 position);
  void move_touch(int id, Vec2 position);
  void end_touch(int id, Vec2 position);
  void cancel_touch(int id);
  // Mouse wheel movement (positive away from the player); the frame's amounts add up.
  void scroll_wheel(float amount);
  void press_key(Key key);
  void release_key(Key key);

  // A tap on a button: its press and release bindings, then its click, if it is usable then.
  void press(Button& button);
  // Holds a button from the next input step until release(): its pressed flag and its press
  // and release bindings, as a finger would (release() also clicks it, as lifting a finger over
  // a button does).
  void hold(Button& button);
  void release(Button& button);
  // The same for the first shown object called `name`; false, with one log line, when there
  // is no such object with a button.
  bool press(std::string_view name);
  bool hold(std::string_view name);
  bool release(std::string_view name);

  // Typing into the selected input field: text put in at its caret, or the character before the
  // caret taken away (Backspace).
  void type_text(std::string utf8);
  void erase_character();
  // The other keys of a text field: Delete, and the caret one character left or right, or to
  // the start or the end.
  enum class TextEdit { Delete, Left, Right, Home, End };
  void edit_text(TextEdit edit);
  // The input method's composition at the caret of the selected field (empty: none).
  void compose_text(std::string utf8);
  // True while the selected object is a usable input field: the keyboard types into it then,
  // instead of pressing the game's keys.
  bool typing() const;

  // The selected interface object (the input field that takes typing); set by touches and by
  // code that hands the focus on. A selection from code is the marked focus. Takes effect at once.
  void select(GameObject* object);
  GameObject* selected() const { return selected_.get(); }
  // The focus the keyboard and controller act on, as it is marked on screen: the selected
  // object when navigation or code chose it and it is shown; nullptr otherwise.
  GameObject* focused() const;

  // Moves the focus one step (arrow keys, a controller's pad) at the next input step. The focus
  // goes only to buttons a touch could reach: shown, usable and not covered by a panel on top.
  // A button in a scroll view's content counts while the view is reachable, and is scrolled
  // into view when it takes the focus.
  void navigate(NavDirection direction);
  // Taps the focused button at the next input step (Enter, a controller's A); nothing without
  // a marked focus.
  void submit();

  // --- read by the game during the frame ---

  const std::vector<Touch>& touches() const { return touches_; }
  size_t touch_count() const { return touches_.size(); }
  // Mouse wheel movement in this frame.
  float mouse_wheel() const { return wheel_; }
  // Held as of this frame / went down in this frame / came up in this frame.
  bool key(Key key) const { return keys_[index(key)].held; }
  bool key_down(Key key) const { return keys_[index(key)].down; }
  bool key_up(Key key) const { return keys_[index(key)].up; }
  bool back_key() const { return key(Key::Back); }
  bool back_key_down() const { return key_down(Key::Back); }
  bool back_key_up() const { return key_up(Key::Back); }

  // --- the tape: a race's controls frame by frame, for its replay ---
  //
  // While taping, every effect that fed input (a finger, a tap or hold from code, a key) has on
  // the taped buttons and on the game's keys is noted with its input step. What follows from
  // the game's own state (a hidden button letting go) is not: a replay makes it happen again.
  // Playing a tape back, the taped buttons and the game's keys follow the tape alone, change
  // for change in the same input steps, and fed input cannot reach them (a finger, code's
  // holds, the keyboard); everything else on screen takes fed input as usual, and the keys
  // fed are still told through live_key_down().

  // Starts taping `controls` from the next input step on (the step that comes next is 0).
  void start_tape(std::vector<Handle<Button>> controls);
  // Plays `changes` back on `controls` from the next input step on (0 as above).
  void play_tape(std::vector<Handle<Button>> controls, std::vector<ControlChange> changes);
  // Ends taping or playing back.
  void stop_tape();
  bool taping() const { return tape_mode_ == TapeMode::Taping; }
  bool playing_tape() const { return tape_mode_ == TapeMode::Playing; }
  // The changes noted so far, and the input steps taped (or played back) so far.
  const std::vector<ControlChange>& tape() const { return tape_; }
  uint32_t tape_steps() const { return tape_step_; }
  // A key fed in this frame, while a tape plays back (else the same as key_down()).
  bool live_key_down(Key key) const { return live_keys_[index(key)].down; }

  // Frame step 2.
  void on_input(Engine& engine) override;

 private:
  enum class Kind {
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    KeyDown,
    KeyUp,
    Tap,
    Hold,
    Release,
    Text,
    Erase,
    Edit,
    Compose,
    Navigate,
    Submit
  };
  struct Event {
    Kind kind = Kind::Erase;                      // what happened
    int touch = 0;                                // touch events: the finger
    Vec2 position{};                              // touch events: where
    Key key = Key::Back;                          // key events: which key
    Handle<Button> button{};                      // tap, hold, release: which button
    std::string text{};                           // typing, composing
    TextEdit edit = TextEdit::End;                // text edits: which
    NavDirection direction = NavDirection::Down;  // navigation: which way
  };
  struct TouchState {
    Touch touch;                 // what the game reads
    Handle<Selectable> control;  // the control the finger came down on, if any
    Handle<ScrollView> scroll;   // the scroll view it landed in, which a drag would move
    Vec2 began_canvas;           // where it came down, canvas pixels
    bool scrolling = false;      // it travelled far enough and drags the scroll view
  };
  struct Hold {
    Handle<Button> button;     // the button held
    std::optional<int> touch;  // the finger holding it; none for a hold() from code
  };
  struct KeyState {
    bool held = false;  // down as of this frame
    bool down = false;  // went down in this frame
    bool up = false;    // came up in this frame
  };

  static size_t index(Key key) { return static_cast<size_t>(key); }
  enum class TapeMode { Off, Taping, Playing };
  // The taped index of `button`, or -1.
  int taped(const Button& button) const;
  // Whether fed input must leave `button` alone: a tape plays it back.
  bool tape_owns(const Button& button) const { return tape_mode_ == TapeMode::Playing && taped(button) >= 0; }
  // Notes `effect` on `button` while taping fed input.
  void note(const Button& button, ControlEffect effect);
  // Applies this input step's changes of the tape played back.
  void play_step();
  // A tap: press and release bindings (when not held), then the click.
  void tap(Button& button);
  // Handles one event; false when it must wait for the next frame.
  void handle(const Event& e, std::vector<int>& touches_changed);
  TouchState* find_touch(int id);
  // The topmost object that catches touches at a canvas point, or nullptr.
  GameObject* object_at_canvas(Vec2 point) const;
  // The control under a screen point, or nullptr.
  Selectable* control_at(Vec2 screen_point) const;
  // The first enabled control on the object or above it.
  static Selectable* control_of(GameObject* object);
  // A touch travelled: start or go on scrolling its scroll view.
  void scroll_with(TouchState& t);
  // The focus step and the tap of the focused button.
  void move_focus(NavDirection direction);
  void submit_focus();
  // Whether no modal panel covers `button` (a held button under one that comes up lets go).
  bool reachable_past_panels(const Button& button) const;
  // Whether a modal panel covers `button`, so that nothing may reach it (one log line if so).
  bool covered(const Button& button) const;
  // Whether a touch could reach `button` now (see navigate()).
  bool reachable(const Button& button) const;
  void drag(Selectable& control, Vec2 screen_point) const;
  bool held(const Button& button) const;
  void begin_hold(Button& button, std::optional<int> touch);
  void end_hold(Button& button, std::optional<int> touch, bool click);
  // Lets go of holds whose button is gone, no longer usable or covered by a modal panel.
  void drop_unusable_holds();
  bool queue_by_name(Kind kind, std::string_view name);

  Engine& engine_;                          // whose scenes hold the widgets
  Vec2 screen_{1280.0f, 720.0f};            // screen size in pixels
  std::vector<Event> queue_;                // fed and not yet handled, oldest first
  std::vector<TouchState> touch_states_;    // fingers down (and those lifted this frame)
  std::vector<Touch> touches_;              // this frame's touches, as the game reads them
  std::vector<Hold> holds_;                 // buttons held, by fingers or by code
  std::array<KeyState, kKeyCount> keys_{};  // the game's keys this frame
  std::array<KeyState, kKeyCount> live_keys_{};      // the keys fed this frame, while a tape plays
  TapeMode tape_mode_ = TapeMode::Off;               // taping, playing back or neither
  std::vector<Handle<Button>> tape_controls_;        // the taped buttons, by index
  std::vector<ControlChange> tape_;                  // noted, or to be played back
  size_t tape_next_ = 0;                             // playing: the first change not yet applied
  uint32_t tape_step_ = 0;                           // input steps since the tape began
  bool feeding_ = false;                             // fed events are being handled
  float wheel_ = 0.0f;                      // wheel movement this frame
  float pending_wheel_ = 0.0f;              // wheel movement fed since the last input step
  Handle<GameObject> selected_;             // the selected interface object
  bool focus_marked_ = false;               // the selection came from navigation or code
  // The marked focuses before the current one, oldest first (at most kFocusHistory): when the
  // focused control is hidden (its panel closed), the focus goes back to the latest of them
  // that is still shown, so a controller player is never left without one.
  std::vector<Handle<GameObject>> focus_history_;
  static constexpr size_t kFocusHistory = 16;
  void return_focus();
};

}  // namespace engine
