#include "scenes/race_start.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "menu/level_selection.h"
#include "menu/menu_manager.h"
#include "progress/keys.h"
#include "progress/saved_values.h"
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
  engine::Log& log = engine.log();
  // As the garage does: the value of the last upgrade once one was bought, else the car's own.
  // A step count or a value no garage could have saved counts as missing, so the car races on
  // its own value.
  auto publish = [&](std::string_view counter, std::string_view upgraded, std::string_view published, float own) {
    const bool upgraded_once = saved::read_int(prefs, counter, saved::kUpgradeSteps, log) != 0;
    prefs.set_float(published, upgraded_once ? saved::read_float(prefs, upgraded, saved::kCarValue, log, own) : own);
  };
  publish(keys::SpeedUpgradeCounter(car), keys::SpeedUpgraded(car), keys::velocityIs(car), model.maximum_velocity);
  publish(keys::MassUpgradeCounter(car), keys::MassUpgraded(car), keys::accelerationIs(car), model.acceleration);
  publish(keys::EnginUpgradeCounter(car), keys::EnginUpgraded(car), keys::steeringSpeedIs(car), model.steering_speed);
}

}  // namespace vortelo
