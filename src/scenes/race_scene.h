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

// Registers the recipe of "after" with the engine's scene manager. The load request reads the
// chosen level; preparation reads that level's file alone (off the frame loop in a background
// load); the build fills it.
void register_race_scene(engine::Engine& engine);

// The level the race is to be, as the menu (LevelSelection's currentLevel) chose it; 0 without
// a choice.
int chosen_race_level();

// Builds "after" into `scene` for the chosen level from `chosen_level`, what was read of its
// file (a level that could not be read, or nullptr, shows the error instead of a race; ignored
// when no level 1..21 is chosen), and the car catalogue.
void build_race_scene(engine::Scene& scene, const LevelLoadResult* chosen_level, const CarCatalogue& cars);

}  // namespace vortelo
