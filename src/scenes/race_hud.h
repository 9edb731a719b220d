#pragma once
// The race's HUD around the race's own read-outs: the driving controls that show while the
// player drives by touch and fade away once the keyboard or a controller drives, the opponents'
// position badges kept at one size on screen and out of the HUD's way, and the nitro's slightly
// wider view. Looks only: nothing here changes how the race is driven.

#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/widgets.h"

namespace engine {
class Camera;
class CanvasGroup;
class GameObject;
class Renderer;
}  // namespace engine

namespace vortelo {

// Fades the on-screen driving controls: shown while the player uses touch (or the mouse, which
// the game takes as touch), faded out after a key or a controller's button, shown again at the
// next touch. On the tutorial level they always show, as its steps point at them. Only their
// look fades: they stay where they are and usable, so a touch on a faded control works at once.
class TouchControlsFade : public engine::Behaviour {
 public:
  engine::Handle<engine::CanvasGroup> controls;  // the group over the controls
  bool always = false;                           // the tutorial: never faded
  float shown_alpha = 0.8f;                      // how opaque they are when shown: the race shows through
  float fade_out = 0.8f;                         // seconds from shown to gone
  float fade_in = 0.15f;                         // seconds from gone to shown

  // Whether the last driving input of this run was a touch: a keyboard player's next race starts
  // with the controls away.
  static bool touch_in_use;

  std::string_view type_name() const override { return "TouchControlsFade"; }
  const engine::Fields& fields() const override;

 protected:
  void start() override;
  void update() override;
};

// Keeps each opponent's position badge the same size on screen however near or far its car is,
// just over its roof, and fades it out where it would be in the way: behind or right beside the
// camera, over the HUD's panels and controls, and while any of the race's panels (result,
// pause, sharing...) is up.
class PositionBadges : public engine::Behaviour {
 public:
  struct Badge {
    engine::Handle<engine::GameObject> object;  // the badge over the car
    float roof = 1.2f;                          // the car's roof over its origin, metres
    float alpha = 1.0f;                         // shown share, 0..1
  };
  std::vector<Badge> badges;
  std::vector<engine::Handle<engine::GameObject>> hud_areas;  // on-screen areas a badge keeps off
  std::vector<engine::Handle<engine::GameObject>> panels;     // while one shows, no badge does
  float screen_height = 0.05f;                                // a badge's side, share of the screen's height
  float nearest = 4.0f;                                       // metres in front of the camera below which none shows

  std::string_view type_name() const override { return "PositionBadges"; }
  const engine::Fields& fields() const override;

  // The camera the picture is drawn from now: the shown full-screen camera of the highest depth.
  static engine::Camera* camera_in_charge(const std::vector<engine::Handle<engine::Camera>>& cameras);

 protected:
  void start() override;
  void late_update() override;

 private:
  std::vector<engine::Handle<engine::Camera>> cameras_;  // every camera of the scene
  std::vector<engine::Rect> hud_rects_;                  // the HUD's shown areas this frame
};

// Moves the finish camera once it shows: from its place beside the line it keeps the player's
// car in the middle of the picture, closes in on it while it brakes to a stop and slowly swings
// round it, as a broadcast's camera follows the winner over the line.
class FinishCameraMove : public engine::Behaviour {
 public:
  engine::Handle<engine::GameObject> car;  // the player's car; found when the camera shows
  float closest = 9.0f;                    // metres from the car it closes in to
  float height = 2.6f;                     // over the car's roof line it ends at, metres
  float rate = 1.1f;                       // how fast it closes in, per second
  float swing = 9.0f;                      // degrees a second it turns round the car

  std::string_view type_name() const override { return "FinishCameraMove"; }
  const engine::Fields& fields() const override;

 protected:
  void on_enable() override;
  void late_update() override;
};

// Widens the main camera's view a little while the nitro's blur is on, and eases back after.
class BoostView : public engine::Behaviour {
 public:
  float normal = 60.0f;  // the view's height, degrees
  float boost = 68.0f;   // while boosting
  float rate = 5.0f;     // how fast it closes in, per second

  std::string_view type_name() const override { return "BoostView"; }
  const engine::Fields& fields() const override;

 protected:
  void late_update() override;
};

}  // namespace vortelo
