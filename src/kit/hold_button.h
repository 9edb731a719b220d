#pragma once
// An on-screen control that reports whether it is held: the nitro buttons, and (through
// PedalButton) the gas pedal. It sits on an object with an engine Button and follows the
// finger on that button and, on the desktop, a keyboard key standing in for it.
//
// The pressed flag changes on edges, not on levels: a finger coming down (or the key going down)
// sets it, letting go clears it, and code may set it either way in between. So when the race
// start sets the gas pedal's flag "as if the player were holding it", it stays set until the
// player actually touches the pedal and lets go again. Hiding the control does not clear the
// flag by itself (the pause hides the driving controls and the car must go on accelerating after
// resume); a finger that held it is let go by the input then, and that release clears it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/game_object.h"  // input.h needs it complete, for its inline selected()
#include "engine/handle.h"
#include "engine/input.h"

namespace engine {
class Button;
}

namespace kit {

class HoldButton : public engine::Behaviour {
 public:
  std::optional<engine::Key> key;         // keyboard stand-in (Key::Nitro, Key::Gas); none: touch only
  engine::Handle<engine::Button> button;  // the touched widget; the object's own Button when not set

  std::string_view type_name() const override { return "HoldButton"; }

  // Held as of this frame's input step (or as code last set it). Not const: it first takes in
  // this frame's touch and key edges, so that a reader in an early phase of the frame (a fixed
  // update) already sees this frame's input.
  bool pressed();
  // For code that presses or lets go of the control itself; the next touch or key edge wins.
  void set_pressed(bool pressed);

 protected:
  void awake() override;
  void update() override;

  // Brings the control up to this frame (pedals ramp their amount here), then takes in the edges.
  void sync();
  // Called by sync once per frame with the scaled seconds since the previous call, before this
  // frame's edges are applied, while pressed_ still holds the previous state.
  virtual void advance(float /*seconds*/, bool /*was_pressed*/) {}

 private:
  bool pressed_ = false;       // the flag itself
  bool button_seen_ = false;   // the Button's held state at the last sync
  bool key_seen_ = false;      // the key's held state at the last sync
  int64_t synced_frame_ = -1;  // frame of the last sync
  double synced_time_ = 0.0;   // scaled game time of the last sync
};

}  // namespace kit
