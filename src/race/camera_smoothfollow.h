#pragma once
// A camera that follows its target from behind, turning and rising with damping.

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
}

namespace vortelo {

class Camera_smoothfollow : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "Camera_smoothfollow"; }
  const engine::Fields& fields() const override;

  engine::Handle<engine::GameObject> target;  // what is followed
  float distance = 10;                        // behind the target, along its damped heading
  float height = 5;                           // above the target
  float heightDamping = 2;                    // how fast the height catches up, per second
  float rotationDamping = 3;                  // how fast the heading catches up, per second

 protected:
  void late_update() override;
};

}  // namespace vortelo
