/*
 * Once per frame, the opponent's rank restarts at 0 and is worked out against the other opponents
 * and the player, then picks the material of the marker object. Tracking runs last, and the
 * markers and the player's car must have been found at start.
 */
#include "race/computer_car_script.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/widgets.h"
#include "race/player_pos_gui.h"

namespace vortelo {

const engine::Fields& Computer_Car_Script::fields() const {
  static const auto table = tracker_fields<Computer_Car_Script>(
      engine::Field<Computer_Car_Script>{"textureEnabled", &Computer_Car_Script::textureEnabled});
  return table;
}

void Computer_Car_Script::start() {
  scan_markers();
  playercar = engine().find_with_tag("Player");
}

void Computer_Car_Script::update() {
  raceposition = 0;
  for (const auto& other : othercomputercars) count_if_ahead(other.get());
  if (engine::GameObject* player = playercar.get()) count_if_ahead(player->get_component<player_pos_gui>());

  if (engine::GameObject* shown = objecttochangetexture.get()) {
    if (auto* renderer = shown->get_component<engine::Renderer>()) {
      renderer->set_enabled(textureEnabled);
      // A rank outside 0 to 3 keeps the previous material; with textureEnabled off, the renderer
      // is disabled and its material stays untouched.
      if (textureEnabled && raceposition >= 0 && raceposition < static_cast<int>(positionTextures.size())) {
        renderer->material = positionTextures[static_cast<size_t>(raceposition)];
      }
    }
  }
  track(/*face_like_car=*/false);
}

}  // namespace vortelo
