#pragma once
// The engine's named layers. A game object's layer is a number 0..31; physics queries take a
// mask of layer bits, and the game tests layers by name ("is the thing we hit the ground?").
//
// The table is fixed: road and terrain sit on "Ground" (the crash sound ignores it, the cars'
// ground checks look for it), cars on "Vehicle", and "IgnoreRaycast" keeps an object out of
// ray queries that use the default mask.

#include <cstdint>
#include <string_view>

namespace engine::layers {

inline constexpr int kCount = 32;  // layer numbers are 0 .. kCount - 1

inline constexpr int kDefault = 0;        // every object starts here
inline constexpr int kIgnoreRaycast = 1;  // left out of default ray queries
inline constexpr int kGround = 2;         // road, terrain, ramps
inline constexpr int kVehicle = 3;        // the player's car and the opponents
inline constexpr int kUi = 5;             // interface objects

// The layer called `name`, or -1 when no layer has that name.
int named(std::string_view name);
// The name of layer `layer`; empty for an unnamed or out-of-range layer.
std::string_view name_of(int layer);
// The layer named "Ground".
constexpr int ground() { return kGround; }

// The bit of one layer in a layer mask; 0 for a number outside 0..31.
constexpr uint32_t mask(int layer) { return layer >= 0 && layer < kCount ? (uint32_t{1} << layer) : 0u; }
// Every layer.
inline constexpr uint32_t kAll = 0xFFFFFFFFu;
// What ray queries hit unless told otherwise: every layer but "IgnoreRaycast".
inline constexpr uint32_t kDefaultRaycast = kAll & ~mask(kIgnoreRaycast);

}  // namespace engine::layers
