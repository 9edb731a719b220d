#pragma once
// The immediate-mode interface: controls that code draws anew every frame (debug sliders), as
// plain state that the renderer may draw and the input may move. A control's value is what the
// caller passes in, unless the player moved it since the last frame.

#include <optional>
#include <vector>

#include "engine/system.h"

namespace engine {

class ImmediateGui final : public EngineSystem {
 public:
  // A place on the screen in pixels, counted from the top-left corner.
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
  };
  // A horizontal slider drawn this frame.
  struct Slider {
    Rect rect;        // where it is
    float value = 0;  // its value, within min..max
    float min = 0;    // value at the left end
    float max = 1;    // value at the right end
  };

  explicit ImmediateGui(Engine& engine);
  ~ImmediateGui() override;
  ImmediateGui(const ImmediateGui&) = delete;
  ImmediateGui& operator=(const ImmediateGui&) = delete;

  // Draws a horizontal slider for this frame and returns its value: `value`, or where the
  // player dragged it, limited to min..max.
  float horizontal_slider(Rect rect, float value, float min, float max);
  // The controls drawn in this frame so far.
  const std::vector<Slider>& sliders() const { return drawn_; }
  // The player drags the slider at `rect` to `value`; it takes effect the next time it is drawn.
  void drag(Rect rect, float value);

  void on_frame_end(Engine& engine) override;

 private:
  Engine& engine_;                             // the engine it is added to
  std::vector<Slider> drawn_;                  // this frame's sliders
  std::vector<std::pair<Rect, float>> drags_;  // moves waiting for their slider
};

}  // namespace engine
