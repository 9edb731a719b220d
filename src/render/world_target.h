#pragma once
// Where the world is drawn when the graphics choice asks for fewer pixels or smoothed edges: an
// offscreen picture (multisampled for smoothed edges) that is then copied onto the window's
// picture, stretched when it is smaller. Made again only when its size or samples change.

#include <cstdint>

#include "render/window.h"

namespace render {

class WorldTarget {
 public:
  WorldTarget() = default;
  ~WorldTarget();
  WorldTarget(const WorldTarget&) = delete;
  WorldTarget& operator=(const WorldTarget&) = delete;

  // Makes the target `size` pixels with `samples` (limited to what the driver has) and draws
  // into it from now on. False when the driver refuses it; the window is drawn into then.
  bool bind(PixelSize size, int samples);
  // Copies the picture onto the window's (`window` pixels) and draws into the window again.
  void present(PixelSize window);

 private:
  void release();

  uint32_t framebuffer_ = 0;  // the offscreen framebuffer
  uint32_t color_ = 0;        // its colour renderbuffer
  uint32_t depth_ = 0;        // its depth renderbuffer
  // A multisampled picture is first resolved into this plain one of the same format (the
  // window's picture may have another, which a resolve cannot convert to).
  uint32_t resolved_framebuffer_ = 0;
  uint32_t resolved_color_ = 0;  // its colour renderbuffer
  PixelSize size_{};             // its size in pixels
  int samples_ = -1;             // its samples; -1 before it is first made
  bool broken_ = false;          // the driver refused it: never asked again
};

}  // namespace render
