// The shop's part of the menu: the products and watch buttons of the shop panel (inappPanel) and
// the offer pop-ups of the main menu, laid out in data/ui/menu_shop.json.

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "menu/iap_purchaser.h"
#include "menu/inapp_calling_func.h"
#include "scenes/menu_parts.h"
#include "scenes/ui_layout.h"
#include "scenes/ui_wiring.h"

namespace vortelo {

namespace {

const UiWiring<inappCallingFunc> kShopWiring = {
    wire("popups", &inappCallingFunc::popups),
};

}  // namespace

void build_menu_shop(MenuBuild& build) {
  engine::Engine& engine = build.scene.engine();
  // The purchaser first: the shop's buttons reach it through its instance.
  build.scene.create("iap_purchaser").add_component<iap_purchaser>();
  auto& shop = build.scene.create("inappCallingFunc").add_component<inappCallingFunc>();
  build.unwired += apply_wiring(kShopWiring, shop, build.ui, engine.log(), "menu scene");
}

}  // namespace vortelo
