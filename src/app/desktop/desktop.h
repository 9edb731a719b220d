#pragma once
// The desktop game: a window, the frame loop at the game's target frame rate and vertical sync,
// SDL's events as the engine's input, and screenshots for tests and bug reports.

#include "app/options.h"

namespace vortelo::app {

// Runs until the window is closed (or for the frames asked for, then writes the screenshot when
// one is asked for). Without a display or a usable GL driver, says so in one line and returns 1.
int run_desktop(const Options& options);

}  // namespace vortelo::app
