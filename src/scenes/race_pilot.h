#pragma once
// The autopilot put on the player's car of a race scene, through the on-screen controls a
// player uses. Shared by the headless runner's --race and the scenario scripts.

namespace engine {
class Engine;
}

namespace vortelo {

// Puts the autopilot on the car tagged "Player" (or changes its speed cap when it drives
// already), holding the steering buttons, the gas pedal and the nitro buttons, and tapping the
// respawn button when the car is stuck. On the tutorial level it also answers the hints: it
// dismisses the introduction and taps the control each step points at. `speed_cap` is the
// fraction (0..1] of the car's maximum velocity it keeps below. Returns false, with a log
// line, when the scene has no player car.
bool engage_autopilot(engine::Engine& engine, float speed_cap);

// Takes the autopilot (and the tutorial's hint reader) off the player's car; it lets go of
// every control it held.
void disengage_autopilot(engine::Engine& engine);

}  // namespace vortelo
