#include "kit/hold_button.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/widgets.h"

namespace kit {

void HoldButton::awake() {
  if (!button) button = game_object()->get_component<engine::Button>();
  synced_time_ = engine().time().time();
}

void HoldButton::update() { sync(); }

bool HoldButton::pressed() {
  sync();
  return pressed_;
}

void HoldButton::set_pressed(bool pressed) {
  sync();  // this frame's edges first, so that they do not undo the write later in the frame
  pressed_ = pressed;
}

void HoldButton::sync() {
  const engine::Time& time = engine().time();
  if (synced_frame_ == time.frame_count()) return;
  synced_frame_ = time.frame_count();
  advance(static_cast<float>(time.time() - synced_time_), pressed_);
  synced_time_ = time.time();

  const engine::Button* widget = button.get();
  const bool button_now = widget != nullptr && widget->pressed();
  const engine::Input* input = engine::Input::of(engine());
  const bool key_now = key && input != nullptr && input->key(*key);

  const bool went_down = (button_now && !button_seen_) || (key_now && !key_seen_);
  const bool went_up = (!button_now && button_seen_) || (!key_now && key_seen_);
  button_seen_ = button_now;
  key_seen_ = key_now;
  if (went_down) {
    pressed_ = true;
  } else if (went_up) {
    // Let go only when neither the finger nor the key still holds it.
    pressed_ = button_now || key_now;
  }
}

}  // namespace kit
