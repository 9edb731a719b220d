/*
 * Turns SDL events into calls on engine::Input, with handle as the way in. Keyboard keys become
 * game keys through game_key, which looks at the player's chosen keys before the fixed table,
 * while pad buttons have a table of their own. Both end in set_key, which merges the devices
 * holding a key into one press and one release. Mouse and finger positions become numbered touches
 * with y pointing up. What is held is remembered in holders_, mouse_down_ and fingers_, so that
 * losing the focus can undo it.
 */
#include "render/sdl_input.h"

#include <algorithm>

namespace render {

using engine::Key;
using engine::Vec2;

// The usual keys, without regard to the player's choices; game_key puts those first.
std::optional<Key> key_for(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT:
    case SDLK_a: return Key::Left;
    case SDLK_RIGHT:
    case SDLK_d: return Key::Right;
    case SDLK_UP:
    case SDLK_w: return Key::Gas;
    case SDLK_DOWN:
    case SDLK_s: return Key::Brake;
    case SDLK_SPACE: return Key::Nitro;
    case SDLK_c: return Key::Camera;
    case SDLK_r: return Key::Respawn;
    case SDLK_p: return Key::Pause;
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return Key::Back;
    default: return std::nullopt;
  }
}

// Codes that meant this game key before are dropped first, so a second call replaces the choice
// instead of adding to it. A code chosen earlier for another game key moves to this one. Choosing
// C for nitro, for example, stops Space meaning nitro and leaves the camera without a keyboard key
// until it is given one.
void SdlInput::choose_keys(Key key, const std::vector<SDL_Keycode>& keys) {
  std::erase_if(chosen_, [&](const auto& entry) { return entry.second == key; });
  for (SDL_Keycode code : keys) chosen_[code] = key;
  // Set even when `keys` is empty: the usual letters then stop working with nothing in their
  // place.
  rechosen_[static_cast<size_t>(key)] = true;
}

// Keeps a pointer, so `controls` must stay alive while it is followed. Clearing applied_ forces
// the keys to be read now, even if the change count equals that of the controls followed before.
void SdlInput::follow(engine::Controls& controls) {
  controls_ = &controls;
  applied_.reset();
  apply_controls();
}

// Called on key events, so it returns at once while the change count is the one last applied.
void SdlInput::apply_controls() {
  if (controls_ == nullptr || applied_ == controls_->changes()) return;
  applied_ = controls_->changes();
  // Starts again from the usual keys, so that a game key the player no longer overrides gets its
  // letters back.
  chosen_.clear();
  rechosen_.fill(false);
  for (size_t k = 0; k < engine::kKeyCount; ++k) {
    const auto key = static_cast<Key>(k);
    if (!controls_->chosen(key)) continue;
    std::vector<SDL_Keycode> codes;
    for (const std::string& name : controls_->keys(key)) {
      // SDL gives SDLK_UNKNOWN for a name it does not know; binding that would tie unrelated
      // unknown keys to this game key.
      if (const SDL_Keycode code = SDL_GetKeyFromName(name.c_str()); code != SDLK_UNKNOWN) codes.push_back(code);
    }
    // Game keys are taken in enum order, so a code named for two of them ends up with the later
    // one.
    choose_keys(key, codes);
  }
}

std::optional<Key> SdlInput::game_key(SDL_Keycode key) const {
  // A chosen meaning wins outright, even for an arrow key or Escape.
  if (const auto it = chosen_.find(key); it != chosen_.end()) return it->second;
  const std::optional<Key> usual = key_for(key);
  if (!usual) return std::nullopt;
  const bool always = key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN || key == SDLK_ESCAPE;
  // With gas moved to T, W presses nothing while Up still means gas. Backspace is not among the
  // exceptions, so it gives way when the back key is rechosen.
  if (rechosen_[static_cast<size_t>(*usual)] && !always) return std::nullopt;
  return usual;
}

namespace {

// The stick and the triggers are absent because SDL reports them as axis motion, which handle
// deals with apart.
std::optional<Key> key_for_button(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
    case SDL_CONTROLLER_BUTTON_A: return Key::Nitro;
    case SDL_CONTROLLER_BUTTON_Y: return Key::Camera;
    case SDL_CONTROLLER_BUTTON_X: return Key::Respawn;
    case SDL_CONTROLLER_BUTTON_START: return Key::Pause;
    case SDL_CONTROLLER_BUTTON_B: return Key::Back;
    default: return std::nullopt;
  }
}

