#include "engine/physics_layers.h"

#include <array>

namespace engine::layers {

namespace {
// Names by layer number; unnamed layers are free for a scene to use by number.
constexpr std::array<std::string_view, kCount> kNames = [] {
  std::array<std::string_view, kCount> names{};
  names[kDefault] = "Default";
  names[kIgnoreRaycast] = "IgnoreRaycast";
  names[kGround] = "Ground";
  names[kVehicle] = "Vehicle";
  names[kUi] = "UI";
  return names;
}();
}  // namespace

int named(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i) {
    if (kNames[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

std::string_view name_of(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return kNames[static_cast<size_t>(layer)];
}

}  // namespace engine::layers
