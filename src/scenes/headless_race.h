#pragma once
// One whole race without a window: what the headless runner's --race plays and what its tests
// check. The player's car stands still, or is driven by the autopilot through the controls a
// player uses.

#include <map>
#include <string>

namespace engine {
class Engine;
}

namespace vortelo {

struct HeadlessRace {
  int level = 2;               // 1..21
  int car = 0;                 // 0..7
  bool autopilot = false;      // the autopilot drives the player's car
  float autopilot_speed = 1;   // fraction of the car's maximum velocity the autopilot keeps to
};

struct HeadlessRaceResult {
  bool finished = false;       // the player crossed the finish line on the last lap
  bool timed_out = false;      // the bound of game time ran out first
  int laps = 0;                // laps of the level
  int position = 0;            // finishing position 1..4 (0 when not finished)
  double race_time = 0;        // game seconds from the release of the cars to the finish
  double time_limit = 0;       // the bound of game time the race had
  std::map<std::string, int> before, after;  // the balances and grades the race changes
};

// Plays the race in `engine`, which must carry the physics world, the input and the tweens,
// and runs on until the result panel has counted its stars and crowns.
HeadlessRaceResult play_headless_race(engine::Engine& engine, const HeadlessRace& race);

// The summary the runner prints, one item a line.
std::string summary(const HeadlessRace& race, const HeadlessRaceResult& result);

}  // namespace vortelo
