/*
 * Publishes three driving values for one car, choosing for each between the upgraded value and the
 * car's own.
 */
#include "menu/car_values.h"

#include <string_view>

#include "engine/pref_store.h"
#include "progress/keys.h"
#include "progress/saved_values.h"

namespace vortelo {

void publish_car_values(engine::PrefStore& prefs, int car, const CarValues& own, engine::Log& log) {
  auto publish = [&](std::string_view counter, std::string_view upgraded, std::string_view published, float value) {
    // A counter that reads 0 selects the car's own value, so the stored upgraded value is not even
    // read.
    const bool upgraded_once = saved::read_int(prefs, counter, saved::kUpgradeSteps, log) != 0;
    prefs.set_float(published,
                    upgraded_once ? saved::read_float(prefs, upgraded, saved::kCarValue, log, value) : value);
  };
  // Mass upgrades feed acceleration and engine upgrades feed steering speed.
  publish(keys::SpeedUpgradeCounter(car), keys::SpeedUpgraded(car), keys::velocityIs(car), own.maximum_velocity);
  publish(keys::MassUpgradeCounter(car), keys::MassUpgraded(car), keys::accelerationIs(car), own.acceleration);
  publish(keys::EnginUpgradeCounter(car), keys::EnginUpgraded(car), keys::steeringSpeedIs(car), own.steering_speed);
}

}  // namespace vortelo
