#pragma once
// Drives a car along a closed path through the controls a player uses: it holds and lets go
// of the on-screen steering buttons, the gas pedal and the nitro buttons, so everything those
// controls drive (steering state, drift points, nitro) works as in play. Used by the headless
// runner and its scenarios.
//
// How it steers. It finds where the car is along the path (its projection onto the path's
// segments, looked for near the last one, and over the whole path after the car has been put
// somewhere else), aims at the path point a speed-dependent distance further on, and works out
// the steering amount that would bend the car's course through that point (pure pursuit). The
// buttons only give full left, straight or full right, and the vehicle's steering amount
// follows them at its steering speed, so the autopilot presses a button while the amount lags
// behind the one it wants and lets go once it is there, as a player dabs at the buttons.
//
// When the car stands with the gas held for a while (wedged against an obstacle or a car) it
// taps the respawn button, if it has one, as a player would.

#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {
class Button;
}

namespace kit {

class VehicleController;

class Autopilot : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "Autopilot"; }

  std::vector<engine::Vec3> path;       // closed path to follow, in driving order
  float look_ahead = 9.0f;              // least distance in metres ahead on the path that it aims at
  float look_ahead_time = 0.55f;        // seconds of travel ahead that it aims at, at speed
  float steering_tolerance = 0.25f;     // width of the band round the wanted steering amount
  float speed_cap = 1.0f;               // fraction of the car's maximum velocity it keeps below
  float stuck_time = 2.5f;              // game seconds standing with the gas held before it respawns
  engine::Handle<engine::Button> left;  // the steering buttons
  engine::Handle<engine::Button> right;
  engine::Handle<engine::Button> gas;                 // the gas pedal's button
  std::vector<engine::Handle<engine::Button>> nitro;  // nitro buttons, held on straights
  engine::Handle<engine::Button> respawn;             // tapped when the car is stuck; none: it waits

  // The signed angle in degrees from the car's heading to the point it aims at (positive: to
  // the right). Exposed for tests and diagnostics.
  float heading_error() const { return heading_error_; }
  // The steering amount it wants, -1..1. Exposed for tests and diagnostics.
  float wanted_steering() const { return wanted_; }
  // Times it has tapped the respawn button.
  int respawns() const { return respawns_; }

 protected:
  void update() override;
  void on_disable() override;

 private:
  // Where the car is along the path: segment `segment` (from path[segment] to the next
  // point), `fraction` of the way along it.
  struct Place {
    size_t segment = 0;
    float fraction = 0.0f;
  };

  // Holds or lets go of `button`, remembering which it holds.
  void set_held(const engine::Handle<engine::Button>& button, bool held);
  // Puts `place_` where the car at `car` (heading `forward`) is along the path: near the last
  // place, or anywhere when `anywhere`.
  void locate(engine::Vec3 car, engine::Vec3 forward, bool anywhere);
  // The path point `metres` further along than `place_`.
  engine::Vec3 ahead(float metres) const;
  // The steering amount, -1..1, that bends the course of a car at `speed` m/s through a point
  // `aim_angle` degrees off its nose and `distance` metres away.
  float steering_for(const VehicleController* vehicle, float speed, float aim_angle, float distance) const;
  // Taps the respawn button when the car has stood still with the gas held for stuck_time.
  void watch_for_stuck(float speed, bool gas_held);

  Place place_;                                       // where the car is along the path
  bool located_ = false;                              // place_ has been found at least once
  engine::Vec3 last_position_;                        // the car's position at the last update
  float heading_error_ = 0.0f;                        // see heading_error()
  float wanted_ = 0.0f;                               // see wanted_steering()
  int steering_ = 0;                                  // the steering button it holds: -1 left, 0 none, +1 right
  float stood_for_ = 0.0f;                            // game seconds the car has stood still with the gas held
  int respawns_ = 0;                                  // see respawns()
  std::vector<engine::Handle<engine::Button>> held_;  // the buttons it holds now
};

}  // namespace kit
