#include "scenes/race_start.h"

#include <algorithm>

#include "engine/engine.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "progress/keys.h"
#include "scenes/car_catalogue.h"
#include "scenes/race_scene.h"

namespace vortelo {

void choose_race(engine::Engine& engine, int level, int car) {
  if (!MenuManager::instance) MenuManager::instance = std::make_shared<MenuManager>();
  if (!LevelSelection::instance) LevelSelection::instance = std::make_shared<LevelSelection>();
  MenuManager::instance->car_counter = car;
  LevelSelection::instance->currentLevel = level;

  const auto catalogue = game_car_catalogue();
  if (!catalogue->ok()) {
    engine.log().error("race: " + catalogue->error);
    return;
  }
  const CarSpec& model = catalogue->catalogue->car(car);
  auto& prefs = engine.prefs();
  auto publish = [&](std::string_view counter, std::string_view upgraded, std::string_view published, float own) {
    prefs.set_float(published, prefs.get_int(counter) != 0 ? prefs.get_float(upgraded) : own);
  };
  publish(keys::SpeedUpgradeCounter(car), keys::SpeedUpgraded(car), keys::velocityIs(car), model.maximum_velocity);
  publish(keys::MassUpgradeCounter(car), keys::MassUpgraded(car), keys::accelerationIs(car), model.acceleration);
  publish(keys::EnginUpgradeCounter(car), keys::EnginUpgraded(car), keys::steeringSpeedIs(car), model.steering_speed);
}

}  // namespace vortelo
