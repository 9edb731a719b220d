#pragma once
// The checks a level must pass before the race can rely on it: the names and tags the race
// looks up, the counts and numbering of markers and checkpoints, the lap table, and a drive
// along the road, the opponents' paths and the player's path that must meet every checkpoint
// in order, then the finish line, then the lap line of the markers.

#include <string>
#include <vector>

#include "scenes/level_data.h"

namespace vortelo {

// Limits the checks hold the levels to.
namespace level_limits {
// A race has one to eight laps.
inline constexpr int kMinLaps = 1;
inline constexpr int kMaxLaps = 8;
// More than 10 checkpoints, so that the finish line re-arms them every lap.
inline constexpr int kMinCheckpoints = 11;
// Distance between neighbouring markers: close enough that the nearest one changes smoothly,
// not so close that a lap needs hundreds.
inline constexpr float kMinMarkerSpacing = 3.0f;
inline constexpr float kMaxMarkerSpacing = 12.0f;
// How far before the lap line the finish line must be entered, so that the finish handler has
// run before the lap counter sees the wrap.
inline constexpr float kFinishBeforeWrap = 2.0f;
// Half the width of a car: how far paths keep from obstacles.
inline constexpr float kCarHalfWidth = 1.1f;
// The tightest bend a car can take on the road.
inline constexpr float kMinBendRadius = 12.0f;
// Plausible cruise speeds of a path, in metres per second.
inline constexpr float kMinPathSpeed = 5.0f;
inline constexpr float kMaxPathSpeed = 40.0f;
}  // namespace level_limits

// The problems of `level`, each naming the field: "checkpoints[3].name: expected \"4\", found
// \"5\"". Empty when the race can rely on the level.
std::vector<std::string> validate_level(const LevelData& level);

}  // namespace vortelo
