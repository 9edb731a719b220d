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

// The car models of the garage, index 0 to 7: the name the garage shows, the body, and the
// vehicle controller's own values (what the garage shows and publishes before any upgrade).
struct CarModel {
  std::string_view name;   // shown in the garage and on the objective panel
  float r, g, b;           // the model's own paint, kept unless the player paints the car
  float length, width;     // body size in metres
  float maximum_velocity;  // m/s
  float acceleration;      // m/s^2
  float steering_speed;    // steering amount per second
};
extern const std::array<CarModel, 8> kCarModels;

// Builds "after" into `scene` from the levels read by preparation (index L-1 is level L; a
// level that failed to load is empty and its errors are in the log). Exposed for tests.
void build_race_scene(engine::Scene& scene, const std::array<LevelLoadResult, kLevelCount>& levels);

}  // namespace vortelo
