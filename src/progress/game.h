#pragma once
// The game's fixed sizes, defined once: how many levels and cars there are, and the frame the
// game runs at. Every layer above the engine reads them from here.

namespace vortelo {

// Levels 1..21; level 1 is the tutorial.
inline constexpr int kLevelCount = 21;

// Cars 0..7 in the garage; car 0 is never locked and car 7 is the truck.
inline constexpr int kCarCount = 8;
inline constexpr int kTruck = 7;

// The game runs at 70 frames a second; headless runs and tests step it by exactly this frame.
inline constexpr int kFrameRate = 70;
inline constexpr double kFrameSeconds = 1.0 / kFrameRate;

// True for a car index the garage has.
constexpr bool is_car(int car) { return car >= 0 && car < kCarCount; }
// True for a level number the game has.
constexpr bool is_level(int level) { return level >= 1 && level <= kLevelCount; }

}  // namespace vortelo
