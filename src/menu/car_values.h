#pragma once
// The driving values the garage publishes for the car on show, which the race gives the car:
// "velocityIs", "accelerationIs" and "steeringSpeedIs" + car are the value of the last upgrade
// step of each kind where one was bought, the car's own value otherwise.

namespace engine {
class Log;
class PrefStore;
}  // namespace engine

namespace vortelo {

// A car's own driving values, before any upgrade.
struct CarValues {
  float maximum_velocity = 0;  // m/s
  float acceleration = 0;      // m/s^2
  float steering_speed = 0;    // steering amount per second
};

// Writes the three published values of `car` from its upgrades and its own values. A step
// count or a value no garage could have saved counts as missing (with a log line), so the car
// races on its own value.
void publish_car_values(engine::PrefStore& prefs, int car, const CarValues& own, engine::Log& log);

}  // namespace vortelo
