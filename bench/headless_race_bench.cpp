// Whole headless races as the runner plays them, with the autopilot driving the player's car,
// from the loading of the race scene through the countdown and the race to the counted result
// panel: level 21 alone (eight laps, three opponents, the longest race of the game), and every
// level by stage (1-5, 6-10, 11-15, 16-21). Reported as simulated frames per second and as a
// multiple of real time (the game runs at 70 frames a second).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.h"
#include "progress/game.h"
#include "scenes/game_runtime.h"
#include "scenes/headless_race.h"

namespace {

constexpr double kFramesPerSecond = vortelo::kFrameRate;  // the game's frame rate, the headless frame

// Plays levels `first` to `last` once per iteration, each in a game of its own.
void BM_HeadlessRaces(benchmark::State& state, int first, int last) {
  double frames = 0;
  double races = 0;
  for (auto _ : state) {
    for (int level = first; level <= last; ++level) {
      // The game as the runner assembles it; the log keeps the race's diagnostics in memory, as
      // printing them is not what is measured.
      vortelo::GameRuntime game;
      const vortelo::HeadlessRace race{.level = level, .car = 0, .autopilot = true, .autopilot_speed = 1.0f};
      const vortelo::HeadlessRaceResult result = vortelo::play_headless_race(game, race);
      if (result.timed_out) {
        state.SkipWithError(("the autopilot did not finish level " + std::to_string(level)).c_str());
        return;
      }
      frames += static_cast<double>(game.engine().time().frame_count());
      races += 1;
    }
  }
  using benchmark::Counter;
  state.counters["races"] = Counter(races, Counter::kAvgIterations);
  state.counters["frames"] = Counter(frames, Counter::kAvgIterations);
  state.counters["frames_per_second"] = Counter(frames, Counter::kIsRate);
  state.counters["times_real_time"] = Counter(frames / kFramesPerSecond, Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_HeadlessRaces, Level21, 21, 21)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HeadlessRaces, Levels1To5, 1, 5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HeadlessRaces, Levels6To10, 6, 10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HeadlessRaces, Levels11To15, 11, 15)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HeadlessRaces, Levels16To21, 16, 21)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
