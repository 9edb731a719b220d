#include "race/control.h"

#include <array>

#include "engine/engine.h"
#include "engine/immediate_gui.h"
#include "race/player_move.h"

namespace vortelo {

void Control::late_update() {
  auto* gui = engine().system<engine::ImmediateGui>();
  if (gui == nullptr) return;
  const std::array<engine::Handle<Player_move>*, 4> drivers = {&player, &ai_one, &ai_two, &ai_three};
  for (size_t i = 0; i < drivers.size(); ++i) {
    Player_move* driver = drivers[i]->get();
    if (driver == nullptr) continue;
    const engine::ImmediateGui::Rect rect{25, 25 + 40.0f * static_cast<float>(i), 300, 30};
    // The slider shows the driver's speed; the chosen value is written back as a whole number.
    driver->speed = static_cast<int>(gui->horizontal_slider(rect, static_cast<float>(driver->speed), 0, 10));
  }
}

}  // namespace vortelo