// The focus step of an arrow key or a pad button, if it is one.
std::optional<engine::NavDirection> direction_for_key(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP: return engine::NavDirection::Up;
    case SDLK_DOWN: return engine::NavDirection::Down;
    case SDLK_LEFT: return engine::NavDirection::Left;
    case SDLK_RIGHT: return engine::NavDirection::Right;
    default: return std::nullopt;
  }
}

// Left and right are in key_for_button too, so one press of those both moves the focus and steers;
// up and down just move the focus.
std::optional<engine::NavDirection> direction_for_button(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return engine::NavDirection::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return engine::NavDirection::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return engine::NavDirection::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return engine::NavDirection::Right;
    default: return std::nullopt;
  }
}

}  // namespace

// Goes through set_window_size so that `input` knows the screen size before the first event.
SdlInput::SdlInput(engine::Input& input, Vec2 window_size) : input_(input) { set_window_size(window_size); }

void SdlInput::set_window_size(Vec2 size) {
  window_size_ = size;
  input_.set_screen_size(size);
}

// In a window 720 high, y = 100 from the top becomes 620 from the bottom.
Vec2 SdlInput::from_window(int x, int y) const {
  return {static_cast<float>(x), window_size_.y - static_cast<float>(y)};
}

// The input hears of a key just when its set of holders becomes non-empty or empty. Space down
// takes nitro from 0 to 1 and presses it; the pad's A makes 3 and Space up leaves 2, both silent;
// A up gives 0 and releases it. Repeating a state changes nothing, so callers may report the same
// one again and again.
void SdlInput::set_key(Key key, Source source, bool down) {
  unsigned& holders = holders_[static_cast<size_t>(key)];
  const unsigned before = holders;
  holders = down ? holders | source : holders & ~static_cast<unsigned>(source);
  if (before == 0 && holders != 0) input_.press_key(key);
  if (before != 0 && holders == 0) input_.release_key(key);
}

// Touches are cancelled, not ended, since the player did not lift them here. With the records
// emptied, a late key, button or finger release finds nothing held and has no effect on the input.
void SdlInput::release_everything() {
  for (size_t k = 0; k < holders_.size(); ++k) {
    if (holders_[k] != 0) input_.release_key(static_cast<Key>(k));
    holders_[k] = 0;
  }
  if (mouse_down_) input_.cancel_touch(0);
  mouse_down_ = false;
  for (const auto& [finger, id] : fingers_) input_.cancel_touch(id);
  fingers_.clear();
}

// With fingers 1 and 2 down, lifting the first frees its number, and the next finger down becomes
// 1 again.
int SdlInput::touch_id_for(SDL_FingerID finger) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  // The lowest free id from 1, as phones number fingers.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
  fingers_[finger] = id;
  return id;
}

namespace {

// The text field key for a keyboard key, if it is one.
std::optional<engine::Input::TextEdit> text_edit_for(SDL_Keycode key) {
  switch (key) {
    case SDLK_DELETE: return engine::Input::TextEdit::Delete;
    case SDLK_LEFT: return engine::Input::TextEdit::Left;
    case SDLK_RIGHT: return engine::Input::TextEdit::Right;
    case SDLK_HOME: return engine::Input::TextEdit::Home;
    case SDLK_END: return engine::Input::TextEdit::End;
    default: return std::nullopt;
  }
}

}  // namespace

