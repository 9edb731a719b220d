/*
 * Gives a store its starting keys, group by group. The test is whether a key exists, not what it
 * holds, so the functions can run at every start.
 */
#include "menu/first_run.h"

#include <string>
#include <string_view>

#include "engine/pref_store.h"
#include "progress/game.h"
#include "progress/keys.h"

namespace vortelo {

namespace {

// A saved 0 counts as present: cash spent down to 0 stays 0.
void create_int(engine::PrefStore& prefs, std::string_view key, int value) {
  if (!prefs.has_key(key)) prefs.set_int(key, value);
}

void create_float(engine::PrefStore& prefs, std::string_view key, float value) {
  if (!prefs.has_key(key)) prefs.set_float(key, value);
}

}  // namespace

void create_menu_keys(engine::PrefStore& prefs) {
  create_int(prefs, keys::currentLevelis, 1);
  create_int(prefs, keys::gems, 0);
  create_int(prefs, keys::cash, 0);
  for (int i = 0; i < kCarCount; ++i) {
    create_float(prefs, keys::speedupslider(i), 0.0f);
    create_float(prefs, keys::massupslider(i), 0.0f);
    create_float(prefs, keys::enginupslider(i), 0.0f);
    // With a counter of 0, publish_car_values uses the car's own value, so the 0.0 upgraded values
    // below are not published.
    create_int(prefs, keys::SpeedUpgradeCounter(i), 0);
    create_int(prefs, keys::MassUpgradeCounter(i), 0);
    create_int(prefs, keys::EnginUpgradeCounter(i), 0);
    create_float(prefs, keys::SpeedUpgraded(i), 0.0f);
    create_float(prefs, keys::MassUpgraded(i), 0.0f);
    create_float(prefs, keys::EnginUpgraded(i), 0.0f);
  }
  // Starts at 1 because writing these keys for car 0 would lock it and take away its parts.
  for (int i = 1; i < kCarCount; ++i) {
    create_int(prefs, keys::engin(i), 1);
    create_int(prefs, keys::turbo(i), 1);
    create_int(prefs, keys::tiers(i), 1);
    create_int(prefs, keys::steering(i), 1);
    create_int(prefs, keys::LockCar(i), 1);
  }
  // The race values exist for one index past the last car as well.
  for (int i = 0; i <= kCarCount; ++i) {
    create_float(prefs, keys::velocityIs(i), 0.0f);
    create_float(prefs, keys::accelerationIs(i), 0.0f);
    create_float(prefs, keys::steeringSpeedIs(i), 0.0f);
  }
}

// LevelSelection::awake also calls this on its own, before its start reads the key.
void create_level_keys(engine::PrefStore& prefs) { create_int(prefs, keys::levels, 1); }

void create_volume_keys(engine::PrefStore& prefs) {
  create_float(prefs, keys::menuMusic, 1.0f);
  create_float(prefs, keys::menuAudio, 1.0f);
}

void create_first_run_keys(engine::PrefStore& prefs) {
  create_menu_keys(prefs);
  create_level_keys(prefs);
  create_volume_keys(prefs);
}

}  // namespace vortelo
