// A scenario script as a stranger may write it: the runner never crashes, hangs or throws,
// whatever the commands, names and numbers; each run is bounded in frames.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "app/scenario.h"
#include "engine/engine.h"
#include "scenes/game_runtime.h"

namespace {
// Enough to load the race and run into its start sequence, few enough to keep runs quick.
constexpr long kMaxFrames = 150;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The runner echoes warnings to the terminal; thousands of runs need no terminal.
  static const bool quiet = [] {
    std::cerr.rdbuf(nullptr);
    return true;
  }();
  static_cast<void>(quiet);
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  // The game as the runner starts it, on a store that lives in memory.
  vortelo::GameRuntime game;
  engine::Engine& engine = game.engine();
  std::ostringstream out;
  std::ostringstream err;
  const int status = vortelo::app::run_scenario(engine, script, "fuzz.txt", out, err, kMaxFrames);
  if (status != 0 && err.str().empty()) __builtin_trap();  // a stopped script says why
  return 0;
}
