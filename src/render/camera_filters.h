#pragma once
// The main camera's image filters, drawn over the finished 3D picture and under the interface:
// the nitro's radial blur (the picture streaked towards the blur's centre, none in the middle,
// where the car is, so streaks grow towards the edges, with speed lines there) and its white
// flash (the picture lit up by a share of its own light as the filter comes on, fading out
// within half a second; black stays black, so it never greys the sky or lifts the night). The
// streaks are worked out on a smaller copy of the picture and laid over it in one pass; nothing
// at all is drawn while both are off.

#include <memory>
#include <string>

#include "engine/math.h"
#include "render/window.h"

namespace kit {
class MainCamera;
}

namespace render {

class ShaderProgram;

class CameraFilters {
 public:
  // Builds the programs; needs the window's GL context current.
  CameraFilters();
  ~CameraFilters();
  CameraFilters(const CameraFilters&) = delete;
  CameraFilters& operator=(const CameraFilters&) = delete;

  // Empty when the programs were built; otherwise what the driver said.
  const std::string& error() const { return error_; }

  // Draws the enabled filters of `camera` over what is in the framebuffer of `size` pixels, the
  // streaks worked out at `scale` of its width and height (0.25 to 0.5); `seconds` have passed
  // since the last frame (the flash fades by them).
  void draw(const kit::MainCamera& camera, PixelSize size, float scale, float seconds);
  // Runs every program once over the picture without changing it, unless that was done (the
  // first draw does it too); see draw_look.
  void warm(PixelSize size, float scale);

 private:
  // A smaller picture that can be drawn into and read.
  struct SmallTarget {
    uint32_t framebuffer = 0;
    uint32_t texture = 0;
  };
  // Makes the two small targets of `small` pixels, unless they are made; false when the driver
  // cannot (the blur is left out then).
  bool make_targets(PixelSize small);
  void release_targets();
  // What the filters lay over the picture this frame.
  struct Look {
    bool blur = false;                // the streaks are drawn
    float strength = 0.0f;            // 0..1
    engine::Vec2 center{0.5f, 0.5f};  // of the streaks, 0..1 across the picture
    float flash = 0.0f;               // the white's opacity
  };
  void draw_look(const Look& look, PixelSize size, float scale);
  // The flash's opacity this frame, `seconds` after the last.
  float flash_now(const kit::MainCamera& camera, float seconds);

  std::string error_;                               // why the filters cannot be drawn
  std::unique_ptr<ShaderProgram> streaks_program_;  // the radial blur, on the small copy
  std::unique_ptr<ShaderProgram> overlay_program_;  // the streaks over the picture
  std::unique_ptr<ShaderProgram> flash_;            // the flash, brightening the picture
  uint32_t vertices_ = 0;                           // empty vertex array for the full-screen triangle
  SmallTarget small_;                               // the picture, shrunk
  SmallTarget streaks_;                             // the streaks, as small
  PixelSize targets_size_{0, 0};                    // their size, to make them anew when it changes
  long frames_ = 0;                                 // blurred frames drawn, to move the speed lines on
  float flash_age_ = -1.0f;                         // seconds the flash has been on; -1 while off
  bool warmed_ = false;                             // every program has been run once
};

}  // namespace render
