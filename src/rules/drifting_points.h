#pragma once
// The drift counter on the HUD: the vehicle behaviour writes the race's drift points into it.

#include <string_view>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class Text;
}

namespace vortelo {

class drifting_points : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "drifting_points"; }

  // The one counter of the race scene, set on its first frame; empty once the scene is gone.
  static engine::Handle<drifting_points> instance;

  engine::Handle<engine::Text> driftPoint;  // the on-screen counter

 protected:
  void start() override { instance = this; }
};

}  // namespace vortelo
