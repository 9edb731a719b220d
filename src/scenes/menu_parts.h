#pragma once
// The menu scene is built in parts, one per panel family, each in a file of its own
// (menu_part_<name>.cpp): the main menu and level map in menu_scene.cpp, then the garage, the
// shop, the wheel, the daily prizes, the settings and the profile. Each part wires its
// controllers to the layout and may name extra binding targets that live outside the scene.

#include <map>
#include <string>

#include "engine/behaviour.h"

namespace engine {
class Scene;
}

namespace vortelo {

class MenuManager;
class UiLayout;
struct CarCatalogue;

// What a part of the menu gets to build with.
struct MenuBuild {
  engine::Scene& scene;                                              // the menu scene
  UiLayout& ui;                                                      // its layout, already built
  MenuManager& menu;                                                 // the main menu's controller
  const CarCatalogue& catalogue;                                     // the cars of the game
  int unwired = 0;                                                   // fields left unwired, summed
  std::map<std::string, engine::Behaviour*, std::less<>> targets{};  // binding targets not in the scene
};

void build_menu_garage(MenuBuild& build);
void build_menu_shop(MenuBuild& build);
void build_menu_wheel(MenuBuild& build);
void build_menu_daily(MenuBuild& build);
void build_menu_settings(MenuBuild& build);
void build_menu_profile(MenuBuild& build);

}  // namespace vortelo
