#include "rules/keyboard_buttons.h"

#include <array>

#include "engine/engine.h"
#include "engine/widgets.h"

namespace vortelo {

void KeyboardButtons::update() {
  engine::Input* input = engine::Input::of(engine());
  if (input == nullptr) return;
  // Fed now, the holds and taps take effect at the next input step, a frame after the key.
  std::array<bool, engine::kKeyCount> tapped_first{};
  for (const Mapping& mapping : mappings) {
    engine::Button* button = mapping.button.get();
    if (button == nullptr) continue;
    if (mapping.action == Action::TapFirst) {
      bool& tapped = tapped_first[static_cast<size_t>(mapping.key)];
      if (!tapped && input->key_down(mapping.key) && button->usable()) {
        input->press(*button);
        tapped = true;
      }
      continue;
    }
    if (mapping.action == Action::Tap) {
      if (input->key_down(mapping.key)) input->press(*button);
      continue;
    }
    if (input->key_down(mapping.key)) input->hold(*button);
    if (input->key_up(mapping.key)) input->release(*button);
  }
}

}  // namespace vortelo
