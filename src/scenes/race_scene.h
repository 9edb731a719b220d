#pragma once
// The race scene "after": the chosen level's world (ground, road, markers, checkpoints, finish
// line, obstacles, ramps, zones, cameras, scenery), the eight cars, the three opponents on their
// paths, the cameras and the race controllers, wired as the race expects.
//
// All 21 level roots exist, but only the chosen level is filled: the race shows that root and
// only it, and the hidden roots are never looked into.

#include <array>
#include <map>
#include <string>

#include "scenes/car_catalogue.h"
#include "scenes/level_data.h"

namespace engine {
class Engine;
class GameObject;
class Scene;
}  // namespace engine

namespace vortelo {

// The scene's name, which the menu and Retry load.
inline constexpr std::string_view kRaceScene = "after";

// Registers the recipe of "after" with the engine's scene manager. Preparation reads the level
// files (off the frame loop in a background load); the build fills the chosen level.
void register_race_scene(engine::Engine& engine);

// Builds "after" into `scene` from the levels read by preparation (index L-1 is level L; a
// level that failed to load is empty and its errors are in the log) and the car catalogue.
// Exposed for tests.
void build_race_scene(engine::Scene& scene, const std::array<LevelLoadResult, kLevelCount>& levels,
                      const CarCatalogue& cars);

}  // namespace vortelo
