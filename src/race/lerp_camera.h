#pragma once
// The race start: three intro cameras take one second each while the level's name shows, then
// the countdown plays with every car held; its end releases the player and the opponents. The
// skip button cuts the intro short.

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/sequence.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vortelo {

class lerpCamera : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "lerpCamera"; }
  const engine::Operations& operations() const override;

  // The one start sequence of the race scene; empty once the scene is gone.
  static engine::Handle<lerpCamera> instance;

  engine::Handle<engine::GameObject> Managers;                // shown for the countdown and the race
  engine::Handle<engine::GameObject> counteDownSprite;        // the countdown animation
  engine::Handle<engine::GameObject> l_cam1, l_cam2, l_cam3;  // intro cameras (found by tag)
  engine::Handle<engine::GameObject> l_cam_switch;            // camera-change effect (found by tag)
  engine::Handle<engine::GameObject> levelname;               // panel with the level's name
  engine::Handle<engine::Text> nameOfLevel;                   // the name on that panel

  void levelnameFunc();
  void skip();
  void countdown_start();
  void cars_stop();
  void cars_start();
  void hideArrow();

  // Whether the race is still in its start: the intro cameras or the countdown, every car held
  // (a race can be paused then, though its pause button shows only once the cars are released).
  bool starting() const { return !released_; }

 protected:
  void awake() override;
  void start() override;

 private:
  engine::Sequence MyCoroutine();
  // Restarts the camera-change effect and shows the next intro camera.
  void switch_camera(engine::Handle<engine::GameObject>& from, engine::Handle<engine::GameObject>* to);

  bool released_ = false;  // cars_start has run: the race is being driven
};

}  // namespace vortelo
