#pragma once
// The showroom camera: circles its target at a bounded distance. A one-finger drag in the
// upper four fifths of the screen turns it (and it keeps turning, with momentum, while the
// finger is held), a two-finger pinch or the mouse wheel brings it nearer or farther.
//
// GetFocusOnEnable gives the keyboard and controller focus to its control whenever the control
// is shown, so a player with a game controller always has a button to act on.

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/transform.h"
#include "engine/widgets.h"

namespace vortelo {

class CamOrbit : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "CamOrbit"; }
  const engine::Fields& fields() const override;

  engine::Handle<engine::GameObject> target;  // what the camera circles; without it the camera stays
  float distanceMin = 10;                     // nearest distance
  float distanceMax = 15;                     // farthest distance
  float distanceInitial = 12.5f;              // distance on the first frame
  float scrollSpeed = 1;                      // distance per unit of the mouse wheel
  float yMinLimit = -40;                      // lowest pitch, degrees
  float yMaxLimit = 80;                       // highest pitch, degrees
  float x = 0;                                // yaw, degrees
  float y = 0;                                // pitch, degrees
  float distanceCurrent = 0;                  // current distance
  engine::Vec2 startPos;                      // where the current touch began, screen pixels
  bool left = false;                          // the last horizontal drag went left
  bool right = false;                         // the last horizontal drag went right
  engine::Rect TouchArea;                     // where touches steer the camera, screen pixels
  float x1 = 0;                               // yaw speed added per frame while a direction is set
  bool move = false;                          // a drag moved in this frame

 protected:
  void start() override;
  void update() override;
  void late_update() override;
};

class GetFocusOnEnable : public engine::Behaviour {
 public:
  std::string_view type_name() const override { return "GetFocusOnEnable"; }

 protected:
  void on_enable() override;
};

}  // namespace vortelo
