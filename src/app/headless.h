#pragma once
// The headless runner: the frame loop without a window, at the game's fixed 1/70 s frame.

#include "app/options.h"

namespace vortelo::app {

// Opens the player's saved progress, runs the frames asked for (700 by default) and prints what
// it did. Returns the process exit code.
int run_headless(const Options& options);

}  // namespace vortelo::app
