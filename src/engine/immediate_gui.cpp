/*
 * Drawing a slider consumes the pending drag whose rectangle equals its own exactly and records
 * the result for this frame, while drags without a match outlive the frame end.
 */
#include "engine/immediate_gui.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

ImmediateGui::ImmediateGui(Engine& engine) : engine_(engine) { engine.add_system(*this); }

ImmediateGui::~ImmediateGui() { engine_.remove_system(*this); }

float ImmediateGui::horizontal_slider(Rect rect, float value, float min, float max) {
  auto drag = std::find_if(drags_.begin(), drags_.end(), [&](const auto& d) { return d.first == rect; });
  if (drag != drags_.end()) {
    value = drag->second;
    drags_.erase(drag);
  }
  // std::clamp needs the lower bound first, so reversed ends such as 10..0 are swapped.
  value = min <= max ? std::clamp(value, min, max) : std::clamp(value, max, min);
  drawn_.push_back(Slider{rect, value, min, max});
  return value;
}

void ImmediateGui::drag(Rect rect, float value) {
  std::erase_if(drags_, [&](const auto& d) { return d.first == rect; });
  drags_.emplace_back(rect, value);
}

void ImmediateGui::on_frame_end(Engine&) { drawn_.clear(); }

}  // namespace engine
