#pragma once
// The keys a fresh store is given the first time the menu starts (or a race is opened straight
// from the command line, which must not race on a silent, empty store). Each key is written
// only when the store lacks it: nothing a player has saved is ever overwritten.

namespace engine {
class PrefStore;
}

namespace vortelo {

// The menu controller's table: "currentLevelis" 1, "gems" and "cash" 0, the three upgrade
// bars, counters and reached values of cars 0..7, the parts and locks of cars 1..7 (1: not
// owned, locked) and the three race values of cars 0..8. Car 0 gets no lock or part key: read
// as 0, it is unlocked and owns its parts.
void create_menu_keys(engine::PrefStore& prefs);

// The level selection's key: the unlock frontier "levels" = 1.
void create_level_keys(engine::PrefStore& prefs);

// The volumes "menuMusic" and "menuAudio" = 1, which the audio settings create; until the
// settings panel joins the menu the menu creates them, so a first race is not silent.
void create_volume_keys(engine::PrefStore& prefs);

// All three, as the menu's first frame leaves a fresh store.
void create_first_run_keys(engine::PrefStore& prefs);

}  // namespace vortelo
