#pragma once
// The menu scene "Menu": the main menu, the garage's pages, the level map with its objectives
// and the loading panel (data/ui/menu.json), the showroom of the eight catalogue cars on their
// turntable with the orbiting camera, and the menu's controllers wired to them.

#include <string_view>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace vortelo {

struct CarCatalogue;

// The scene's name, which the boot scene and the race's way home load.
inline constexpr std::string_view kMenuScene = "Menu";

// The showroom's picture layer: the menu camera draws it, the race's cameras never see it.
inline constexpr int kShowroomLayer = 9;

// Registers the recipe of "Menu" with the engine's scene manager; preparation reads the car
// catalogue (off the frame loop in a background load).
void register_menu_scene(engine::Engine& engine);

// Builds "Menu" into `scene` with the cars of `cars`. Exposed for tests.
void build_menu_scene(engine::Scene& scene, const CarCatalogue& cars);

}  // namespace vortelo
