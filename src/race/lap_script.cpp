#include "race/lap_script.h"

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/widgets.h"
#include "race/player_pos_gui.h"

namespace vortelo {

const engine::Fields& lap_script::fields() const {
  static const auto table = engine::Fields::of<lap_script>({
      {"numberOfLaps", &lap_script::numberOfLaps},
      {"initialFontSize", &lap_script::initialFontSize},
      {"finishedFontSize", &lap_script::finishedFontSize},
      {"hasfinished", &lap_script::hasfinished},
      {"interval", &lap_script::interval},
  });
  return table;
}

void lap_script::start() {
  if (engine::GameObject* player = engine().find_with_tag("Player"))
    PlayerCar = player->get_component<player_pos_gui>();
  if (engine::Text* label = lapDisplay.get()) initialFontSize = label->font_size;
}

void lap_script::update() {
  if (interval <= 0 || engine().time().frame_count() % interval != 2) return;
  engine::Text* label = lapDisplay.get();
  player_pos_gui* player = PlayerCar.get();
  if (label == nullptr || player == nullptr) return;
  const int c = player->currentlap;
  // The finish line sets hasfinished itself when the player crosses it on the last lap. The
  // marker wrap that raises currentlap past the number of laps lies a few metres beyond the
  // line, and a car that crawls over the line is stopped before it gets there: the label must
  // not go back to the last lap, or the race would never see "Finished".
  if (hasfinished || c > numberOfLaps) {
    label->text = "Finished";
    label->font_size = finishedFontSize;
    hasfinished = true;
  } else {
    label->font_size = initialFontSize;
    label->text = std::to_string(c) + "/" + std::to_string(numberOfLaps);
  }
}

}  // namespace vortelo
