#pragma once
// Drives a car along a closed path through the controls a player uses: it holds and lets go
// of the on-screen steering buttons, the gas pedal and the nitro buttons, so everything those
// controls drive (steering state, drift points, nitro) works as in play. Used by the headless
// runner and its scenarios.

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

  std::vector<engine::Vec3> path;          // closed path to follow, in driving order
  float look_ahead = 14.0f;                // metres ahead on the path that it steers for
  float deadband = 3.0f;                   // degrees off the line within which it does not steer
  float speed_cap = 1.0f;                  // fraction of the car's maximum velocity it keeps below
  engine::Handle<engine::Button> left;     // the steering buttons
  engine::Handle<engine::Button> right;
  engine::Handle<engine::Button> gas;      // the gas pedal's button
  std::vector<engine::Handle<engine::Button>> nitro;  // nitro buttons, held on straights

  // The signed angle in degrees from the car's heading to the point it steers for (positive:
  // to the right). Exposed for tests and diagnostics.
  float heading_error() const { return heading_error_; }

 protected:
  void update() override;
  void on_disable() override;

 private:
  // Holds or lets go of `button`, remembering which it holds.
  void set_held(const engine::Handle<engine::Button>& button, bool held);
  // The path point `metres` ahead of the path point nearest the car.
  engine::Vec3 ahead(engine::Vec3 car, float metres);

  size_t nearest_ = 0;               // path point nearest the car at the last update
  float heading_error_ = 0.0f;       // see heading_error()
  std::vector<engine::Handle<engine::Button>> held_;  // the buttons it holds now
};

}  // namespace kit
