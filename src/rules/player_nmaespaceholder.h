#pragma once
// The player's name above the car: the label shows the saved player name and follows the
// car's place on the screen, moved every 17th frame; the arrow above the car points the player
// out at the start. The start sequence shows and hides both.

#include <string_view>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
}

namespace kit {
class MainCamera;
}

namespace vortelo {

class playerNmaespaceholder : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "playerNmaespaceholder"; }
  const engine::Fields& fields() const override;

  // The one holder of the race scene, set on its first frame; empty once the scene is gone.
  static engine::Handle<playerNmaespaceholder> instance;

  // The tag of the main camera it projects through.
  static constexpr std::string_view kMainCameraTag = "MainCamera";

  engine::Handle<engine::GameObject> nameLabel;  // the interface text with the player's name
  engine::Handle<engine::GameObject> arrow;      // the arrow above the car, tagged "arrow"
  engine::Handle<kit::MainCamera> main_camera;   // the camera the label is placed through
  int interval = 17;                             // the label moves on frames 1, 18, 35, ...

 protected:
  void start() override;
  void update() override;
};

}  // namespace vortelo
