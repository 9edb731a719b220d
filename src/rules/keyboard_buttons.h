#pragma once
// The desktop keyboard's stand-in for touching the on-screen driving controls: while a key is
// down its button is held (the steering arrows, the nitro), or a key press taps its button
// (camera, respawn). The keys go through the buttons themselves, so a key does exactly what a
// finger on the button does: the same handlers, and nothing while the button is hidden or
// disabled (as the tutorial disables the controls it is not pointing at).

#include <optional>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/input.h"

namespace engine {
class Button;
}

namespace vortelo {

class KeyboardButtons : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "KeyboardButtons"; }

  // How a key works its button.
  enum class Action {
    Hold,  // held down while the key is down (press bindings, then release bindings)
    Tap,   // one press, release and click when the key goes down
    // Like Tap, but of the mappings of one key with this action only the first whose button is
    // usable then is tapped: one key that pauses a race and resumes it from the pause panel.
    TapFirst,
  };
  struct Mapping {
    engine::Key key = engine::Key::Left;    // the key
    engine::Handle<engine::Button> button;  // the on-screen button it works
    Action action = Action::Hold;           // how
  };

  std::vector<Mapping> mappings;  // in the order they are checked

 protected:
  void update() override;
};

}  // namespace vortelo
