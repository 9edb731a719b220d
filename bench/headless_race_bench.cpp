// A whole headless race as the runner plays it: level 21 (eight laps, three opponents, the
// longest race of the game) with the autopilot driving the player's car, from the loading of
// the race scene through the countdown and the race to the counted result panel. Reported as
// simulated frames per second and as a multiple of real time (the game runs at 70 frames a
// second).

#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "progress/game.h"
#include "scenes/game_runtime.h"
#include "scenes/headless_race.h"

namespace {

constexpr double kFramesPerSecond = vortelo::kFrameRate;  // the game's frame rate, the headless frame

void BM_HeadlessRace_Level21WithTheAutopilot(benchmark::State& state) {
  double frames = 0;
  double race_seconds = 0;
  for (auto _ : state) {
    // The game as the runner assembles it; the log keeps the race's diagnostics in memory, as
    // printing them is not what is measured.
    vortelo::GameRuntime game;
    const vortelo::HeadlessRace race{.level = 21, .car = 0, .autopilot = true, .autopilot_speed = 1.0f};
    const vortelo::HeadlessRaceResult result = vortelo::play_headless_race(game, race);
    if (!result.finished) {
      state.SkipWithError("the autopilot did not finish level 21");
      return;
    }
    frames += static_cast<double>(game.engine().time().frame_count());
    race_seconds += result.race_time;
  }
  using benchmark::Counter;
  state.counters["frames_per_race"] = Counter(frames, Counter::kAvgIterations);
  state.counters["race_seconds"] = Counter(race_seconds, Counter::kAvgIterations);
  state.counters["frames_per_second"] = Counter(frames, Counter::kIsRate);
  state.counters["times_real_time"] = Counter(frames / kFramesPerSecond, Counter::kIsRate);
}
BENCHMARK(BM_HeadlessRace_Level21WithTheAutopilot)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
