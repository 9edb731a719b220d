// The garage's part of the menu: the car page with its parts, stats and upgrade control, the
// paint page and the purchase panels (data/ui/menu_garage.json), wired to MenuManager, and the
// showroom objects the garage drives.

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "menu/menu_manager.h"
#include "scenes/menu_parts.h"
#include "scenes/ui_wiring.h"

namespace vortelo {

namespace {

// These entries fill the MenuManager that build.menu already holds; no new controller is made for
// the garage. A field spelled oddly, such as mass_upgarde_btn, is also the name looked up in the
// layout, so renaming one means changing the layout as well.
const UiWiring<MenuManager> kGarageWiring = {
    wire("car_locked", &MenuManager::car_locked),
    wire("openit", &MenuManager::openit),
    wire("GoButton", "garageGo", &MenuManager::GoButton),
    wire("paintButton", "garagePaint", &MenuManager::paintButton),
    wire("back", "garageBack", &MenuManager::back),
    wire("cars_properties", &MenuManager::cars_properties),
    wire("upgrade_btn", &MenuManager::upgrade_btn),
    wire("truck_desc", &MenuManager::truck_desc),
    wire("speed_slider", &MenuManager::speed_slider),
    wire("speed_up_slider", &MenuManager::speed_up_slider),
    wire("speed_upgrade_btn", &MenuManager::speed_upgrade_btn),
    wire("Mass_slider", &MenuManager::Mass_slider),
    wire("mass_up_slider", &MenuManager::mass_up_slider),
    wire("mass_upgarde_btn", &MenuManager::mass_upgarde_btn),
    wire("engin_slider", &MenuManager::engin_slider),
    wire("engin_up_slider", &MenuManager::engin_up_slider),
    wire("engin_upgrade_btn", &MenuManager::engin_upgrade_btn),
    wire("buyFocus1", &MenuManager::buyFocus1),
    wire("buyFocus2", &MenuManager::buyFocus2),
    wire("buyFocus3", &MenuManager::buyFocus3),
    wire("buyFocus4", &MenuManager::buyFocus4),
    wire("engin_price", &MenuManager::engin_price),
    wire("turbo_price", &MenuManager::turbo_price),
    wire("tier_price", &MenuManager::tier_price),
    wire("steering_price", &MenuManager::steering_price),
    wire("steeringVideoCounter", &MenuManager::steeringVideoCounter),
    wire("partImg", &MenuManager::partImg),
    wire("selector_color", &MenuManager::selector_color),
    wire("color_preset", &MenuManager::color_preset),
    wire("anim", &MenuManager::anim),
};

// Showroom objects the garage drives, built with the showroom rather than the layout.
void wire_showroom(MenuBuild& build, engine::Handle<engine::GameObject> MenuManager::*field, std::string_view name) {
  // The search covers hidden objects too, so a showroom piece that happens to be switched off
  // while the menu is built is still found and not reported as missing.
  engine::GameObject* object = build.scene.find_including_hidden(name);
  if (object == nullptr) {
    build.scene.engine().log().error("menu scene: the showroom has no object " + std::string(name));
    ++build.unwired;
    return;
  }
  // The member pointer lets one function fill whichever field the caller names. When the lookup
  // fails this line is not reached, so the field keeps its earlier value and the count of unwired
  // fields goes up by one.
  build.menu.*field = object;
}

}  // namespace

// The showroom must already be in the scene when this runs, because "cars" and "base_for_truck"
// are looked up there at once and not later on demand.
void build_menu_garage(MenuBuild& build) {
  // The order is engine, turbo, tyres, steering, the same as that of the price fields in
  // kGarageWiring; keep the two in step when adding a part.
  build.menu.partsImg = {"part_engine", "part_turbo", "part_tyres", "part_steering"};
  build.unwired += apply_wiring(kGarageWiring, build.menu, build.ui, build.scene.engine().log(), "menu scene");
  wire_showroom(build, &MenuManager::cars, "cars");
  wire_showroom(build, &MenuManager::base_for_truck, "base_for_truck");
}

}  // namespace vortelo
