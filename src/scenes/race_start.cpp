#include "scenes/race_start.h"

#include "engine/engine.h"
#include "menu/car_values.h"
#include "menu/first_run.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "progress/keys.h"
#include "scenes/car_catalogue.h"
#include "scenes/race_scene.h"

namespace vortelo {

void choose_race(engine::Engine& engine, int level, int car) {
  if (!MenuManager::instance) MenuManager::instance = std::make_shared<MenuManager>();
  if (!LevelSelection::instance) LevelSelection::instance = std::make_shared<LevelSelection>();
  // A race opened without the menu finds the store as the menu would have left it on a first run.
  create_first_run_keys(engine.prefs());
  MenuManager::instance->car_counter = car;
  LevelSelection::instance->currentLevel = level;

  const auto catalogue = game_car_catalogue();
  if (!catalogue->ok()) {
    engine.log().error("race: " + catalogue->error);
    return;
  }
  const CarEntry& model = catalogue->catalogue->car(car);
  publish_car_values(engine.prefs(), car, {model.maximum_velocity, model.acceleration, model.steering_speed},
                     engine.log());
}

}  // namespace vortelo
