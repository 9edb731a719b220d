#pragma once
// The game sent to the background and back, as a phone sends an app away: the desktop's window
// losing the focus or being minimised, and getting it back. In the background the sound is
// quiet (the audio system asks the engine) and a race being driven pauses, through its pause
// button as a tap on it would, so the player comes back to the pause panel (a race still in its
// start, the intro cameras or the countdown, pauses through the race's own pause, as its pause
// button is not shown yet); back in the
// foreground the sound returns (the menu's music carries on) and a paused race waits for the
// player to resume it.

namespace engine {
class Engine;
}

namespace vortelo::app {

// The window lost the focus or was minimised. Safe to call again while in the background.
void enter_background(engine::Engine& engine);
// The window has the focus again (or was restored).
void return_to_foreground(engine::Engine& engine);

}  // namespace vortelo::app
