#pragma once
// SDL's events as the engine's input: the mouse is touch 0, fingers are touches 1 and up, the
// keyboard and a game controller press the game's keys.
//
// Keys: Left/A and Right/D steer, Up/W and Down/S are gas and brake, Space holds nitro, C
// changes the camera, R respawns, P pauses, Escape and Backspace are the device back key.
// Controller: the left stick or the pad steers, the right and left triggers are gas and brake,
// A holds nitro, Y changes the camera, X respawns, Start pauses, B is the back key.
// A key held on the keyboard and on the controller at once comes up only when both let go,
// and losing the window's focus lets go of everything, so nothing stays held.
// Focus: the arrow keys and the controller's pad also move the interface focus
// (engine::Input::navigate; a held arrow repeats), Enter and the controller's A press the
// focused control (engine::Input::submit).

#include <SDL.h>

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "engine/controls.h"
#include "engine/game_object.h"  // input.h reads handles to objects
#include "engine/input.h"
#include "engine/math.h"

namespace render {

// The game key for a keyboard key, if it is one.
std::optional<engine::Key> key_for(SDL_Keycode key);

class SdlInput {
 public:
  // Feeds `input`; `window_size` is the window's size in screen coordinates, which mouse and
  // touch positions are given in.
  SdlInput(engine::Input& input, engine::Vec2 window_size);

  // The player's own keys for the game key `key` (from the settings): from now on `keys` press
  // it, in place of its usual letter and Space keys; the arrow keys and Escape keep theirs, as
  // they also move the focus and go back. A chosen key means only the key it was chosen for.
  void choose_keys(engine::Key key, const std::vector<SDL_Keycode>& keys);
  // Follows the player's controls (the settings panel): their chosen keys replace the usual
  // ones as choose_keys does, again whenever they change, and while they wait for a key the
  // next key pressed goes to them instead of to the game.
  void follow(engine::Controls& controls);
  // The game key a keyboard key presses now: the chosen ones, else the usual ones.
  std::optional<engine::Key> game_key(SDL_Keycode key) const;

  // Passes one event on; true when it was input for the game (window events too).
  bool handle(const SDL_Event& event);
  void set_window_size(engine::Vec2 size);
  engine::Vec2 window_size() const { return window_size_; }

  // How far a stick or trigger must go before it counts, of 32767.
  static constexpr int kDeadZone = 12000;

 private:
  // Who holds a key: bit 0 the keyboard, bit 1 the controller's buttons, bit 2 its stick and triggers.
  enum Source : unsigned { kKeyboard = 1, kControllerButton = 2, kControllerAxis = 4 };

  void set_key(engine::Key key, Source source, bool down);
  void apply_controls();  // the followed controls' keys, when they changed
  void release_everything();
  engine::Vec2 from_window(int x, int y) const;  // window coordinates (y down) to input (y up)
  int touch_id_for(SDL_FingerID finger);

  engine::Input& input_;                               // what is fed
  engine::Vec2 window_size_;                           // screen coordinates
  bool mouse_down_ = false;                            // the left button holds touch 0
  std::map<SDL_FingerID, int> fingers_;                // fingers down, by their touch id
  std::array<unsigned, engine::kKeyCount> holders_{};  // sources holding each key
  std::map<SDL_Keycode, engine::Key> chosen_;          // the player's own keys
  std::array<bool, engine::kKeyCount> rechosen_{};     // game keys whose usual keys gave way
  engine::Controls* controls_ = nullptr;               // the controls followed, if any
  std::optional<unsigned> applied_;                    // their changes already applied
};

}  // namespace render
