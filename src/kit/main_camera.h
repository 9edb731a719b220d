#pragma once
// The race's main camera: the view the player sees, with the two image filters the nitro
// switches on (a radial blur towards the screen centre and a white flash). The filters are plain
// state on the camera object; the renderer draws them when they are enabled. The object also
// carries the engine Camera whose field of view the screen projection below uses.

#include <string_view>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace kit {

// Blurs the picture along lines through a centre point, stronger towards the edges.
struct RadialBlurFilter {
  bool enabled = false;             // drawn this frame
  float strength = 0.5f;            // 0 none .. 1 the longest streaks
  engine::Vec2 center{0.5f, 0.5f};  // point the streaks run from, as a fraction of the screen
};

// Lays white over the picture.
struct WhiteFlashFilter {
  bool enabled = false;     // drawn this frame
  float intensity = 0.35f;  // opacity of the white, 0..1
};

class MainCamera : public engine::Behaviour {
 public:
  RadialBlurFilter radial_blur;  // the nitro's speed blur
  WhiteFlashFilter white_flash;  // the nitro's flash

  std::string_view type_name() const override { return "MainCamera"; }

  // Where a world point appears on a screen of `screen` pixels: x and y in pixels from the
  // bottom-left corner, z the distance in front of the camera (negative: behind it, and then x
  // and y mean nothing). Uses the engine Camera on the same object for the field of view (60
  // degrees without one). The name label above the player's car is placed with this.
  engine::Vec3 world_to_screen(engine::Vec3 world, engine::Vec2 screen) const;
};

}  // namespace kit
