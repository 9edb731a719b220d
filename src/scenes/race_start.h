#pragma once
// Starting a race without the menu (from the command line, the headless runner, tests): sets
// the chosen level and car where the race reads them, and publishes the car's values as the
// garage does for the car on show.

namespace engine {
class Engine;
}

namespace vortelo {

// Makes the race scene read `level` (1..21) and `car` (0..7), and writes "velocityIs",
// "accelerationIs" and "steeringSpeedIs" + car as the garage publishes them: the value of the
// last upgrade step where one was bought, the car's own value otherwise. Creates the first-run
// keys the menu would have created, so a fresh store races with its volumes up.
void choose_race(engine::Engine& engine, int level, int car);

}  // namespace vortelo
