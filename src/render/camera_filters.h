#pragma once
// The main camera's image filters, drawn over the finished 3D picture and under the interface:
// the nitro's radial blur (a few zoomed copies of the picture blended towards the blur's centre,
// none in the middle, where the car is, so streaks grow towards the edges, with speed lines
// there) and its white flash (white laid over with its intensity).
// One cheap full-screen pass each, and nothing at all while both are off.

#include <memory>
#include <string>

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

  // Draws the enabled filters of `camera` over what is in the framebuffer of `size` pixels.
  void draw(const kit::MainCamera& camera, PixelSize size);

 private:
  std::string error_;                     // why the filters cannot be drawn
  std::unique_ptr<ShaderProgram> blur_;   // the radial blur
  std::unique_ptr<ShaderProgram> flash_;  // the white overlay
  uint32_t vertices_ = 0;                 // empty vertex array for the full-screen triangle
  uint32_t copy_ = 0;                     // texture holding the picture the blur reads
  PixelSize copy_size_{0, 0};             // its size, to make it anew when the window changes
  long frames_ = 0;                       // blurred frames drawn, to move the speed lines on
};

}  // namespace render
