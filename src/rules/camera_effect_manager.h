#pragma once
// The nitro's look on the main camera: while a nitro button is held and the boost is on, the
// radial blur and the white flash filters are drawn; otherwise both are off.

#include <string_view>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
}

namespace vortelo {

class cameraEffectManager : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "cameraEffectManager"; }
  const engine::Fields& fields() const override;

  // The one manager of the race scene, set on its first frame; empty once the scene is gone.
  static engine::Handle<cameraEffectManager> instance;

  engine::Handle<engine::GameObject> Main_cam;  // the main camera object with the two filters
  bool isBoostEffectOn = false;                 // set by the nitro while it boosts

 protected:
  void start() override;
  void update() override;
};

}  // namespace vortelo
