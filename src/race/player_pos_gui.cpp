#include "race/player_pos_gui.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "race/computer_car_script.h"

namespace vortelo {

const engine::Fields& player_pos_gui::fields() const {
  static const auto table =
      tracker_fields<player_pos_gui>(engine::Field<player_pos_gui>{"showgui", &player_pos_gui::showgui});
  return table;
}

void player_pos_gui::start() {
  if (engine::GameObject* storage = engine().find_with_tag("storage")) {
    numberofpositions = static_cast<int>(storage->child_count()) - 1;
  }
  scan_markers();
}

void player_pos_gui::update() {
  // Ranking comes first, on the values every car holds at this moment.
  static constexpr std::array<std::string_view, 3> kOpponents = {"AI_car1", "AI_car2", "AI_car3"};
  raceposition = 0;
  for (size_t i = 0; i < kOpponents.size(); ++i) {
    engine::GameObject* car = engine().find(kOpponents[i]);
    Computer_Car_Script* script = car ? car->get_component<Computer_Car_Script>() : nullptr;
    if (computercars[i].get() != script) computercars[i] = script;  // a handle is cheap to read, dearer to set
    count_if_ahead(script);
  }
  track(/*face_like_car=*/true);
}

}  // namespace vortelo