// A key press is offered first to controls waiting for a key, then to a text field, then to the
// focus and the game; the earlier takers keep it from the later ones.
bool SdlInput::handle(const SDL_Event& event) {
  switch (event.type) {
    // Typed text, finished (a letter, or the characters an input method composed) or still
    // being composed (pinyin on its way to a Chinese character), for the field that takes it.
    case SDL_TEXTINPUT:
      if (!input_.typing()) return false;
      input_.type_text(event.text.text);
      return true;
    case SDL_TEXTEDITING:
      if (!input_.typing()) return false;
      input_.compose_text(event.edit.text);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keycode sym = event.key.keysym.sym;
      // A row of the settings' controls waits for its key: this one is it (or, for Escape, the
      // wait ends); it does nothing else.
      if (controls_ != nullptr && controls_->waiting() && event.type == SDL_KEYDOWN && event.key.repeat == 0) {
        // Handed over by SDL's name for it, the form apply_controls turns back into a keycode.
        controls_->key_pressed(SDL_GetKeyName(sym));
        apply_controls();
        return true;
      }
      // Picks up changes made since the last key event before this key is translated.
      apply_controls();
      // While a text field takes typing, the keyboard writes: letters come as text, Backspace
      // erases (it is not the back key then), and the arrows move the caret. Escape still
      // goes back.
      if (input_.typing() && sym != SDLK_ESCAPE) {
        if (event.type == SDL_KEYDOWN) {
          // Repeats are let through here, so holding Backspace goes on erasing.
          if (sym == SDLK_BACKSPACE) input_.erase_character();
          if (const auto edit = text_edit_for(sym)) input_.edit_text(*edit);
        }
        // A game key held before the field took typing still comes up.
        if (event.type == SDL_KEYUP) {
          if (const auto key = game_key(sym)) set_key(*key, kKeyboard, false);
        }
        return true;
      }
      bool used = false;
      if (event.type == SDL_KEYDOWN) {
        // A held arrow steps the focus on as the keyboard repeats; Enter presses once.
        if (const auto direction = direction_for_key(sym)) {
          input_.navigate(*direction);
          used = true;
        }
        if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && event.key.repeat == 0) {
          input_.submit();
          used = true;
        }
      }
      const auto key = game_key(sym);
      // Enter is not a usual game key, so its press is reported through `used`; an arrow moves the
      // focus and then presses its game key as well.
      if (!key) return used;
      if (event.key.repeat == 0) set_key(*key, kKeyboard, event.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches already come as finger events; SDL's mouse copies of them would count twice.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
      const Vec2 at = from_window(event.button.x, event.button.y);
      // mouse_down_ pairs each begin with one end: a button release after the touch was cancelled
      // on losing the focus ends nothing.
      if (event.type == SDL_MOUSEBUTTONDOWN && !mouse_down_) {
        mouse_down_ = true;
        input_.begin_touch(0, at);
      } else if (event.type == SDL_MOUSEBUTTONUP && mouse_down_) {
        mouse_down_ = false;
        input_.end_touch(0, at);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) return false;
      input_.move_touch(0, from_window(event.motion.x, event.motion.y));
      return true;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return false;
      // Away from the player is positive, whichever way the system scrolls.
      const float amount = event.wheel.preciseY * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
      input_.scroll_wheel(amount);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;  // the mouse, already touch 0
      // SDL gives finger positions as fractions of the window from its top-left corner: (0.25,
      // 0.25) in 1280 by 720 becomes (320, 540).
      const Vec2 at{event.tfinger.x * window_size_.x, (1.0f - event.tfinger.y) * window_size_.y};
      if (event.type == SDL_FINGERDOWN) {
        input_.begin_touch(touch_id_for(event.tfinger.fingerId), at);
      } else if (auto it = fingers_.find(event.tfinger.fingerId); it != fingers_.end()) {
        // A finger cancelled by release_everything is no longer in the map, so its further events
        // are swallowed.
        if (event.type == SDL_FINGERMOTION) {
          input_.move_touch(it->second, at);
        } else {
          input_.end_touch(it->second, at);
          fingers_.erase(it);
        }
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool used = false;
      if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        if (const auto direction = direction_for_button(event.cbutton.button)) {
          input_.navigate(*direction);
          used = true;
        }
        // A presses the focused control (and holds nitro in a race, where nothing has the focus).
        if (event.cbutton.button == SDL_CONTROLLER_BUTTON_A) input_.submit();
      }
      const auto key = key_for_button(event.cbutton.button);
      if (!key) return used;
      set_key(*key, kControllerButton, event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // Both directions are set on each stick event, so a swing from one side to the other lets go
      // of the first. At -20000 Left is held and Right is not; at 5000, inside the dead zone,
      // neither is.
      const int value = event.caxis.value;
      switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          set_key(Key::Left, kControllerAxis, value < -kDeadZone);
          set_key(Key::Right, kControllerAxis, value > kDeadZone);
          return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: set_key(Key::Gas, kControllerAxis, value > kDeadZone); return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: set_key(Key::Brake, kControllerAxis, value > kDeadZone); return true;
        default: return false;
      }
    }
    case SDL_WINDOWEVENT:
      // SDL can send both events for one resize; setting the same size twice does no harm.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
        set_window_size({static_cast<float>(event.window.data1), static_cast<float>(event.window.data2)});
        return true;
      }
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        release_everything();
        return true;
      }
      return false;
    default: return false;
  }
}

}  // namespace render
