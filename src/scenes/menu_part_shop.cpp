// The shop's part of the menu: the shop panel (inappPanel) with its tabs, products and watch
// buttons, and the offer pop-ups of the main menu, laid out in data/ui/menu_shop.json.

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "menu/iap_purchaser.h"
#include "menu/inapp_calling_func.h"
#include "menu/shop.h"
#include "scenes/menu_parts.h"
#include "scenes/ui_layout.h"
#include "scenes/ui_wiring.h"

namespace vortelo {

namespace {

const UiWiring<inappCallingFunc> kOffersWiring = {
    wire("popups", &inappCallingFunc::popups),
};

const UiWiring<Shop> kShopWiring = {
    wire("inappPanel", &Shop::inappPanel),
    wire_at("inappPackages", 0, "inappPackage0", &Shop::inappPackages),
    wire_at("inappPackages", 1, "inappPackage1", &Shop::inappPackages),
    wire_at("inappPackages", 2, "inappPackage2", &Shop::inappPackages),
    wire("RecommendedinappText", &Shop::RecommendedinappText),
    wire("gemsinappText", &Shop::gemsinappText),
    wire("coinsinappText", &Shop::coinsinappText),
};

}  // namespace

void build_menu_shop(MenuBuild& build) {
  engine::Engine& engine = build.scene.engine();
  // The purchaser first: the shop's buttons reach it through its instance.
  build.scene.create("iap_purchaser").add_component<iap_purchaser>();
  auto& offers = build.scene.create("inappCallingFunc").add_component<inappCallingFunc>();
  build.unwired += apply_wiring(kOffersWiring, offers, build.ui, engine.log(), "menu scene");
  auto& shop = build.scene.create("Shop").add_component<Shop>();
  build.unwired += apply_wiring(kShopWiring, shop, build.ui, engine.log(), "menu scene");
}

}  // namespace vortelo
