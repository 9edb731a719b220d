// The garage's part of the menu: the car page with its parts, stats and upgrade control, the
// paint page and the purchase panels (data/ui/menu_garage.json), wired to the Garage, and the
// showroom objects it drives.

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "menu/garage.h"
#include "scenes/car_catalogue.h"
#include "scenes/menu_parts.h"
#include "scenes/ui_wiring.h"

namespace vortelo {

namespace {

const UiWiring<Garage> kGarageWiring = {
    wire("finalPurchasedPanel", &Garage::finalPurchasedPanel),
    wire("buyConfirmPanel", &Garage::buyConfirmPanel),
    wire("not_enough_gems", &Garage::not_enough_gems),
    wire("car_locked", &Garage::car_locked),
    wire("openit", &Garage::openit),
    wire("GoButton", "garageGo", &Garage::GoButton),
    wire("paintButton", "garagePaint", &Garage::paintButton),
    wire("back", "garageBack", &Garage::back),
    wire("cars_properties", &Garage::cars_properties),
    wire("upgrade_btn", &Garage::upgrade_btn),
    wire("truck_desc", &Garage::truck_desc),
    wire("speed_slider", &Garage::speed_slider),
    wire("speed_up_slider", &Garage::speed_up_slider),
    wire("speed_upgrade_btn", &Garage::speed_upgrade_btn),
    wire("Mass_slider", &Garage::Mass_slider),
    wire("mass_up_slider", &Garage::mass_up_slider),
    wire("mass_upgarde_btn", &Garage::mass_upgarde_btn),
    wire("engin_slider", &Garage::engin_slider),
    wire("engin_up_slider", &Garage::engin_up_slider),
    wire("engin_upgrade_btn", &Garage::engin_upgrade_btn),
    wire("buyFocus1", &Garage::buyFocus1),
    wire("buyFocus2", &Garage::buyFocus2),
    wire("buyFocus3", &Garage::buyFocus3),
    wire("buyFocus4", &Garage::buyFocus4),
    wire("engin_price", &Garage::engin_price),
    wire("turbo_price", &Garage::turbo_price),
    wire("tier_price", &Garage::tier_price),
    wire("steering_price", &Garage::steering_price),
    wire("steeringVideoCounter", &Garage::steeringVideoCounter),
    wire("partImg", &Garage::partImg),
    wire("selector_color", &Garage::selector_color),
    wire("color_preset", &Garage::color_preset),
    wire("anim", &Garage::anim),
};

// Showroom objects the garage drives, built with the showroom rather than the layout.
void wire_showroom(MenuBuild& build, Garage& garage, engine::Handle<engine::GameObject> Garage::*field,
                   std::string_view name) {
  engine::GameObject* object = build.scene.find_including_hidden(name);
  if (object == nullptr) {
    build.scene.engine().log().error("menu scene: the showroom has no object " + std::string(name));
    ++build.unwired;
    return;
  }
  garage.*field = object;
}

}  // namespace

void build_menu_garage(MenuBuild& build) {
  // After the main menu's controller: each frame the garage refreshes the car the menu settled on.
  auto& garage = build.scene.create("Garage").add_component<Garage>();
  for (size_t k = 0; k < build.catalogue.cars.size() && k < garage.carValues.size(); ++k) {
    const CarEntry& model = build.catalogue.cars[k];
    garage.carValues[k] = {model.maximum_velocity, model.acceleration, model.steering_speed};
    // An ordinary car is about 4.5 m long and 1.5 m high; a bigger one is framed from further.
    garage.carFraming[k] = std::max({1.0f, model.length / 4.5f, model.height / 1.5f});
  }
  garage.partsImg = {"part_engine", "part_turbo", "part_tyres", "part_steering"};
  build.unwired += apply_wiring(kGarageWiring, garage, build.ui, build.scene.engine().log(), "menu scene");
  wire_showroom(build, garage, &Garage::cars, "cars");
  wire_showroom(build, garage, &Garage::base_for_truck, "base_for_truck");
}

}  // namespace vortelo
