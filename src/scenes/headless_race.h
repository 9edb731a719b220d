#pragma once
// One whole race without a window: what the headless runner's --race plays and what its tests
// check. The player's car stands still, or is driven by the autopilot through the controls a
// player uses.

#include <map>
#include <string>

namespace vortelo {

class GameRuntime;
struct RaceRecording;

struct HeadlessRace {
  int level = 2;              // 1..21
  int car = 0;                // 0..7
  bool autopilot = false;     // the autopilot drives the player's car
  float autopilot_speed = 1;  // fraction of the car's maximum velocity the autopilot keeps to
};

struct HeadlessRaceResult {
  int level = 0;                             // the level raced
  int car = 0;                               // the car driven
  bool finished = false;                     // the player crossed the finish line on the last lap
  bool tutorial = false;                     // the level raced is the tutorial, which has no positions
  bool tutorial_completed = false;           // the tutorial's finish line was crossed, completing it
  int tutorial_steps = 0;                    // tutorial steps the autopilot answered, 0..5
  bool timed_out = false;                    // the bound of game time (or of frames) ran out first
  bool held_still = false;                   // the bound of frames ran out: slow motion held game time back
  int laps = 0;                              // laps of the level
  int position = 0;                          // finishing position 1..4 (0 when not finished)
  double race_time = 0;                      // game seconds from the release of the cars to the finish (or
                                             // to the tutorial's completion, or to the end of the run)
  double time_limit = 0;                     // the bound of game time the race had
  std::map<std::string, int> before, after;  // the balances and grades the race changes
  std::string error;                         // why the race scene could not be built; the race did not run
};

// Plays the race in `game` and runs on until the result panel has counted its stars and
// crowns. A race scene whose data cannot be loaded runs no frame: `error` says why. The
// tutorial (level 1) never ends through the race's finish: crossing its finish line completes
// it, hides its triggers and shows the tutorial-complete panel, and that is where its run ends.
HeadlessRaceResult play_headless_race(GameRuntime& game, const HeadlessRace& race);

// The same for a race already chosen (choose_race), or for a replay whose race the next build
// plays back (watch_replay): its balances before are the ones its race started from.
HeadlessRaceResult run_headless_race(GameRuntime& game, const HeadlessRace& race, const RaceRecording* replay);

// The summary the runner prints, one item a line.
std::string summary(const HeadlessRace& race, const HeadlessRaceResult& result);

}  // namespace vortelo
